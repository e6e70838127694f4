// A .hpp file of the engine reaching up into the data files.
#include "data/comment_store.h"

// An engine file reaching up into the data files: the check must catch it.
#include "data/comment_store.h"

// Up two folders and into data/: resolved against this file, it is data/.
#include "../../data/comment_store.h"

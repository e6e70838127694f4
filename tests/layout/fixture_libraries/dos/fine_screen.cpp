// The program may use the row layout it links.
#include "dos/row.h"
#include "dos/screen.h"
#include "data/comment_store.h"

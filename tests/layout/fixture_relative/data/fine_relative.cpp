// Beside this file and down into engine/: both fine.
#include "comment_store.h"
#include "./comment_store.h"
#include "../engine/day_number.h"

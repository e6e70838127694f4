// The row layout reaching up into the program's screen.
#include "dos/row.h"
#include "dos/screen.h"

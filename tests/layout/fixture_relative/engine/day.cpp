// "./" first, then up into tools/.
#include "./../tools/printer.h"

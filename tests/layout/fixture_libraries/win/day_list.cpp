// The part without Qt reaching into the class library over Qt.
#include "win/day_list.h"
#include "win/ui/form.h"

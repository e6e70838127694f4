// The class library reaching up into the program, by a relative name.
#include "win/ui/form.h"
#include "../day_list.h"

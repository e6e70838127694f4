// The program links both.
#include <QWidget>
#include "win/day_list.h"
#include "win/ui/form.h"

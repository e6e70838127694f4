#include "dos/screen.h"

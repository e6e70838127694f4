#pragma once
#include "dos/row.h"

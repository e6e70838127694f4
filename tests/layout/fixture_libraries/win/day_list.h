#pragma once
// The part without Qt reaching for a Qt class.
#include <QString>

// System headers and the engine's own folder in angle brackets are fine.
#include <string>
#include <engine/day_number.h>
#include <codepage/text_encoding.h>

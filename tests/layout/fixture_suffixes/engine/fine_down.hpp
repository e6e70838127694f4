#pragma once
#include "codepage/text_encoding.h"

#pragma once
// The liturgy printer: the calendar's rows on standard output.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/day_number.h"

namespace kal::printer {

enum class Style { Win, Dos };
enum class Format { Text, Csv };

struct Options {
    DayNumber from = 0;
    bool fromGiven = false;
    std::int64_t days = -1;  // -1: the style's default
    Style style = Style::Win;
    bool nonCatholic = false;
    std::filesystem::path dir = ".";
    Format format = Format::Text;
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name. Error: a message for stderr.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);

// Runs the printer; the exit code: 0, or 2 after a message on err.
int Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

extern const char* const kUsage;

}  // namespace kal::printer

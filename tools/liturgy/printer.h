#pragma once
// The liturgy printer: the calendar's rows on standard output.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "celebration/calendar_table.h"
#include "engine/day_number.h"

namespace kal::printer {

enum class Command { Rows, Ics };
enum class Style { Win, Dos };
enum class Format { Text, Csv, Json };

struct Options {
    Command command = Command::Rows;
    DayNumber from = 0;
    bool fromGiven = false;
    std::int64_t days = -1;  // -1: the command's or style's default
    Style style = Style::Win;
    bool nonCatholic = false;
    CalendarLayer calendar = CalendarLayer::Czech;  // whose celebrations
    std::filesystem::path dir = ".";
    bool dirGiven = false;
    Format format = Format::Text;
    bool markedOnly = false;  // ics
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name. Error: a message for stderr.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);

// Runs the printer; the exit code: 0, or 2 after a message on err. Nothing
// escapes: every failure ends in a message. The clock is read for the first
// day when --from is not given, and by ics once for the time of the run.
// Without --dir the files are read from defaultDir, which need not exist
// (then there are none).
int Run(const std::vector<std::string>& args, const Clock& clock, std::FILE* out, std::FILE* err,
        const std::filesystem::path& defaultDir = ".");

extern const char* const kUsage;

}  // namespace kal::printer

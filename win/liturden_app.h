#pragma once
// The program from its start to its end, shared by main() and the start-up benchmark.
#include <QString>

#include <optional>
#include <string>

namespace kal::win {

struct RunOptions {
    // Ends the program once the main window has been painted with its list filled.
    bool exitAfterFirstPaint = false;
};

// --help and --version: prints and gives the exit code, or -1 to go on.
int HandleInformationArguments(int argc, char** argv);

// What to say when no display is named at all: no window system could be
// reached.
std::optional<std::string> MissingDisplay();

int RunLiturden(int argc, char** argv, const RunOptions& options = {});

}  // namespace kal::win

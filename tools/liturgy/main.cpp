#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/liturgy/printer.h"

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return kal::printer::Run(args, kal::SystemClock{}, stdout, stderr);
    } catch (...) {
        // Only the copy of the arguments can get here; Run catches everything.
        std::fputs("liturgy: nedostatek paměti\n", stderr);
        return 2;
    }
}

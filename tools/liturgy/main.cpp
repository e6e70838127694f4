#include <cstdio>
#include <string>
#include <vector>

#include "tools/liturgy/printer.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kal::printer::Run(args, stdout, stderr);
}

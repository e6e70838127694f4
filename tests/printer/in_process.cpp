/*
 * Runs the printer inside the test process and catches its two streams in memory, so that a test
 * can pass its own clock.
 */
#include "tests/printer/in_process.h"

#include <cstdio>
#include <cstdlib>

#include "tools/liturgy/printer.h"

namespace kal::test {

Printed RunPrinter(const std::vector<std::string>& args, const Clock& clock) {
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outSize = 0, errSize = 0;
    std::FILE* out = ::open_memstream(&outText, &outSize);
    std::FILE* err = ::open_memstream(&errText, &errSize);
    const int code = printer::Run(args, clock, out, err);
    // Closing flushes a stream and settles its buffer's address and size, so both are read only
    // afterwards.
    std::fclose(out);
    std::fclose(err);
    Printed p{code, std::string(outText, outSize), std::string(errText, errSize)};
    std::free(outText);
    std::free(errText);
    return p;
}

}  // namespace kal::test

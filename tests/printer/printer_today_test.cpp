// The printer in this process with a clock of the test's own: without --from
// the first day is the clock's today, and the clock is read for nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scratch_files.h"
#include "tools/liturgy/printer.h"

namespace kal::printer {
namespace {

class CountingClock final : public Clock {
public:
    explicit CountingClock(CivilDate date) : date_(date) {}
    CivilDate today() const override {
        ++reads;
        return date_;
    }
    mutable int reads = 0;

private:
    CivilDate date_;
};

struct Printed {
    int code;
    std::string out, err;
};

Printed Print(std::vector<std::string> args, const Clock& clock) {
    const test::ScratchDir dir;  // no data files
    args.insert(args.end(), {"--dir", dir.path().string()});
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outSize = 0, errSize = 0;
    std::FILE* out = ::open_memstream(&outText, &outSize);
    std::FILE* err = ::open_memstream(&errText, &errSize);
    const int code = Run(args, clock, out, err);
    std::fclose(out);
    std::fclose(err);
    Printed p{code, std::string(outText, outSize), std::string(errText, errSize)};
    std::free(outText);
    std::free(errText);
    return p;
}

// 7 January 2024 is the Baptism of the Lord.
TEST(PrinterToday, TheDefaultFirstDayIsTheClocksToday) {
    const CountingClock clock({7, 1, 2024});
    const Printed win = Print({"rows", "--days", "2"}, clock);
    EXPECT_EQ(win.code, 0) << win.err;
    EXPECT_EQ(win.out,
              "NED\xC4\x9A" "LE   7. 1.2024 K\xC5\x99tu P\xC3\xA1n\xC4\x9B  \n"
              "pond\xC4\x9Bl\xC3\xAD  8. 1.2024 1      MEZ \n");
    EXPECT_EQ(clock.reads, 1);

    const Printed dos = Print({"rows", "--style", "dos", "--days", "1"}, clock);
    EXPECT_EQ(dos.out, "nedele   7. 1.2024      Krtu P.\n");
    const Printed ics = Print({"ics", "--days", "1"}, clock);
    EXPECT_NE(ics.out.find("DTSTART;VALUE=DATE:20240107\r\n"), std::string::npos) << ics.out;
    EXPECT_EQ(clock.reads, 3);
}

TEST(PrinterToday, AGivenFirstDayLeavesTheClockUnread) {
    const CountingClock clock({7, 1, 2024});
    const Printed p = Print({"rows", "--from", "1997-01-13", "--days", "1"}, clock);
    EXPECT_EQ(p.out, "pond\xC4\x9Bl\xC3\xAD 13. 1.1997 1      MEZ \n");
    EXPECT_EQ(Print({"--help"}, clock).code, 0);
    EXPECT_EQ(Print({"rows", "--days", "x"}, clock).code, 2);
    EXPECT_EQ(clock.reads, 0);
}

}  // namespace
}  // namespace kal::printer

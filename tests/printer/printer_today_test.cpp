// The printer in this process with a clock of the test's own: without --from
// the first day is the clock's today; the instant is read only for the
// iCalendar stamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_files.h"
#include "tests/printer/in_process.h"

namespace kal::test {
namespace {

Printed Print(std::vector<std::string> args, const Clock& clock) {
    const ScratchDir dir;  // no data files
    args.insert(args.end(), {"--dir", dir.path().string()});
    return RunPrinter(args, clock);
}

// 7 January 2024 is the Baptism of the Lord.
TEST(PrinterToday, TheDefaultFirstDayIsTheClocksToday) {
    const FixedClock clock({7, 1, 2024}, 0);
    const Printed win = Print({"rows", "--days", "2"}, clock);
    EXPECT_EQ(win.code, 0) << win.err;
    EXPECT_EQ(win.out,
              "NED\xC4\x9A" "LE   7. 1.2024 K\xC5\x99tu P\xC3\xA1n\xC4\x9B  \n"
              "pond\xC4\x9Bl\xC3\xAD  8. 1.2024 1      MEZ \n");
    EXPECT_EQ(clock.dayReads, 1);

    const Printed dos = Print({"rows", "--style", "dos", "--days", "1"}, clock);
    EXPECT_EQ(dos.out, "nedele   7. 1.2024      Krtu P.\n");
    const Printed ics = Print({"ics", "--days", "1"}, clock);
    EXPECT_NE(ics.out.find("DTSTART;VALUE=DATE:20240107\r\n"), std::string::npos) << ics.out;
    EXPECT_EQ(clock.dayReads, 3);
    EXPECT_EQ(clock.instantReads, 1);
}

TEST(PrinterToday, AGivenFirstDayLeavesTheClockUnread) {
    const FixedClock clock({7, 1, 2024}, 0);
    const Printed p = Print({"rows", "--from", "1997-01-13", "--days", "1"}, clock);
    EXPECT_EQ(p.out, "pond\xC4\x9Bl\xC3\xAD 13. 1.1997 1      MEZ \n");
    EXPECT_EQ(Print({"--help"}, clock).code, 0);
    EXPECT_EQ(Print({"rows", "--days", "x"}, clock).code, 2);
    EXPECT_EQ(clock.dayReads, 0);
    EXPECT_EQ(clock.instantReads, 0);
}

}  // namespace
}  // namespace kal::test

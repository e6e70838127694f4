#include "dos/mouse_reports.h"

#include <gtest/gtest.h>

#include <vector>

namespace kal::dos {
namespace {

std::vector<std::uint16_t> Drain(MouseReports& m) {
    std::vector<std::uint16_t> buttons;
    while (m.pending()) buttons.push_back(m.read().buttons);
    return buttons;
}

TEST(MouseReports, EachPressAndReleaseGivesOneReading) {
    MouseReports m;
    m.report(1, 0, 9, 8);
    m.report(0, 1, 9, 8);
    // A reading of the button still held after the release would let the
    // list pass see it down and keep the next click from acting.
    EXPECT_EQ(Drain(m), (std::vector<std::uint16_t>{1, 0}));
    const MouseReading last = m.read();
    EXPECT_EQ(last.buttons, 0);
    EXPECT_EQ(last.x, 72);
    EXPECT_EQ(last.y, 64);

    m.report(1, 1, 3, 4);  // a click in one report
    EXPECT_EQ(Drain(m), (std::vector<std::uint16_t>{1, 0}));

    m.report(2, 0, 3, 4);
    m.report(1, 0, 3, 4);  // the left one too: both held
    m.report(0, 2, 3, 4);
    m.report(0, 1, 5, 4);  // released after moving: the reading is at the new cell
    EXPECT_EQ(Drain(m), (std::vector<std::uint16_t>{2, 3, 1, 0}));
    EXPECT_EQ(m.read().x, 40);
}

TEST(MouseReports, MovementsBetweenTwoPollsMakeOneReadingAndKeepTheButtons) {
    MouseReports m;
    m.report(0, 0, 1, 1);
    m.report(0, 0, 2, 1);
    m.report(0, 0, 3, 1);
    MouseReading r = m.read();
    EXPECT_FALSE(m.pending());
    EXPECT_EQ(r.x, 24);
    m.report(1, 0, 3, 1);
    m.report(0, 0, 4, 2);  // dragging
    m.read();
    r = m.read();
    EXPECT_EQ(r.buttons, 1);
    EXPECT_EQ(r.x, 32);
    EXPECT_EQ(r.y, 16);
    // Nothing new: the same reading again, so the mouse reads as not moved.
    EXPECT_EQ(m.read().x, 32);
}

TEST(MouseReports, EachWheelNotchIsAReadingOfItsOwnAndReadsOnce) {
    MouseReports m;
    m.report(1, 0, 3, 4);
    m.report(0, 0, 3, 4, +1);
    m.report(0, 0, 3, 4, +1);
    m.report(0, 0, 5, 4);  // a movement is not merged into a notch
    m.report(0, 0, 6, 4, -1);
    std::vector<int> wheel;
    std::vector<std::uint16_t> buttons;
    while (m.pending()) {
        const MouseReading r = m.read();
        wheel.push_back(r.wheel);
        buttons.push_back(r.buttons);
    }
    EXPECT_EQ(wheel, (std::vector<int>{0, 1, 1, 0, -1}));
    EXPECT_EQ(buttons, (std::vector<std::uint16_t>{1, 1, 1, 1, 1}));  // the held button stays held
    EXPECT_EQ(m.read().wheel, 0);
}

TEST(MouseReports, EveryReportOfOneReadCounts) {
    // A fast wheel, or clicks and movements, many reports in one read.
    MouseReports m;
    for (int i = 0; i < 40; ++i) m.report(0, 0, 3, 4, +1);
    for (int i = 0; i < 40; ++i) m.report(1, 1, 3, 4);
    int notches = 0, presses = 0;
    while (m.pending()) {
        const MouseReading r = m.read();
        notches += r.wheel;
        presses += r.buttons == 1;
    }
    EXPECT_EQ(notches, 40);
    EXPECT_EQ(presses, 40);
}

}  // namespace
}  // namespace kal::dos

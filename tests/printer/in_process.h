#pragma once
// The printer run in the test's own process, with a clock of the test's own.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/day_number.h"

namespace kal::test {

// A clock standing still; counts how often the day and the instant are read.
class FixedClock final : public Clock {
public:
    FixedClock(CivilDate today, std::int64_t utcSeconds) : today_(today), utcSeconds_(utcSeconds) {}
    CivilDate today() const override {
        ++dayReads;
        return today_;
    }
    std::int64_t utcSeconds() const override {
        ++instantReads;
        return utcSeconds_;
    }
    mutable int dayReads = 0;
    mutable int instantReads = 0;

private:
    CivilDate today_;
    std::int64_t utcSeconds_;
};

struct Printed {
    int code;
    std::string out, err;
};

// kal::printer::Run with its output and errors caught in memory.
Printed RunPrinter(const std::vector<std::string>& args, const Clock& clock);

}  // namespace kal::test

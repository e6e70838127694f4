/*
 * Keeps the suite registry in a function-local static, ready before any registration.
 */
#include "win_suites.h"

namespace kal::wintest {
std::map<std::string, SuiteFactory>& Suites() {
    static std::map<std::string, SuiteFactory> suites;
    return suites;
}
}  // namespace kal::wintest

// The feast reader of LITURDOS on any bytes.
#include "fuzz/feast_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kal::fuzz::CheckFeastFile(std::string_view(reinterpret_cast<const char*>(data), size),
                              kal::FeastFileKind::Liturdos);
    return 0;
}

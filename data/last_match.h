#pragma once
// The comment store answers "the entry at the highest position with this day"
// for every row of the day list. The index is built when the entries are read
// or changed, so that a lookup halves a sorted table instead of scanning the
// store.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kal {

// The last position of each value of a list of whole numbers (the comment
// store's days): a sorted table searched by halving.
template <class T>
class LastPositionIndex {
public:
    void assign(const T* values, std::size_t n) {
        slots_.clear();
        slots_.reserve(n);
        for (std::size_t i = 0; i < n; ++i) slots_.push_back({values[i], static_cast<std::int32_t>(i)});
        // Equal values in the order of their positions, so the last of a run is the last position.
        std::stable_sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.value < b.value; });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (kept > 0 && slots_[kept - 1].value == slots_[i].value) --kept;
            slots_[kept++] = slots_[i];
        }
        slots_.resize(kept);
    }
    void clear() { slots_.clear(); }
    bool empty() const { return slots_.empty(); }
    // The 0-based last position of v, or -1.
    std::ptrdiff_t find(T v) const {
        const auto it = std::lower_bound(slots_.begin(), slots_.end(), v,
                                         [](const Slot& s, T x) { return s.value < x; });
        return it != slots_.end() && it->value == v ? it->position : -1;
    }

private:
    struct Slot {
        T value;
        std::int32_t position;
    };
    std::vector<Slot> slots_;
};

}  // namespace kal

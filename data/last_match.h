#pragma once
// The comment store answers "the entry at the highest position with this day"
// for every row of the day list. The index is built when the entries are read
// or changed, so that a lookup looks at a slot or two of a hash table instead
// of scanning the store.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kal {

// The last position of each value of a list of 32-bit numbers (the comment
// store's days): open addressing, at most half of the slots in use.
class LastPositionIndex {
public:
    void assign(const std::int32_t* values, std::size_t n) {
        if (n == 0) {
            clear();
            return;
        }
        shift_ = 32;
        std::size_t size = 1;
        while (size < 2 * n) size *= 2, --shift_;
        slots_.assign(size, Slot{0, -1});
        lowest_ = highest_ = values[0];
        // In position order, so that a later position replaces an earlier one.
        for (std::size_t i = 0; i < n; ++i) {
            lowest_ = values[i] < lowest_ ? values[i] : lowest_;
            highest_ = values[i] > highest_ ? values[i] : highest_;
            Slot& s = slots_[place(values[i])];
            s = {values[i], static_cast<std::int32_t>(i)};
        }
    }
    void clear() { slots_.clear(); }
    bool empty() const { return slots_.empty(); }
    // The 0-based last position of v, or -1.
    // A value outside the lowest and highest held (the days before and after
    // the user's comments, most of a long list) costs two tests.
    std::ptrdiff_t find(std::int32_t v) const {
        if (slots_.empty() || v < lowest_ || v > highest_) return -1;
        return slots_[place(v)].position;
    }

private:
    struct Slot {
        std::int32_t value;
        std::int32_t position;  // -1: free
    };
    // The slot holding v, or the free one where it would go.
    std::size_t place(std::int32_t v) const {
        const std::size_t mask = slots_.size() - 1;
        // Fibonacci hashing spreads neighbouring days over the table.
        std::size_t i = shift_ >= 32 ? 0 : (static_cast<std::uint32_t>(v) * 2654435769u) >> shift_;
        while (slots_[i].position >= 0 && slots_[i].value != v) i = (i + 1) & mask;
        return i;
    }
    std::vector<Slot> slots_;
    int shift_ = 32;
    std::int32_t lowest_ = 0;
    std::int32_t highest_ = 0;
};

}  // namespace kal

#pragma once
// The engine's lookups answered from the two stores.
#include <cstdint>
#include <string_view>

#include "data/comment_store.h"
#include "data/feast_list.h"
#include "engine/liturgical_day.h"

namespace kal {

// The engine's lookups over the two stores.
class StoreLookup final : public DayLookup {
public:
    StoreLookup(const CommentStore& comments, const FeastList& feasts)
        : comments_(comments), feasts_(feasts) {}
    std::string_view commentFor(DayNumber day) const override { return comments_.commentFor(day); }
    std::string_view feastFor(std::int16_t day, std::int16_t month) const override {
        return feasts_.feastFor(day, month);
    }

private:
    const CommentStore& comments_;
    const FeastList& feasts_;
};

}  // namespace kal

#pragma once
// The printer's side of `liturgy sync`: the days collection holds what
// `liturgy ics` prints for the same days.
#include <filesystem>
#include <string>

#include "engine/day_number.h"

namespace kal::printer {

// The iCalendar text of `count` days from `from`, with the files of `dir`
// and the calendar layer's name ("" for the default). Throws
// sync::SyncError (Usage) with the printer's message when it refuses.
std::string ComposeSyncDays(DayNumber from, int count, const std::filesystem::path& dir, const std::string& calendar);

}  // namespace kal::printer

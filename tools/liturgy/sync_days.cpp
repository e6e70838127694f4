/*
 * Composes an `ics` command line, lets Run write into two memory streams, and returns the first as
 * the result or throws the second as a SyncError.
 */
#include "tools/liturgy/sync_days.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sync/state_file.h"
#include "sync/sync_error.h"
#include "tools/liturgy/printer.h"

namespace kal::printer {

std::string ComposeSyncDays(DayNumber from, int count, const std::filesystem::path& dir, const std::string& calendar) {
    std::vector<std::string> args = {"ics", "--from", sync::IsoDate(from), "--days", std::to_string(count), "--dir", dir.string()};
    if (!calendar.empty()) args.insert(args.end(), {"--calendar", calendar});
    char* text = nullptr;
    char* message = nullptr;
    std::size_t size = 0, messageSize = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    std::FILE* err = ::open_memstream(&message, &messageSize);
    // Stays 2, a failure, when either stream could not be opened and Run is skipped.
    int rc = 2;
    if (out && err) rc = Run(args, SystemClock{}, out, err, dir);
    // Closing comes before reading: open_memstream sets the pointer and the size only at a flush
    // or close.
    if (out) std::fclose(out);
    if (err) std::fclose(err);
    const std::string ics = text ? std::string(text, size) : "";
    const std::string why = message ? std::string(message, messageSize) : "paměť";
    std::free(text);
    std::free(message);
    if (rc != 0) throw sync::SyncError(sync::SyncErrorKind::Usage, "Liturgické dny nelze sestavit: " + why);
    return ics;
}

}  // namespace kal::printer

#include "data/placement_file.h"

#include "data/data_files.h"
#include "data/legacy_text.h"
#include "data/replace_file.h"

namespace kal {

SavedPlacement ParsePlacement(std::string_view bytes) {
    LegacyTextReader in(bytes);
    auto next = [&in](std::optional<std::int32_t>& value) {
        const auto n = in.readNumber();
        if (n.status == LegacyTextReader::NumberStatus::Invalid) return false;
        in.skipLine();
        value = n.value;
        return true;
    };
    SavedPlacement p;
    if (next(p.left) && next(p.top)) next(p.width);
    return p;
}

std::string ComposePlacement(std::int32_t left, std::int32_t top, std::int32_t width) {
    return std::to_string(left) + "\r\n" + std::to_string(top) + "\r\n" + std::to_string(width) + "\r\n";
}

std::optional<SavedPlacement> LoadPlacement(const std::filesystem::path& file) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) return std::nullopt;
    return ParsePlacement(bytes);
}

void SavePlacement(const std::filesystem::path& file, std::int32_t left, std::int32_t top, std::int32_t width,
                   bool keepSavedPlace) {
    // The old file is read, so a file far too big to be one (someone else's) stays.
    RewriteFile(file, [&](const std::string& old) {
        // An empty file would read as 0 and 0: it holds no place.
        if (const SavedPlacement saved = ParsePlacement(old); keepSavedPlace && !old.empty() && saved.left && saved.top)
            return ComposePlacement(*saved.left, *saved.top, width);
        return ComposePlacement(left, top, width);
    });
}

}  // namespace kal

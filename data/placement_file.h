#pragma once
// liturden.ini, where the desktop window's place and width are saved: three
// lines, the outer left edge, the top edge and the outer width in pixels.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kal {

// Each value is the first number of its line. The reading stops at the first
// line whose number does not read (it and the rest stay empty); a number
// missing at the end of the file reads as 0, as the old program read it.
struct SavedPlacement {
    std::optional<std::int32_t> left, top, width;
    friend bool operator==(const SavedPlacement&, const SavedPlacement&) = default;
};

SavedPlacement ParsePlacement(std::string_view bytes);
std::string ComposePlacement(std::int32_t left, std::int32_t top, std::int32_t width);

// Nothing when there is no file. Throws DataFileError when it cannot be read
// (a directory, a FIFO, a device, a file too big).
std::optional<SavedPlacement> LoadPlacement(const std::filesystem::path& file);

// Saves under the file's lock, over a file that reads as a settings file
// only. With keepSavedPlace (the window system keeps the place to itself)
// only the width is the window's: a place that the file holds stays, and
// left and top stand in where it holds none. Throws DataFileError (Busy
// among its kinds), the file unchanged.
void SavePlacement(const std::filesystem::path& file, std::int32_t left, std::int32_t top, std::int32_t width,
                   bool keepSavedPlace);

}  // namespace kal

/*
 * Turns the sync's small text files into rows of fields and back to disk, and its failures into
 * SyncError of kind Local, for which the command exits with 2. The text that ReadStateFile fills
 * in is what StateLines checks against a header and splits. Saving takes one complete text, so a
 * caller builds the whole content before WriteStateFile. No state is kept between calls.
 */
#include "sync/state_file.h"

#include <cstdio>
#include <sstream>

#include "data/data_files.h"
#include "data/replace_file.h"
#include "sync/sync_error.h"

namespace kal::sync {

void BadStateFile(const std::string& what, const std::string& why) {
    throw SyncError(SyncErrorKind::Local, what + " nelze přečíst (" + why +
                                              "); soubor nechte být, nebo jej smažte a synchronizujte znovu.");
}

std::vector<std::vector<std::string>> StateLines(const std::string& text, std::string_view header, const std::string& what) {
    std::istringstream in(text);
    std::string line;
    // An empty text fails here too, because getline finds no first line, so an empty file is
    // refused like one with a foreign header.
    if (!std::getline(in, line) || line != header) BadStateFile(what, "neznámý začátek");
    std::vector<std::vector<std::string>> out;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        // The rest after the last tab is a field even when empty: "a", tab, tab, "b" gives "a",
        // "", "b", and a closing tab gives a last empty field. The number of fields is not checked
        // here.
        f.push_back(line.substr(start));
        out.push_back(std::move(f));
    }
    return out;
}

bool ReadStateFile(const std::filesystem::path& file, std::string& text) {
    try {
        return ReadWholeFile(file, text);
    } catch (const DataFileError& e) {
        throw SyncError(SyncErrorKind::Local, FileErrorMessage(e.facts()));
    }
}

void WriteStateFile(const std::filesystem::path& file, const std::string& text) {
    try {
        ReplaceFile(file, text);
    } catch (const DataFileError& e) {
        throw SyncError(SyncErrorKind::Local, FileErrorMessage(e.facts()));
    }
}

std::string IsoDate(DayNumber day) {
    const CivilDate d = DateOfDayNumber(day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

}  // namespace kal::sync

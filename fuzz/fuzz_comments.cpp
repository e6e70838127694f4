// The comments reader on any bytes: it either reports a DataFileError naming
// the file, or gives entries that save and load again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/comment_store.h"
#include "data/data_files.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kal;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<CommentEntry> loaded;
    try {
        loaded = ParseComments(bytes, "zapisy.dat");
    } catch (const DataFileError& e) {
        Require(e.kind() == FileErrorKind::BadLine && e.file() == "zapisy.dat" && e.line() > 0);
        return 0;
    }
    Require(loaded.size() <= static_cast<std::size_t>(maxComments));
    for (const CommentEntry& e : loaded) Require(e.text.size() <= static_cast<std::size_t>(maxCommentLength));

    const std::string saved = SerializeComments(loaded);
    std::vector<CommentEntry> reloaded;
    try {
        reloaded = ParseComments(saved, "zapisy.dat");
    } catch (const DataFileError&) {
        std::abort();  // what the writer wrote must read back
    }
    Require(reloaded == loaded);
    Require(SerializeComments(reloaded) == saved);

    // The store answers from the same entries: the last one of a day wins.
    CommentStore store;
    store.assignEntries(loaded);
    for (std::size_t k = 0; k < loaded.size(); ++k) {
        const int position = store.findComment(loaded[k].day);
        Require(position >= static_cast<int>(k) + 1 && position <= store.count());
        Require(store.commentFor(loaded[k].day) == store.entry(position).text);
    }
    return 0;
}

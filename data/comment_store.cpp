#include "data/comment_store.h"

#include <stdexcept>

#include "data/data_files.h"
#include "data/last_match.h"
#include "data/legacy_text.h"

namespace kal {

namespace {

void AppendRightAligned9(std::string& out, std::int64_t value) {
    const std::string digits = std::to_string(value);
    if (digits.size() < 9) out.append(9 - digits.size(), ' ');
    out += digits;
}

[[noreturn]] void BadNumber(const std::filesystem::path& file, const LegacyTextReader::Number& n,
                            const char* what) {
    throw DataFileError(file, n.line,
                        std::string(what) + " \xE2\x80\x9E" + std::string(n.text) +
                            "\xE2\x80\x9C není celé číslo");
}

}  // namespace

std::vector<CommentEntry> ParseComments(std::string_view bytes, const std::filesystem::path& file) {
    LegacyTextReader in(bytes);
    const LegacyTextReader::Number count = in.readNumber();
    if (count.status == LegacyTextReader::NumberStatus::Invalid) BadNumber(file, count, "počet záznamů");
    if (count.value < 0 || count.value > maxComments)
        throw DataFileError(file, count.line,
                            "počet záznamů " + std::to_string(count.value) + " je mimo rozsah 0 až " +
                                std::to_string(maxComments) + "; soubor nebyl načten");
    in.skipLine();

    std::vector<CommentEntry> entries;
    entries.reserve(static_cast<std::size_t>(count.value));
    for (int k = 1; k <= count.value; ++k) {
        CommentEntry e;
        const LegacyTextReader::Number day = in.readNumber();
        if (day.status == LegacyTextReader::NumberStatus::Invalid) BadNumber(file, day, "datum");
        e.day = day.value;
        in.skipLine();
        const std::string_view text = in.readLine();
        e.text.assign(text.substr(0, maxCommentLength));
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string SerializeComments(const std::vector<CommentEntry>& entries) {
    std::string out;
    out.reserve(11 + entries.size() * (11 + maxCommentLength + 2));
    AppendRightAligned9(out, static_cast<std::int64_t>(entries.size()));
    out += "\r\n";
    for (const CommentEntry& e : entries) {
        AppendRightAligned9(out, e.day);
        out += "\r\n";
        out += e.text;
        out += "\r\n";
    }
    return out;
}

void CommentStore::loadComments(bool createIfMissing) {
    entries_.clear();
    days_.clear();
    std::string bytes;
    try {
        if (!ReadWholeFile(file_, bytes)) {
            if (createIfMissing) WriteFileAtomically(file_, "  0\r\n");
            state_ = State::Loaded;
            return;
        }
        entries_ = ParseComments(bytes, file_);
        syncDays();
        state_ = State::Loaded;
    } catch (const DataFileError& e) {
        entries_.clear();
        days_.clear();
        state_ = State::LoadFailed;
        refusalReason_ = std::string("Komentáře nelze měnit, protože se nepodařilo načíst jejich soubor. ") +
                         e.what();
        throw;
    }
}

void CommentStore::syncDays() {
    days_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) days_[i] = entries_[i].day;
}

int CommentStore::findComment(DayNumber day) const {
    const std::ptrdiff_t i = LastIndexOf(days_.data(), days_.size(), day);
    return i >= 0 ? static_cast<int>(i) + 1 : count() + 1;
}

std::string_view CommentStore::commentFor(DayNumber day) const {
    if (days_.empty()) return {};
    const int p = findComment(day);
    return p <= count() ? std::string_view(entries_[static_cast<std::size_t>(p - 1)].text) : std::string_view();
}

void CommentStore::requireChangesAllowed() const {
    if (!changesAllowed()) throw std::logic_error("comment store refuses changes: " + refusalReason_);
}

void CommentStore::appendComment(DayNumber day, std::string_view text) {
    requireChangesAllowed();
    if (count() >= maxComments) throw std::logic_error("comment store is full");
    entries_.push_back({day, std::string(text.substr(0, maxCommentLength))});
    syncDays();
}

void CommentStore::replaceComment(int position, DayNumber day, std::string_view text) {
    requireChangesAllowed();
    if (position < 1 || position > count()) throw std::out_of_range("comment position");
    entries_[position - 1] = {day, std::string(text.substr(0, maxCommentLength))};
    syncDays();
}

void CommentStore::removeComment(int position) {
    requireChangesAllowed();
    if (position < 1 || position > count()) throw std::out_of_range("comment position");
    entries_.erase(entries_.begin() + (position - 1));
    syncDays();
}

void CommentStore::removeCommentsBefore(DayNumber day) {
    requireChangesAllowed();
    std::erase_if(entries_, [day](const CommentEntry& e) { return e.day < day; });
    syncDays();
}

void CommentStore::saveComments() const {
    requireChangesAllowed();
    WriteFileAtomically(file_, SerializeComments(entries_));
}

void CommentStore::refresh() {}

bool CommentStore::update(const std::function<bool(CommentStore&)>& change) {
    requireChangesAllowed();
    const std::vector<CommentEntry> before = entries_;
    if (!change(*this)) return false;
    try {
        saveComments();
    } catch (...) {
        entries_ = before;
        syncDays();
        throw;
    }
    return true;
}

void CommentStore::assignEntries(std::vector<CommentEntry> entries) {
    if (entries.size() > static_cast<std::size_t>(maxComments)) throw std::length_error("too many comments");
    entries_ = std::move(entries);
    syncDays();
    state_ = State::Loaded;
}

}  // namespace kal

#include "data/comment_store.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#include "data/data_files.h"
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
    throw DataFileError::NotANumber(file, n.line, what, std::string(n.text));
}

}  // namespace

std::vector<CommentEntry> ParseComments(std::string_view bytes, const std::filesystem::path& file) {
    // A file saved by a UTF-8 editor with its mark; the next save writes 852.
    std::string converted;
    LegacyTextReader in(TextInCodePage(bytes, CodePage::Cp852, false, converted));
    const LegacyTextReader::Number count = in.readNumber();
    if (count.status == LegacyTextReader::NumberStatus::Invalid) BadNumber(file, count, "počet záznamů");
    if (count.value < 0 || count.value > maxComments)
        throw DataFileError::OutOfRange(file, count.line, "počet záznamů", count.value, maxComments);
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
        if (!FitsCommentLine(e.text)) throw std::invalid_argument("comment text holds CR or 1A");
        AppendRightAligned9(out, e.day);
        out += "\r\n";
        out += e.text;
        out += "\r\n";
    }
    return out;
}

// Called from a catch: any failure while reading, out of memory included,
// leaves the store refusing changes, and reaches the caller as a DataFileError.
void CommentStore::failLoad() {
    try {
        throw;
    } catch (const DataFileError& e) {
        markLoadFailed(e);
        throw;
    } catch (const std::bad_alloc&) {
        const DataFileError e = DataFileError::System(file_, FileStep::Load, ENOMEM);
        markLoadFailed(e);
        throw e;
    } catch (const std::exception& ex) {
        DataFileError::Facts f;
        f.file = file_;
        f.step = FileStep::Load;
        f.detail = ex.what();
        const DataFileError e(std::move(f));
        markLoadFailed(e);
        throw e;
    } catch (...) {
        const DataFileError e = DataFileError::System(file_, FileStep::Load, 0);
        markLoadFailed(e);
        throw e;
    }
}

void CommentStore::markLoadFailed(const DataFileError& why) {
    entries_.clear();
    days_.clear();
    stamp_ = {};
    state_ = State::LoadFailed;
    refusal_ = why;
    refusalReason_ = std::string("Komentáře nelze měnit, protože se nepodařilo načíst jejich soubor. ") + why.what();
}

// "  0" in a new file, made only where no file is: two programs starting at
// once must not empty each other's file. False when another program made it.
bool CommentStore::createFile() {
    const std::filesystem::path target = ResolveWriteTarget(file_);
    try {
        if (!CreateFileExclusively(target, "  0\r\n")) return false;
    } catch (const DataFileError& e) {
        if (e.kind() != FileErrorKind::Missing && e.kind() != FileErrorKind::Io) throw;
        state_ = State::CreateFailed;
        refusal_ = DataFileError::System(file_, FileStep::Create, e.systemError());
        refusalReason_ = "Komentáře nelze ukládat: soubor „" + file_.string() + "“ nelze vytvořit (" +
                         SystemReasonCzech(e.systemError()) + ").";
        return true;
    }
    // Stamped from the path so that it matches what a later stat sees.
    std::string bytes;
    FileStamp made;
    if (ReadWholeFile(file_, bytes, &made)) stamp_ = made;
    state_ = State::Loaded;
    return true;
}

void CommentStore::loadComments(bool createIfMissing) {
    createIfMissing_ = createIfMissing;
    entries_.clear();
    days_.clear();
    stamp_ = {};
    refusalReason_.clear();
    refusal_.reset();
    try {
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string bytes;
            FileStamp stamp;
            if (!ReadWholeFile(file_, bytes, &stamp)) {
                if (!createIfMissing) {
                    state_ = State::Loaded;
                    return;
                }
                if (createFile()) return;
                continue;  // another program made it meanwhile: read that
            }
            entries_ = ParseComments(bytes, file_);
            syncDays();
            stamp_ = stamp;
            state_ = State::Loaded;
            return;
        }
        DataFileError::Facts f;
        f.kind = FileErrorKind::Unsettled;
        f.file = file_;
        throw DataFileError(std::move(f));
    } catch (...) {
        failLoad();
    }
}

void CommentStore::refresh() {
    // A file that failed to load may have been mended since: read it afresh.
    if (state_ == State::LoadFailed || state_ == State::CreateFailed) {
        loadComments(createIfMissing_);
        return;
    }
    if (state_ != State::Loaded) return;
    try {
        std::string bytes;
        FileStamp stamp;
        // A file that vanished meanwhile: what we hold is the best copy left.
        if (!ReadWholeFile(file_, bytes, &stamp) || stamp == stamp_) return;
        entries_ = ParseComments(bytes, file_);
        syncDays();
        stamp_ = stamp;
    } catch (...) {
        failLoad();
    }
}

std::string CommentStore::serializeForFile() const {
    for (const CommentEntry& e : entries_)
        if (!FitsCommentLine(e.text))
        {
            DataFileError::Facts f;
            f.kind = FileErrorKind::BadText;
            f.file = file_;
            f.wasWriting = true;
            throw DataFileError(std::move(f));
        }
    return SerializeComments(entries_);
}

bool CommentStore::saveComments(const std::function<bool(CommentStore&)>& change) {
    // After a failed read the read under the lock decides: a mended file
    // takes changes again.
    if (state_ != State::LoadFailed) requireChangesAllowed();
    FileLock lock(file_, lockWait_);
    // A file made just now by the lock held nothing: what we hold is kept
    // (nothing, after a failed read). Otherwise the file is read again
    // whatever its stamp says: inodes come back and a coarse clock gives two
    // quick same-size saves one time, so an equal stamp does not prove the
    // content unchanged, and the read costs little next to the fsync.
    if (!lock.created()) {
        try {
            std::string bytes;
            ReadWholeDescriptor(lock.fd(), file_, bytes);
            std::vector<CommentEntry> fresh = ParseComments(bytes, file_);
            entries_ = std::move(fresh);
            syncDays();
            stamp_ = lock.stamp();
        } catch (...) {
            failLoad();
        }
    }
    if (state_ == State::LoadFailed) {
        state_ = State::Loaded;
        refusalReason_.clear();
        refusal_.reset();
    }
    std::vector<CommentEntry> before = entries_;
    try {
        if (!change(*this)) {
            lock.removeCreated();
            return false;
        }
        FileStamp written;
        WriteFileAtomically(file_, serializeForFile(), &written);
        stamp_ = written;
    } catch (...) {
        entries_ = std::move(before);
        syncDays();
        lock.removeCreated();
        throw;
    }
    return true;
}

void CommentStore::syncDays() {
    std::vector<DayNumber> days(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) days[i] = entries_[i].day;
    days_.assign(days.data(), days.size());
}

int CommentStore::findComment(DayNumber day) const {
    const std::ptrdiff_t i = days_.find(day);
    return i >= 0 ? static_cast<int>(i) + 1 : count() + 1;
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

void CommentStore::assignEntries(std::vector<CommentEntry> entries) {
    if (entries.size() > static_cast<std::size_t>(maxComments)) throw std::length_error("too many comments");
    entries_ = std::move(entries);
    syncDays();
    state_ = State::Loaded;
}

}  // namespace kal

#include "tools/liturgy/printer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include <unistd.h>

#include "data/comment_store.h"
#include "data/data_files.h"
#include "data/feast_list.h"
#include "celebration/celebrations.h"
#include "codepage/text_encoding.h"
#include "dos/day_row_layout.h"
#include "engine/day_name.h"
#include "engine/day_row.h"
#include "engine/fixed_text.h"
#include "engine/liturgical_day.h"
#include "tools/liturgy/formats.h"
#include "data/store_lookup.h"
#include "kal_version.h"

namespace kal::printer {

const char* const kUsage =
    "Použití: liturgy rows [--from RRRR-MM-DD] [--days N] [--style win|dos]\n"
    "                      [--non-catholic] [--dir ADRESÁŘ] [--format text|csv|json]\n"
    "                      [--calendar KALENDÁŘ]\n"
    "         liturgy ics [--from RRRR-MM-DD] [--days N] [--dir ADRESÁŘ]\n"
    "                     [--non-catholic] [--marked-only] [--calendar KALENDÁŘ]\n"
    "         liturgy sync [--server URL --user JMÉNO] [--cacert SOUBOR] [--calendar KALENDÁŘ]\n"
    "                      [--dir ADRESÁŘ] [--timeout SEKUNDY]\n"
    "\n"
    "rows vypíše liturgický kalendář po dnech, jeden řádek na den, v UTF-8.\n"
    "  --from RRRR-MM-DD  první den (výchozí: dnešek)\n"
    "  --days N           počet dní (výchozí: 15 pro win, 20 pro dos, 365 pro ics)\n"
    "  --style win        řádky jako export okenního programu (zapisy.dat, liturden.sva)\n"
    "  --style dos        78 sloupců řádku terminálového programu (zapisy.dat, svatky.dat)\n"
    "  --non-catholic     vypne katolické svátky, týden žaltáře a cyklus čtení (win)\n"
    "  --dir ADRESÁŘ      kde jsou datové soubory (výchozí: tam, kde je čte liturdos)\n"
    "  --format csv       CSV podle RFC 4180 s hlavičkou místo textu\n"
    "  --format json      JSON Lines: jeden objekt s pojmenovanými poli na den\n"
    "  --calendar KALENDÁŘ  čí slavení dne (od roku 1970): cz (celostátní, výchozí),\n"
    "                     cechy, morava, praha, litomerice, hradec, budejovice,\n"
    "                     plzen, brno, olomouc, ostrava, general (jen všeobecný)\n"
    "ics vypíše dny jako kalendář iCalendar (RFC 5545) pro kalendářové programy,\n"
    "  jednu celodenní událost na den, z dat jako rows --style win.\n"
    "  --marked-only      jen neděle, pohyblivé svátky, vlastní svátky a dny s poznámkou\n"
    "sync synchronizuje poznámky oběma směry a dny jedním směrem se serverem CalDAV\n"
    "  (telefon); podrobnosti: liturgy sync --help a liturgy(1).\n"
    "rows a ics soubory jen čtou; chybějící soubor je prázdný seznam.\n";

namespace {

constexpr const char* kVersion = "liturgy " KAL_VERSION "\n";

// The names --calendar takes, in the order of the help.
constexpr CalendarLayer kLayersShown[] = {
    CalendarLayer::Czech,   CalendarLayer::Cechy,           CalendarLayer::Morava, CalendarLayer::Praha,
    CalendarLayer::Litomerice, CalendarLayer::HradecKralove, CalendarLayer::CeskeBudejovice,
    CalendarLayer::Plzen,   CalendarLayer::Brno,            CalendarLayer::Olomouc, CalendarLayer::OstravaOpava,
    CalendarLayer::General,
};

std::string LayerNames() {
    std::string names;
    for (CalendarLayer l : kLayersShown) {
        if (!names.empty()) names += ", ";
        names += LayerName(l);
    }
    return names;
}

bool ParseDate(const std::string& s, DayNumber& out) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (s[i] < '0' || s[i] > '9') return false;
    const CivilDate date{static_cast<std::int16_t>(std::stoi(s.substr(8, 2))),
                         static_cast<std::int16_t>(std::stoi(s.substr(5, 2))),
                         static_cast<std::int16_t>(std::stoi(s.substr(0, 4)))};
    // A day or month outside the calendar comes back as another date.
    const DayNumber n = DayNumberOfDate(date.day, date.month, date.year);
    if (DateOfDayNumber(n) != date) return false;
    out = n;
    return true;
}

// The output, written in large blocks; a failed write is remembered. A
// stream with a descriptor gets each block in one write(2): stdio would copy
// part of it into its own buffer and make two calls of it.
class Output {
public:
    explicit Output(std::FILE* f) : f_(f), fd_(::fileno(f)), buf_(kBlock + kSlack) {
        if (fd_ >= 0 && std::fflush(f_) != 0) fail();
    }
    // Room for n bytes at the end; commit() says how many were used.
    char* reserve(std::size_t n) {
        if (used_ + n > buf_.size()) {
            flush();
            if (n > buf_.size()) buf_.resize(n);
        }
        return buf_.data() + used_;
    }
    void commit(const char* end) {
        used_ = static_cast<std::size_t>(end - buf_.data());
        if (used_ >= kBlock) flush();
    }
    void append(std::string_view s) {
        char* p = reserve(s.size());
        std::memcpy(p, s.data(), s.size());
        commit(p + s.size());
    }
    [[gnu::noinline]] void flush() {
        if (used_ != 0 && !failed_) {
            if (fd_ < 0) {
                if (std::fwrite(buf_.data(), 1, used_, f_) != used_) fail();
            } else {
                for (const char* p = buf_.data(); p != buf_.data() + used_;) {
                    const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(buf_.data() + used_ - p));
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) {
                        fail();
                        break;
                    }
                    p += n;
                }
            }
        }
        used_ = 0;
    }
    // False when a write failed; errno then tells why.
    bool finish() {
        flush();
        if (!failed_ && std::fflush(f_) != 0) fail();
        if (failed_) errno = error_;
        return !failed_;
    }

private:
    void fail() {
        failed_ = true;
        error_ = errno != 0 ? errno : EIO;
    }
    static constexpr std::size_t kBlock = 1 << 16;
    static constexpr std::size_t kSlack = 4096;
    std::FILE* f_;
    int fd_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

void AppendCsvField(std::string& out, std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += utf8;
        return;
    }
    out += '"';
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvText(std::string& out, CodePage cp, std::string_view bytes, std::string& scratch) {
    scratch.clear();
    AppendDisplayUtf8(cp, bytes, scratch);
    AppendCsvField(out, scratch);
}

void AppendIsoDate(std::string& out, DayNumber n) {
    const CivilDate d = DateOfDayNumber(n);
    const int y = d.year, m = d.month, day = d.day;
    const char buf[10] = {static_cast<char>('0' + y / 1000 % 10), static_cast<char>('0' + y / 100 % 10),
                          static_cast<char>('0' + y / 10 % 10),   static_cast<char>('0' + y % 10),
                          '-',
                          static_cast<char>('0' + m / 10),        static_cast<char>('0' + m % 10),
                          '-',
                          static_cast<char>('0' + day / 10),      static_cast<char>('0' + day % 10)};
    out.append(buf, sizeof buf);
}

// A number without std::to_string's string of its own.
void AppendInteger(std::string& out, std::int64_t value) {
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = end;
    const bool negative = value < 0;
    auto u = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do *--p = static_cast<char>('0' + u % 10);
    while ((u /= 10) != 0);
    if (negative) *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
}

int Fail(std::FILE* err, const std::string& message) {
    std::fprintf(err, "liturgy: %s\n", message.c_str());
    return 2;
}

// The text without its trailing blanks (the fixed-width fields pad with them).
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Reads the comments and the feast file. Whatever goes wrong, also running out
// of memory or a filesystem error, ends in a Czech message and exit code 2.
std::optional<int> LoadData(const Options& o, bool win, CommentStore& comments, FeastList& feasts,
                            bool& catholicMode, std::FILE* err) {
    std::filesystem::path file = comments.file();
    try {
        comments.loadComments(/*createIfMissing=*/false);
        file = ResolveDataFile(o.dir, win ? "liturden.sva" : "svatky.dat");
        if (feasts.loadFeasts(file, catholicMode) == FeastList::LoadResult::TooMany)
            return Fail(err, win ? "moc svátků v liturden.sva" : "moc svatku.dat");
        if (const std::string problem = feasts.switchProblem(file.filename().string()); !problem.empty())
            std::fprintf(err, "liturgy: %s\n", problem.c_str());
    } catch (const DataFileError& e) {
        return Fail(err, e.what());
    } catch (const std::bad_alloc&) {
        return Fail(err, "Soubor „" + file.string() + "“: nedostatek paměti pro jeho načtení");
    } catch (const std::filesystem::filesystem_error& e) {
        return Fail(err, "Soubor „" + file.string() + "“: chyba souborového systému (" + e.code().message() + ")");
    } catch (const std::exception& e) {
        return Fail(err, "Soubor „" + file.string() + "“: nelze načíst (" + e.what() + ")");
    }
    return std::nullopt;
}

// The record's texts are code-page strings: cp for the feasts, 852 for the comment.
void AppendJsonText(std::string& out, CodePage cp, std::string_view bytes, std::string& scratch) {
    if (bytes.empty()) {
        out += "null";
        return;
    }
    scratch.clear();
    AppendUtf8(cp, bytes, scratch);
    AppendJsonString(out, scratch);
}

void AppendJsonNumber(std::string& out, std::int64_t value, bool present) {
    if (present) AppendInteger(out, value);
    else out += "null";
}

constexpr const char* kCycleLetters[] = {"", "A", "B", "C"};
constexpr const char* kWeekdayCycles[] = {"", "I", "II"};

// The day as every output shows it. Without catholicMode (--non-catholic,
// KATOL=0) the desktop rows leave out the psalter week and the label's cycle
// letter; CSV, JSON and iCalendar leave out the same, and both cycles with
// them (0: none). The terminal program has no such switch.
void ComputeShownDay(DayNumber n, DayRecord& rec, const DayContext& ctx, LiturgicalDay& ld) {
    ComputeDayRecord(n, rec, ctx, ld);
    if (ctx.program != Program::Liturden || ctx.catholicMode) return;
    rec.psalterWeek.clear();
    if (!rec.sundayLabel.empty()) rec.sundayLabel[0] = ' ';
    ld.psalterWeek = 0;
    ld.sundayCycle = 0;
    ld.weekdayCycle = 0;
}

void AppendJsonCycle(std::string& out, const char* const names[], int cycle) {
    if (cycle == 0) out += "null";
    else AppendJsonString(out, names[cycle]);
}

// The celebrations every output shows: none without catholicMode (the
// Catholic calendar is switched off), none before 1970 (the library has none).
// The layer does not depend on the style: the terminal program's rows get the
// same list as the desktop program's. The days come in order, so only the
// current year is held (not the library's shared cache of many): the
// printer's memory stays that of a short run however many years it prints.
class ShownCelebrations {
public:
    ShownCelebrations(CalendarLayer layer, bool catholicMode) : layer_(layer), catholic_(catholicMode) {}
    std::span<const Celebration> day(DayNumber n) {
        if (!catholic_ || n < firstDay_) return {};
        if (!year_ || n > year_->lastDay()) {
            const int y = DateOfDayNumber(n).year;
            year_.reset();
            year_ = std::make_unique<const YearCelebrations>(y, layer_);
        }
        return year_->day(n);
    }

private:
    static inline const DayNumber firstDay_ = DayNumberOfDate(1, 1, kFirstCelebrationYear);
    CalendarLayer layer_;
    bool catholic_;
    std::unique_ptr<const YearCelebrations> year_;
};

const char* KindName(CelebrationKind k) {
    switch (k) {
        case CelebrationKind::Principal: return "principal";
        case CelebrationKind::Optional: return "optional";
        case CelebrationKind::Commemoration: break;
    }
    return "commemoration";
}

void AppendSmallNumber(std::string& out, int n) {
    if (n >= 10) out += static_cast<char>('0' + n / 10);
    out += static_cast<char>('0' + n % 10);
}

void AppendJsonCelebrations(std::string& out, std::span<const Celebration> day) {
    out += ",\"celebrations\":[";
    for (const Celebration& c : day) {
        if (&c != day.data()) out += ',';
        out += "{\"name\":";
        AppendJsonString(out, c.name);
        out += ",\"rank\":";
        AppendSmallNumber(out, c.rank);
        out += ",\"rankName\":";
        AppendJsonString(out, c.rankName);
        out += ",\"colour\":\"";
        out += ColourName(c.colour);
        out += "\",\"kind\":\"";
        out += KindName(c.kind);
        out += "\"}";
    }
    out += ']';
}

// One object of rows --format json. The comment is the stored text (its
// control bytes escaped), not the picture the rows show for them.
void AppendJsonDay(std::string& out, const LiturgicalDay& ld, const DayRecord& rec, CodePage cp,
                   std::span<const Celebration> celebrations, std::string& scratch) {
    out += "{\"date\":\"";
    AppendIsoDate(out, ld.dayNumber);
    out += "\",\"dayNumber\":";
    AppendInteger(out, ld.dayNumber);
    out += ",\"weekday\":";
    out += static_cast<char>('0' + ld.weekday);
    out += ",\"psalterWeek\":";
    AppendJsonNumber(out, ld.psalterWeek, ld.psalterWeek != 0);
    out += ",\"season\":\"";
    out += SeasonCode(ld.season);
    out += "\",\"sundayNumber\":";
    AppendJsonNumber(out, ld.sundayNumber, ld.weekday == 7);
    out += ",\"sundayLabel\":";
    if (rec.sundayLabel.empty()) out += "null";
    else AppendJsonString(out, rec.sundayLabel);
    out += ",\"sundayCycle\":";
    AppendJsonCycle(out, kCycleLetters, ld.sundayCycle);
    out += ",\"weekdayCycle\":";
    AppendJsonCycle(out, kWeekdayCycles, ld.weekdayCycle);
    out += ",\"movableFeast\":";
    AppendJsonText(out, cp, TrimRight(rec.movableFeast), scratch);
    out += ",\"fixedFeast\":";
    AppendJsonText(out, cp, TrimRight(rec.fixedFeast), scratch);
    out += ",\"comment\":";
    AppendJsonText(out, CodePage::Cp852, rec.comment, scratch);
    AppendJsonCelebrations(out, celebrations);
    out += "}\n";
}

// A property with a TEXT value, escaped and folded.
void AppendTextProperty(std::string& out, std::string_view name, std::string_view text, std::string& line) {
    line.assign(name);
    line += ':';
    AppendIcsText(line, text);
    AppendFoldedLine(out, line);
}

void AppendLabelled(std::string& out, std::string_view label, std::string_view value) {
    if (!out.empty()) out += '\n';
    out += label;
    out += ": ";
    out += value;
}

// Each byte of code page 1250 as the words see it: a lower-case ASCII letter
// or digit, or 0 between words; and the same for the characters below U+0180
// (ASCII, Latin-1 and Latin Extended-A, where the Czech letters are). Worked
// out once.
struct WordLetterTables {
    std::array<char, 256> cp1250{};
    std::array<char, 0x180> unicode{};
};

const WordLetterTables& WordLetters() {
    static const WordLetterTables tables = [] {
        WordLetterTables t;
        auto letter = [](char32_t ch) {
            std::string utf8;
            AppendUtf8Char(ch, utf8);
            const std::string plain = Utf8ToPlainAscii(utf8);
            char c = plain.size() == 1 ? plain[0] : 0;
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '\0';
        };
        for (std::size_t b = 0; b < t.cp1250.size(); ++b)
            t.cp1250[b] = letter(ToUnicode(CodePage::Cp1250, static_cast<unsigned char>(b)));
        for (std::size_t ch = 0; ch < t.unicode.size(); ++ch) t.unicode[ch] = letter(static_cast<char32_t>(ch));
        return t;
    }();
    return tables;
}

// The words that say what a name names, each followed by a blank: lower
// case without diacritics, no punctuation, without "sv."/"svatého" and the
// rank words, so that a user's "Obrácení sv. Pavla, svátek" reads as the
// calendar's "Obrácení svatého Pavla, apoštola". Collected letter by letter;
// 0 ends a word.
class NameWords {
public:
    explicit NameWords(std::string& out) : out_(out), wordStart_(out.size()) {}
    void add(char letter) {
        if (letter != 0) out_ += letter;
        else endWord();
    }
    void endWord() {
        static constexpr std::string_view kDropped[] = {"sv",      "svaty",    "svata",   "svate",    "svateho",
                                                        "svatemu", "svatym",   "svatou",  "slavnost", "svatek",
                                                        "pamatka", "nezavazna"};
        const std::string_view word(out_.data() + wordStart_, out_.size() - wordStart_);
        if (std::find(std::begin(kDropped), std::end(kDropped), word) != std::end(kDropped)) out_.resize(wordStart_);
        if (out_.size() > wordStart_) out_ += ' ';
        wordStart_ = out_.size();
    }

private:
    std::string& out_;
    std::size_t wordStart_;
};

void AppendCp1250Words(std::string& out, std::string_view cp1250) {
    const WordLetterTables& letters = WordLetters();
    NameWords words(out);
    for (char c : cp1250) words.add(letters.cp1250[static_cast<unsigned char>(c)]);
    words.endWord();
}

void AppendUtf8Words(std::string& out, std::string_view utf8) {
    const WordLetterTables& letters = WordLetters();
    NameWords words(out);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            words.add(letters.unicode[b]);
            ++i;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            const char32_t ch = (static_cast<char32_t>(b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            words.add(ch < letters.unicode.size() ? letters.unicode[ch] : '\0');
            i += 2;
        } else {
            // Beyond the Czech letters: a dash, a quote, a symbol.
            words.add('\0');
            ++i;
            while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
        }
    }
    words.endWord();
}

// Whether the user's feast (code page 1250) says no more than the day's name
// (UTF-8): its words are the first words of the name. The scratch strings
// keep their room.
bool SaysNoMore(std::string_view feast, std::string_view name, std::string& f, std::string& n) {
    f.clear();
    AppendCp1250Words(f, feast);
    if (f.empty()) return false;
    n.clear();
    AppendUtf8Words(n, name);
    // Each word ends with a blank, so a prefix ends at a word's end.
    return n.compare(0, f.size(), f) == 0;
}

// COLOR takes a CSS colour name. CSS's "violet" is a light pink-purple and
// "pink" a pale one hard to tell from white on a calendar's grid: the
// vestments' violet is "purple", their rose "hotpink".
struct ColourNames {
    const char* css;
    const char* czech;
};
// In the order of Colour.
constexpr ColourNames kColourNames[] = {
    {"white", "bílá"},   {"red", "červená"},     {"green", "zelená"},
    {"purple", "fialová"}, {"hotpink", "růžová"}, {"black", "černá"},
};
static_assert(std::size(kColourNames) == static_cast<std::size_t>(Colour::Black) + 1);

const ColourNames& NamesOf(Colour c) { return kColourNames[static_cast<std::size_t>(c)]; }

// A day without a celebration (before 1970, without the Catholic calendar)
// still has its season's colour.
Colour SeasonColour(Season s) {
    switch (s) {
        case Season::Advent:
        case Season::Lent: return Colour::Violet;
        case Season::Christmas:
        case Season::Easter: return Colour::White;
        case Season::Ordinary: break;
    }
    return Colour::Green;
}

// What NAME calls the calendar of a layer.
const char* LayerTitle(CalendarLayer layer) {
    switch (layer) {
        case CalendarLayer::General: return "všeobecný římský kalendář";
        case CalendarLayer::Czech: return "Česko";
        case CalendarLayer::Cechy: return "Čechy";
        case CalendarLayer::Morava: return "Morava";
        case CalendarLayer::Praha: return "arcidiecéze pražská";
        case CalendarLayer::Litomerice: return "diecéze litoměřická";
        case CalendarLayer::HradecKralove: return "diecéze královéhradecká";
        case CalendarLayer::CeskeBudejovice: return "diecéze českobudějovická";
        case CalendarLayer::Plzen: return "diecéze plzeňská";
        case CalendarLayer::Brno: return "diecéze brněnská";
        case CalendarLayer::Olomouc: return "arcidiecéze olomoucká";
        case CalendarLayer::OstravaOpava: break;
    }
    return "diecéze ostravsko-opavská";
}

// The names of the celebrations of one kind, "; " between them (the titles
// hold commas).
void AppendNamesOfKind(std::string& out, std::string_view label, std::span<const Celebration> day,
                       CelebrationKind kind) {
    bool any = false;
    for (const Celebration& c : day) {
        if (c.kind != kind) continue;
        if (!any) {
            if (!out.empty()) out += '\n';
            out += label;
            out += ": ";
        } else {
            out += "; ";
        }
        out += c.name;
        any = true;
    }
}

// The day's heading as a Czech liturgical book gives it: the rank word, then
// the table's title in the genitive that follows it ("Svátek Křtu Páně",
// "Slavnost sv. Josefa, snoubence Panny Marie"). All Souls' title says its
// rank already; a day of its season has its own name.
void AssignBookTitle(std::string& out, const Celebration& c) {
    out.clear();
    const bool headed = c.entry != nullptr && (c.entry->grade == Grade::Solemnity || c.entry->grade == Grade::Feast ||
                                               c.entry->grade == Grade::Memorial);
    if (!headed) {
        out.assign(c.name);
        return;
    }
    out.assign(c.rankName);
    out[0] = static_cast<char>(out[0] - 'a' + 'A');  // slavnost, svátek, památka
    out += ' ';
    const std::size_t titleStart = out.size();
    out += c.name;
    // Inside the heading these are not the start of a sentence.
    for (std::string_view lower : {"Sv. ", "Bl. ", "Výročí ", "Svatých "})
        if (c.name.substr(0, lower.size()) == lower) out[titleStart] = static_cast<char>(out[titleStart] - 'A' + 'a');
}

struct IcsScratch {
    std::string feast, comment, summary, description, line, feastWords, nameWords;
};

// What tells the exports apart: the layer and the mode, in every UID.
struct IcsCalendar {
    std::string uidSuffix;  // "-cz@liturgicky-kalendar"
    bool catholicMode;
};

// One all-day VEVENT of the day as ComputeShownDay leaves it; the name
// without catholicMode only from what the rows show then.
void AppendIcsEvent(std::string& out, const LiturgicalDay& ld, const DayRecord& rec,
                    std::span<const Celebration> day, const IcsCalendar& cal, const std::string& stamp,
                    IcsScratch& s) {
    s.feast.clear();
    AppendDisplayUtf8(CodePage::Cp1250, rec.fixedFeast, s.feast);
    s.comment.clear();
    AppendDisplayUtf8(CodePage::Cp852, rec.comment, s.comment);
    std::string_view feast = TrimRight(s.feast);
    const std::string_view comment = TrimRight(s.comment);
    const Celebration* principal = day.empty() ? nullptr : &day.front();

    if (principal) AssignBookTitle(s.summary, *principal);
    else s.summary = DayName(ld, cal.catholicMode);
    if (!feast.empty() && SaysNoMore(TrimRight(rec.fixedFeast), s.summary, s.feastWords, s.nameWords)) feast = {};
    for (std::string_view extra : {feast, comment}) {
        if (extra.empty()) continue;
        s.summary += " | ";
        s.summary += extra;
    }

    s.description.clear();
    AppendLabelled(s.description, "Liturgické období", SeasonName(ld.season));
    if (ld.psalterWeek != 0) AppendLabelled(s.description, "Týden žaltáře", std::to_string(ld.psalterWeek));
    if (ld.sundayCycle != 0) AppendLabelled(s.description, "Cyklus nedělních čtení", kCycleLetters[ld.sundayCycle]);
    if (ld.weekdayCycle != 0)
        AppendLabelled(s.description, "Cyklus čtení ve všední dny", kWeekdayCycles[ld.weekdayCycle]);
    if (principal) {
        AppendLabelled(s.description, "Stupeň", principal->rankName);
        AppendLabelled(s.description, "Liturgická barva", NamesOf(principal->colour).czech);
        if (principal->blackAllowed) s.description += " nebo černá";
        AppendNamesOfKind(s.description, "Nezávazné památky", day, CelebrationKind::Optional);
        AppendNamesOfKind(s.description, "Připomínky", day, CelebrationKind::Commemoration);
    }
    if (!feast.empty()) AppendLabelled(s.description, "Svátek", feast);
    if (!comment.empty()) AppendLabelled(s.description, "Poznámka", comment);

    out += "BEGIN:VEVENT\r\nUID:";
    AppendIcsDate(out, ld.date);
    out += cal.uidSuffix;
    out += "\r\nDTSTAMP:";
    out += stamp;
    out += "\r\nDTSTART;VALUE=DATE:";
    AppendIcsDate(out, ld.date);
    out += "\r\nDTEND;VALUE=DATE:";
    AppendIcsDate(out, DateOfDayNumber(ld.dayNumber + 1));
    out += "\r\n";
    AppendTextProperty(out, "SUMMARY", s.summary, s.line);
    AppendTextProperty(out, "DESCRIPTION", s.description, s.line);
    // Each category a TEXT of its own: the comma between them is not escaped.
    s.line.assign("CATEGORIES:");
    if (principal) {
        AppendIcsText(s.line, principal->rankName);
        s.line += ',';
    }
    AppendIcsText(s.line, SeasonName(ld.season));
    AppendFoldedLine(out, s.line);
    out += "COLOR:";
    out += NamesOf(principal ? principal->colour : SeasonColour(ld.season)).css;
    out += "\r\n";
    out += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
}

std::string IcsHeader(CalendarLayer layer, bool catholicMode) {
    std::string out =
        "BEGIN:VCALENDAR\r\n"
        "VERSION:2.0\r\n"
        "PRODID:-//liturgicky-kalendar//liturgy " KAL_VERSION "//CS\r\n"
        "CALSCALE:GREGORIAN\r\n";
    std::string name = "Liturgický kalendář – ";
    name += LayerTitle(layer);
    if (!catholicMode) name += " (bez katolických svátků)";
    std::string line;
    AppendTextProperty(out, "NAME", name, line);
    AppendTextProperty(out, "X-WR-CALNAME", name, line);
    // A subscribed calendar is fetched again daily.
    out += "REFRESH-INTERVAL;VALUE=DURATION:P1D\r\nX-PUBLISHED-TTL:P1D\r\n";
    return out;
}

// The days to print: one loop per output, each kept small so that the
// engine's day computation inlines into it.
struct Days {
    DayNumber from;
    std::int64_t count;
};

// The UTF-8 of the third texts: those come from the files, the same feast
// every year, so each is encoded once and kept in a place chosen by its
// length and its first eight bytes (a shorter one's first and last byte); a
// text found there is compared in full before its UTF-8 is used. A text in
// another's place replaces it.
class EncodedTexts {
public:
    // Room put needs at out past the text's UTF-8.
    static constexpr std::size_t kOverrun = 64;

    EncodedTexts() : slots_(kSlots) {}
    // Writes the display UTF-8 of text (code page 1250) at out, with room
    // for kOverrun bytes more than it; gives the end.
    char* put(std::string_view text, char* out) {
        Slot& slot = slots_[place(text)];
        if (slot.text.size() != text.size() || !SameShort(slot.text.data(), text.data(), text.size()))
            fill(slot, text);
        return copy(slot.utf8.data(), slot.size, out);
    }
    // The same for a text the feast file keeps at `at`: the file is read once
    // before the days, so each of its texts stays there unchanged, and the
    // place tells it without comparing it. Their UTF-8 is kept in one block,
    // in the order of the days that first showed them; as the next year's
    // days show them in that order again, the text after the last one shown
    // is tried first, and the table only where that fails (at the turn of a
    // year, a leap day), so that the days read the texts one after another.
    char* putStored(const char* at, std::size_t size, char* out) {
        const auto textSize = static_cast<std::uint32_t>(size);
        if (next_ >= stored_.size() || stored_[next_].at != at || stored_[next_].textSize != textSize)
            next_ = findStored(at, std::string_view(at, size));
        const Stored& s = stored_[next_++];
        return copy(block_.data() + s.start, s.size, out);
    }

private:
    // The position of the stored text at `at`, encoded and added when new.
    // Their UTF-8 follow each other; the block ends with kOverrun bytes to
    // spare, so that copy() may read past the last one.
    [[gnu::noinline]] std::size_t findStored(const char* at, std::string_view text) {
        const auto textSize = static_cast<std::uint32_t>(text.size());
        std::int32_t& slot = storedAt_[static_cast<std::size_t>(
            (reinterpret_cast<std::uintptr_t>(at) * 0x9E3779B97F4A7C15u) >> 54)];  // 10 bits: kSlots
        if (slot >= 0 && stored_[static_cast<std::size_t>(slot)].at == at &&
            stored_[static_cast<std::size_t>(slot)].textSize == textSize)
            return static_cast<std::size_t>(slot);
        const std::size_t start = block_.size() - kOverrun;
        block_.resize(start + 3 * text.size() + kOverrun);
        const char* end = EncodeDisplayUtf8(CodePage::Cp1250, text, block_.data() + start);
        const auto size = static_cast<std::size_t>(end - (block_.data() + start));
        block_.resize(start + size + kOverrun);
        slot = static_cast<std::int32_t>(stored_.size());
        stored_.push_back({at, textSize, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(size)});
        return static_cast<std::size_t>(slot);
    }
    static constexpr std::size_t kSlots = 1024;  // the limit of the feast file's 400 and more
    struct Slot {
        std::string text;
        std::string utf8 = std::string(kOverrun, '\0');  // the UTF-8, then at least kOverrun bytes
        std::size_t size = 0;
    };
    static void fill(Slot& slot, std::string_view text) {
        slot.text.assign(text);
        slot.utf8.resize(3 * text.size() + kOverrun);
        const char* end = EncodeDisplayUtf8(CodePage::Cp1250, text, slot.utf8.data());
        slot.size = static_cast<std::size_t>(end - slot.utf8.data());
    }
    // Most texts' UTF-8 fits in the fixed moves of kOverrun bytes; from
    // holds at least that many.
    static char* copy(const char* from, std::size_t size, char* out) {
        std::memcpy(out, from, 16);
        std::memcpy(out + 16, from + 16, 16);
        std::memcpy(out + 32, from + 32, 16);
        std::memcpy(out + 48, from + 48, 16);
        if (size > kOverrun) std::memcpy(out, from, size);
        return out + size;
    }
    static std::size_t place(std::string_view text) {
        // Read as the text was just written (see SameShort): a short one by
        // its first and last byte.
        std::uint64_t first = 0;
        if (text.size() >= 8)
            std::memcpy(&first, text.data(), 8);
        else if (!text.empty())
            first = static_cast<unsigned char>(text.front()) | static_cast<unsigned>(static_cast<unsigned char>(text.back())) << 8;
        return static_cast<std::size_t>(((first ^ text.size()) * 0x9E3779B97F4A7C15u) >> 54);  // 10 bits: kSlots
    }
    std::vector<Slot> slots_;
    struct Stored {
        const char* at;  // where the file keeps the text
        std::uint32_t textSize;
        std::uint32_t start;  // of its UTF-8 in block_
        std::uint32_t size;
    };
    std::vector<Stored> stored_;  // in the order of the days that first showed them
    std::size_t next_ = 0;        // the one after the last shown
    std::vector<std::int32_t> storedAt_ = std::vector<std::int32_t>(kSlots, -1);  // by at; -1: none
    std::vector<char> block_ = std::vector<char>(kOverrun);
};

// The display UTF-8 of the weekdays' forms that begin the first texts, made
// once; the date after it is plain ASCII, its own UTF-8. A first text
// beginning otherwise is encoded as it is.
class EncodedWeekdays {
public:
    EncodedWeekdays() {
        for (int w = 1; w <= 7; ++w) {
            Form& f = forms_[static_cast<std::size_t>(w)];
            const std::string_view text = DisplayWeekdayText(w);
            f.size = static_cast<std::size_t>(EncodeDisplayUtf8(CodePage::Cp1250, text, f.utf8) - f.utf8);
        }
    }
    // Writes the display UTF-8 of rowText1 at out, with room for 3 bytes per byte.
    char* put(const DayRow& row, char* out) const {
        const std::string& t = row.rowText1;
        // The text begins with the weekday's form (see DayRow).
        if (row.weekday >= 1 && row.weekday <= 7 && t.size() >= 8) {
            const Form& f = forms_[static_cast<std::size_t>(row.weekday)];
            std::memcpy(out, f.utf8, sizeof f.utf8);  // within the 3 bytes each of the eight
            out += f.size;
            if (t.size() == 18) {  // the years 1000 to 9999: a copy of known length
                std::memcpy(out, t.data() + 8, 10);
                return out + 10;
            }
            std::memcpy(out, t.data() + 8, t.size() - 8);
            return out + (t.size() - 8);
        }
        return EncodeDisplayUtf8(CodePage::Cp1250, t, out);
    }

private:
    struct Form {
        char utf8[24] = {};
        std::size_t size = 0;
    };
    std::array<Form, 8> forms_{};
};

// Out of line and aligned to a cache line, as the engine's FillRecord: the
// loop's speed moved by several per cent with the code around it.
[[gnu::noinline, gnu::aligned(64)]] void PrintWinRows(Output& output, Days days, const DayContext& ctx) {
    DayRecord rec;
    DayRow row;
    const EncodedWeekdays weekdays;
    EncodedTexts third;
    for (std::int64_t k = 0; k < days.count; ++k) {
        // The feast file stays loaded while the days are printed.
        ComposeDayRow(static_cast<DayNumber>(days.from + k), rec, row, ctx, ThirdText::AtPlace);
        char* p = output.reserve(3 * (row.rowText1.size() + row.rowText2.size() + row.rowText3.size() +
                                      row.rowText3Size) + 8 + EncodedTexts::kOverrun);
        p = weekdays.put(row, p);
        *p++ = ' ';
        if (row.plainColumn && row.rowText2.size() == 10) {
            std::memcpy(p, row.rowText2.data(), 10);
            p += 10;
        } else {
            p = EncodeShortDisplayUtf8(CodePage::Cp1250, row.rowText2, p);
        }
        *p++ = ' ';
        if (row.rowText3At) p = third.putStored(row.rowText3At, row.rowText3Size, p);
        else if (!row.rowText3.empty()) p = third.put(row.rowText3, p);
        *p++ = '\n';
        output.commit(p);
    }
}

void PrintDosRows(Output& output, Days days, const DayContext& ctx) {
    DayRecord rec;
    dos::DosRowLayout layout;
    std::string text;
    for (std::int64_t k = 0; k < days.count; ++k) {
        const DayNumber n = static_cast<DayNumber>(days.from + k);
        ComputeDayRecord(n, rec, ctx);
        dos::LayoutDosRow(rec, WeekdayOfDayNumber(n), /*highlighted=*/false, layout);
        dos::DosRowText(layout, text);
        char* p = output.reserve(3 * text.size() + 8);
        p = EncodeDisplayUtf8(CodePage::Cp852, text, p);
        *p++ = '\n';
        output.commit(p);
    }
}

void PrintCsv(Output& output, Days days, const DayContext& ctx, CodePage cp, ShownCelebrations& shown) {
    output.append("date,DayNumber,weekday,weekdayName,dateText,psalterWeek,sundayLabel,seasonCode,"
                  "movableFeast,fixedFeast,comment,weekdayCycle,celebration,rank,colour\r\n");
    DayRecord rec;
    LiturgicalDay ld{};
    std::string line;
    std::string scratch;
    for (std::int64_t k = 0; k < days.count; ++k) {
        const DayNumber n = static_cast<DayNumber>(days.from + k);
        ComputeShownDay(n, rec, ctx, ld);
        line.clear();
        AppendIsoDate(line, n);
        line += ',';
        AppendInteger(line, n);
        line += ',';
        line += static_cast<char>('0' + ld.weekday);
        for (const std::string* f : {&rec.weekdayName, &rec.dateText, &rec.psalterWeek, &rec.sundayLabel,
                                     &rec.seasonCode, &rec.movableFeast, &rec.fixedFeast}) {
            line += ',';
            AppendCsvText(line, cp, *f, scratch);
        }
        line += ',';
        AppendCsvText(line, CodePage::Cp852, rec.comment, scratch);
        line += ',';
        line += kWeekdayCycles[ld.weekdayCycle];
        const std::span<const Celebration> day = shown.day(n);
        line += ',';
        if (!day.empty()) {
            AppendCsvField(line, day.front().name);
            line += ',';
            AppendSmallNumber(line, day.front().rank);
            line += ',';
            line += ColourName(day.front().colour);
        } else {
            line += ",,";
        }
        line += "\r\n";
        output.append(line);
    }
}

void PrintJson(Output& output, Days days, const DayContext& ctx, CodePage cp, ShownCelebrations& shown) {
    DayRecord rec;
    LiturgicalDay ld{};
    std::string line;
    std::string scratch;
    for (std::int64_t k = 0; k < days.count; ++k) {
        const DayNumber n = static_cast<DayNumber>(days.from + k);
        ComputeShownDay(n, rec, ctx, ld);
        line.clear();
        AppendJsonDay(line, ld, rec, cp, shown.day(n), scratch);
        output.append(line);
    }
}

// False when no day was selected: then nothing is written, for a calendar
// without a component is not one that programs take. DTSTAMP: the time of
// this run, in UTC.
bool PrintIcs(Output& output, Days days, const DayContext& ctx, bool markedOnly, std::int64_t runTime,
              CalendarLayer layer, ShownCelebrations& shown) {
    std::string stamp;
    AppendIcsUtcTime(stamp, runTime);
    const IcsCalendar cal{std::string("-") + std::string(LayerName(layer)) +
                              (ctx.catholicMode ? "" : "-nekatolicky") + "@liturgicky-kalendar",
                          ctx.catholicMode};
    bool any = false;
    DayRecord rec;
    LiturgicalDay ld{};
    std::string event;
    IcsScratch scratch;
    for (std::int64_t k = 0; k < days.count; ++k) {
        const DayNumber n = static_cast<DayNumber>(days.from + k);
        ComputeShownDay(n, rec, ctx, ld);
        if (markedOnly && ld.weekday != 7 && rec.movableFeast.empty() && rec.fixedFeast.empty() &&
            rec.comment.empty())
            continue;
        if (!any) output.append(IcsHeader(layer, ctx.catholicMode));
        any = true;
        event.clear();
        AppendIcsEvent(event, ld, rec, shown.day(n), cal, stamp, scratch);
        output.append(event);
    }
    if (any) output.append("END:VCALENDAR\r\n");
    return any;
}

int RunUnguarded(const std::vector<std::string>& args, const Clock& clock, std::FILE* out, std::FILE* err,
                 const std::filesystem::path& defaultDir) {
    std::string error;
    std::optional<Options> parsed = ParseArguments(args, error);
    if (!parsed) {
        std::fprintf(err, "liturgy: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    Options& o = *parsed;
    if (o.help || o.version) {
        std::fputs(o.help ? kUsage : kVersion, out);
        if (std::fflush(out) != 0 || std::ferror(out))
            return Fail(err, std::string("zápis výstupu selhal: ") + std::strerror(errno));
        return 0;
    }
    const bool ics = o.command == Command::Ics;
    if (!o.fromGiven) o.from = TodayDayNumber(clock);
    if (o.days < 0) o.days = ics ? 365 : o.style == Style::Win ? 15 : 20;
    const std::int64_t lastExact = DayNumberOfDate(31, 12, 9999);
    if (ics) {
        // DATE holds the years 0001..9999, and DTEND is the day after the last.
        if (o.from < DayNumberOfDate(1, 1, 1) ||
            (o.days > 0 && static_cast<std::int64_t>(o.from) + o.days - 1 > lastExact - 1))
            return Fail(err, "iCalendar zapíše jen dny od 0001-01-01 do 9999-12-30");
    } else if (o.days > 0 && static_cast<std::int64_t>(o.from) + o.days - 1 > lastExact) {
        return Fail(err, "poslední den by padl za 31. 12. 9999");
    }

    if (!o.dirGiven) o.dir = defaultDir;
    std::error_code ec;
    if (o.dirGiven && !std::filesystem::is_directory(o.dir, ec))
        return Fail(err, "adresář „" + o.dir.string() + "“ neexistuje");

    const bool win = o.style == Style::Win;
    CommentStore comments(ResolveDataFile(o.dir, "zapisy.dat"));
    FeastList feasts(win ? FeastFileKind::Liturden : FeastFileKind::Liturdos);
    bool catholicMode = true;
    if (const std::optional<int> failed = LoadData(o, win, comments, feasts, catholicMode, err)) return *failed;
    if (o.nonCatholic) catholicMode = false;

    const StoreLookup lookup(comments, feasts);
    DayContext ctx;
    ctx.program = win ? Program::Liturden : Program::Liturdos;
    ctx.catholicMode = catholicMode;
    ctx.lookup = &lookup;

    const Days days{o.from, o.days};
    Output output(out);
    const CodePage cp = win ? CodePage::Cp1250 : CodePage::Cp852;
    ShownCelebrations shown(o.calendar, catholicMode);
    if (ics) {
        if (!PrintIcs(output, days, ctx, o.markedOnly, clock.utcSeconds(), o.calendar, shown))
            return Fail(err, o.days == 0 ? "žádný den k zápisu (--days 0): prázdný kalendář se nezapisuje"
                                         : "v období není žádný označený den (--marked-only): "
                                           "prázdný kalendář se nezapisuje");
    } else if (o.format == Format::Json) {
        PrintJson(output, days, ctx, cp, shown);
    } else if (o.format == Format::Csv) {
        PrintCsv(output, days, ctx, cp, shown);
    } else if (win) {
        PrintWinRows(output, days, ctx);
    } else {
        PrintDosRows(output, days, ctx);
    }
    if (!output.finish()) return Fail(err, std::string("zápis výstupu selhal: ") + std::strerror(errno));
    return 0;
}

}  // namespace

std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::size_t i = 0;
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        o.help = true;
        return o;
    }
    if (!args.empty() && args[0] == "--version") {
        o.version = true;
        return o;
    }
    if (args.empty() || (args[0] != "rows" && args[0] != "ics")) {
        error = args.empty() ? "chybí příkaz „rows“ nebo „ics“" : "neznámý příkaz „" + args[0] + "“ (rows nebo ics)";
        return std::nullopt;
    }
    o.command = args[0] == "ics" ? Command::Ics : Command::Rows;
    const bool ics = o.command == Command::Ics;
    for (i = 1; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        auto takeValue = [&]() -> std::optional<std::string> {
            if (value) return value;
            if (i + 1 < args.size()) return args[++i];
            error = "volba " + name + " potřebuje hodnotu";
            return std::nullopt;
        };
        auto onlyFor = [&](const char* command) {
            error = "volba " + name + " patří jen k příkazu " + command;
            return std::nullopt;
        };
        if (name == "--help" || name == "-h") {
            o.help = true;
            return o;
        } else if (name == "--non-catholic" && !value) {
            o.nonCatholic = true;
        } else if (name == "--marked-only" && !value) {
            if (!ics) return onlyFor("ics");
            o.markedOnly = true;
        } else if (name == "--from") {
            const auto v = takeValue();
            if (!v) return std::nullopt;
            if (!ParseDate(*v, o.from)) {
                error = "chybné datum „" + *v + "“ (čekám RRRR-MM-DD, roky 0000 až 9999)";
                return std::nullopt;
            }
            o.fromGiven = true;
        } else if (name == "--days") {
            const auto v = takeValue();
            if (!v) return std::nullopt;
            const std::optional<std::int32_t> n =
                v->empty() || (*v)[0] == ' ' || (*v)[0] == '$' ? std::nullopt : ParseInteger(*v);
            if (!n || *n < 0) {
                error = "chybný počet dní „" + *v + "“";
                return std::nullopt;
            }
            o.days = *n;
        } else if (name == "--style") {
            if (ics) return onlyFor("rows");
            const auto v = takeValue();
            if (!v) return std::nullopt;
            if (*v == "win") o.style = Style::Win;
            else if (*v == "dos") o.style = Style::Dos;
            else {
                error = "neznámý styl „" + *v + "“ (win nebo dos)";
                return std::nullopt;
            }
        } else if (name == "--format") {
            if (ics) return onlyFor("rows");
            const auto v = takeValue();
            if (!v) return std::nullopt;
            if (*v == "text") o.format = Format::Text;
            else if (*v == "csv") o.format = Format::Csv;
            else if (*v == "json") o.format = Format::Json;
            else {
                error = "neznámý formát „" + *v + "“ (text, csv nebo json)";
                return std::nullopt;
            }
        } else if (name == "--calendar") {
            const auto v = takeValue();
            if (!v) return std::nullopt;
            const std::optional<CalendarLayer> layer = LayerByName(*v);
            if (!layer) {
                error = "neznámý kalendář „" + *v + "“ (" + LayerNames() + ")";
                return std::nullopt;
            }
            o.calendar = *layer;
        } else if (name == "--dir") {
            const auto v = takeValue();
            if (!v) return std::nullopt;
            o.dir = *v;
            o.dirGiven = true;
        } else {
            error = "neznámá volba „" + args[i] + "“";
            return std::nullopt;
        }
    }
    // The terminal program has no such switch: its rows would come out unchanged.
    if (o.nonCatholic && o.style == Style::Dos) {
        error = "volba --non-catholic nepatří ke stylu dos (terminálový program katolické svátky nevypíná)";
        return std::nullopt;
    }
    return o;
}

int Run(const std::vector<std::string>& args, const Clock& clock, std::FILE* out, std::FILE* err,
        const std::filesystem::path& defaultDir) {
    // The last line of defence: no failure may end the program without a
    // message (std::terminate would abort it). No allocation on these paths.
    try {
        return RunUnguarded(args, clock, out, err, defaultDir);
    } catch (const std::bad_alloc&) {
        std::fputs("liturgy: nedostatek paměti\n", err);
    } catch (const std::exception& e) {
        std::fputs("liturgy: neočekávaná chyba (", err);
        std::fputs(e.what(), err);
        std::fputs(")\n", err);
    } catch (...) {
        std::fputs("liturgy: neočekávaná chyba\n", err);
    }
    return 2;
}

}  // namespace kal::printer

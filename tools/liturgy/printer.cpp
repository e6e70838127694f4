#include "tools/liturgy/printer.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "data/comment_store.h"
#include "data/data_files.h"
#include "data/feast_list.h"
#include "codepage/text_encoding.h"
#include "dos/day_row_layout.h"
#include "engine/day_name.h"
#include "engine/day_row.h"
#include "engine/liturgical_day.h"
#include "tools/liturgy/formats.h"
#include "data/store_lookup.h"
#include "kal_version.h"

namespace kal::printer {

const char* const kUsage =
    "Použití: liturgy rows [--from RRRR-MM-DD] [--days N] [--style win|dos]\n"
    "                      [--non-catholic] [--dir ADRESÁŘ] [--format text|csv|json]\n"
    "         liturgy ics [--from RRRR-MM-DD] [--days N] [--dir ADRESÁŘ]\n"
    "                     [--non-catholic] [--marked-only]\n"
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
    "ics vypíše dny jako kalendář iCalendar (RFC 5545) pro kalendářové programy,\n"
    "  jednu celodenní událost na den, z dat jako rows --style win.\n"
    "  --marked-only      jen neděle, pohyblivé svátky, vlastní svátky a dny s poznámkou\n"
    "Soubory jen čte; chybějící soubor je prázdný seznam.\n";

namespace {

constexpr const char* kVersion = "liturgy " KAL_VERSION "\n";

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

// The output, written in large blocks; a failed write is remembered.
class Output {
public:
    explicit Output(std::FILE* f) : f_(f), buf_(kBlock + kSlack) {}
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
    void flush() {
        if (used_ != 0 && !failed_ && std::fwrite(buf_.data(), 1, used_, f_) != used_) failed_ = true;
        used_ = 0;
    }
    bool finish() {
        flush();
        return std::fflush(f_) == 0 && !failed_;
    }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    static constexpr std::size_t kSlack = 4096;
    std::FILE* f_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
    bool failed_ = false;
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
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(d.year), static_cast<int>(d.month),
                  static_cast<int>(d.day));
    out += buf;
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
    if (present) out += std::to_string(value);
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

// One object of rows --format json. The comment is the stored text (its
// control bytes escaped), not the picture the rows show for them.
void AppendJsonDay(std::string& out, const LiturgicalDay& ld, const DayRecord& rec, CodePage cp,
                   std::string& scratch) {
    out += "{\"date\":\"";
    AppendIsoDate(out, ld.dayNumber);
    out += "\",\"dayNumber\":";
    out += std::to_string(ld.dayNumber);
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

struct IcsScratch {
    std::string feast, comment, summary, description, line;
};

// One all-day VEVENT of the day as ComputeShownDay leaves it; the name
// without catholicMode only from what the rows show then.
void AppendIcsEvent(std::string& out, const LiturgicalDay& ld, const DayRecord& rec, bool catholicMode,
                    const std::string& stamp, IcsScratch& s) {
    s.feast.clear();
    AppendDisplayUtf8(CodePage::Cp1250, rec.fixedFeast, s.feast);
    s.comment.clear();
    AppendDisplayUtf8(CodePage::Cp852, rec.comment, s.comment);
    const std::string_view feast = TrimRight(s.feast);
    const std::string_view comment = TrimRight(s.comment);

    s.summary = DayName(ld, catholicMode);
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
    if (!feast.empty()) AppendLabelled(s.description, "Svátek", feast);
    if (!comment.empty()) AppendLabelled(s.description, "Poznámka", comment);

    out += "BEGIN:VEVENT\r\nUID:";
    AppendIcsDate(out, ld.date);
    out += "@liturgicky-kalendar\r\nDTSTAMP:";
    out += stamp;
    out += "\r\nDTSTART;VALUE=DATE:";
    AppendIcsDate(out, ld.date);
    out += "\r\nDTEND;VALUE=DATE:";
    AppendIcsDate(out, DateOfDayNumber(ld.dayNumber + 1));
    out += "\r\n";
    AppendTextProperty(out, "SUMMARY", s.summary, s.line);
    AppendTextProperty(out, "DESCRIPTION", s.description, s.line);
    out += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
}

constexpr const char* kIcsHeader =
    "BEGIN:VCALENDAR\r\n"
    "VERSION:2.0\r\n"
    "PRODID:-//liturgicky-kalendar//liturgy " KAL_VERSION "//CS\r\n"
    "CALSCALE:GREGORIAN\r\n"
    "NAME:Liturgický kalendář\r\n"
    "X-WR-CALNAME:Liturgický kalendář\r\n";

// The days to print: one loop per output, each kept small so that the
// engine's day computation inlines into it.
struct Days {
    DayNumber from;
    std::int64_t count;
};

void PrintWinRows(Output& output, Days days, const DayContext& ctx) {
    DayRecord rec;
    DayRow row;
    for (std::int64_t k = 0; k < days.count; ++k) {
        ComposeDayRow(static_cast<DayNumber>(days.from + k), rec, row, ctx);
        char* p = output.reserve(3 * (row.rowText1.size() + row.rowText2.size() + row.rowText3.size()) + 8);
        p = EncodeDisplayUtf8(CodePage::Cp1250, row.rowText1, p);
        *p++ = ' ';
        p = EncodeDisplayUtf8(CodePage::Cp1250, row.rowText2, p);
        *p++ = ' ';
        p = EncodeDisplayUtf8(CodePage::Cp1250, row.rowText3, p);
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

void PrintCsv(Output& output, Days days, const DayContext& ctx, CodePage cp) {
    output.append("date,DayNumber,weekday,weekdayName,dateText,psalterWeek,sundayLabel,seasonCode,"
                  "movableFeast,fixedFeast,comment,weekdayCycle\r\n");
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
        line += std::to_string(n);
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
        line += "\r\n";
        output.append(line);
    }
}

void PrintJson(Output& output, Days days, const DayContext& ctx, CodePage cp) {
    DayRecord rec;
    LiturgicalDay ld{};
    std::string line;
    std::string scratch;
    for (std::int64_t k = 0; k < days.count; ++k) {
        ComputeShownDay(static_cast<DayNumber>(days.from + k), rec, ctx, ld);
        line.clear();
        AppendJsonDay(line, ld, rec, cp, scratch);
        output.append(line);
    }
}

// DTSTAMP: the time of this run, in UTC.
void PrintIcs(Output& output, Days days, const DayContext& ctx, bool markedOnly, std::int64_t runTime) {
    std::string stamp;
    AppendIcsUtcTime(stamp, runTime);
    output.append(kIcsHeader);
    DayRecord rec;
    LiturgicalDay ld{};
    std::string event;
    IcsScratch scratch;
    for (std::int64_t k = 0; k < days.count; ++k) {
        ComputeShownDay(static_cast<DayNumber>(days.from + k), rec, ctx, ld);
        if (markedOnly && ld.weekday != 7 && rec.movableFeast.empty() && rec.fixedFeast.empty() &&
            rec.comment.empty())
            continue;
        event.clear();
        AppendIcsEvent(event, ld, rec, ctx.catholicMode, stamp, scratch);
        output.append(event);
    }
    output.append("END:VCALENDAR\r\n");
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
    if (o.help) {
        std::fputs(kUsage, out);
        return std::fflush(out) == 0 ? 0 : 2;
    }
    if (o.version) {
        std::fputs(kVersion, out);
        return std::fflush(out) == 0 ? 0 : 2;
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
    if (ics) PrintIcs(output, days, ctx, o.markedOnly, clock.utcSeconds());
    else if (o.format == Format::Json) PrintJson(output, days, ctx, cp);
    else if (o.format == Format::Csv) PrintCsv(output, days, ctx, cp);
    else if (win) PrintWinRows(output, days, ctx);
    else PrintDosRows(output, days, ctx);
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

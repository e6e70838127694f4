#include "tools/liturgy/printer.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "data/comment_commands.h"
#include "data/comment_store.h"
#include "data/data_files.h"
#include "data/feast_list.h"
#include "data/text_encoding.h"
#include "dos/day_row_layout.h"
#include "engine/day_row.h"
#include "engine/liturgical_day.h"

namespace kal::printer {

const char* const kUsage =
    "Použití: liturgy rows [--from RRRR-MM-DD] [--days N] [--style win|dos]\n"
    "                      [--non-catholic] [--dir ADRESÁŘ] [--format text|csv]\n"
    "\n"
    "Vypíše liturgický kalendář po dnech, jeden řádek na den, v UTF-8.\n"
    "  --from RRRR-MM-DD  první den (výchozí: dnešek)\n"
    "  --days N           počet dní (výchozí: 15 pro win, 20 pro dos)\n"
    "  --style win        řádky jako export okenního programu (zapisy.dat, liturden.sva)\n"
    "  --style dos        78 sloupců řádku terminálového programu (zapisy.dat, svatky.dat)\n"
    "  --non-catholic     vypne katolické svátky, týden žaltáře a cyklus čtení (win)\n"
    "  --dir ADRESÁŘ      kde jsou datové soubory (výchozí: aktuální adresář)\n"
    "  --format csv       CSV podle RFC 4180 s hlavičkou místo textu\n"
    "Soubory jen čte; chybějící soubor je prázdný seznam.\n";

namespace {

constexpr const char* kVersion = "liturgy 1.0.0\n";

bool ParseDate(const std::string& s, DayNumber& out) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (s[i] < '0' || s[i] > '9') return false;
    const int y = std::stoi(s.substr(0, 4));
    const int m = std::stoi(s.substr(5, 2));
    const int d = std::stoi(s.substr(8, 2));
    if (m < 1 || m > 12 || d < 1) return false;
    static constexpr int kLength[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kLength[m] + (m == 2 && leap ? 1 : 0)) return false;
    out = DayNumberOfDate(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m), static_cast<std::int16_t>(y));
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
    if (args.empty() || args[0] != "rows") {
        error = args.empty() ? "chybí příkaz „rows“" : "neznámý příkaz „" + args[0] + "“";
        return std::nullopt;
    }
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
        if (name == "--help" || name == "-h") {
            o.help = true;
            return o;
        } else if (name == "--non-catholic" && !value) {
            o.nonCatholic = true;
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
            const auto v = takeValue();
            if (!v) return std::nullopt;
            if (*v == "win") o.style = Style::Win;
            else if (*v == "dos") o.style = Style::Dos;
            else {
                error = "neznámý styl „" + *v + "“ (win nebo dos)";
                return std::nullopt;
            }
        } else if (name == "--format") {
            const auto v = takeValue();
            if (!v) return std::nullopt;
            if (*v == "text") o.format = Format::Text;
            else if (*v == "csv") o.format = Format::Csv;
            else {
                error = "neznámý formát „" + *v + "“ (text nebo csv)";
                return std::nullopt;
            }
        } else if (name == "--dir") {
            const auto v = takeValue();
            if (!v) return std::nullopt;
            o.dir = *v;
        } else {
            error = "neznámá volba „" + args[i] + "“";
            return std::nullopt;
        }
    }
    return o;
}

int Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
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
    if (!o.fromGiven) {
        ReadToday();
        o.from = TodayDayNumber();
    }
    if (o.days < 0) o.days = o.style == Style::Win ? 15 : 20;
    const std::int64_t lastExact = DayNumberOfDate(31, 12, 9999);
    if (o.days > 0 && static_cast<std::int64_t>(o.from) + o.days - 1 > lastExact)
        return Fail(err, "poslední den by padl za 31. 12. 9999");

    std::error_code ec;
    if (!std::filesystem::is_directory(o.dir, ec))
        return Fail(err, "adresář „" + o.dir.string() + "“ neexistuje");

    const bool win = o.style == Style::Win;
    CommentStore comments(ResolveDataFile(o.dir, "zapisy.dat"));
    FeastList feasts(win ? FeastFileKind::Liturden : FeastFileKind::Liturdos);
    bool catholicMode = true;
    try {
        comments.loadComments(/*createIfMissing=*/false);
        const std::filesystem::path feastFile = ResolveDataFile(o.dir, win ? "liturden.sva" : "svatky.dat");
        if (feasts.loadFeasts(feastFile, catholicMode) == FeastList::LoadResult::TooMany)
            return Fail(err, win ? "moc svátků v liturden.sva" : "moc svatku.dat");
    } catch (const DataFileError& e) {
        return Fail(err, e.what());
    }
    if (o.nonCatholic) catholicMode = false;

    const StoreLookup lookup(comments, feasts);
    DayContext ctx;
    ctx.program = win ? Program::Liturden : Program::Liturdos;
    ctx.catholicMode = catholicMode;
    ctx.lookup = &lookup;

    const CodePage cp = win ? CodePage::Cp1250 : CodePage::Cp852;
    Output output(out);
    DayRecord rec;
    DayRow row;
    dos::DosRowLayout layout;
    std::string text;
    std::string line;
    std::string scratch;

    if (o.format == Format::Csv)
        output.append("date,DayNumber,weekday,weekdayName,dateText,psalterWeek,sundayLabel,seasonCode,"
                      "movableFeast,fixedFeast,comment\r\n");

    for (std::int64_t k = 0; k < o.days; ++k) {
        const DayNumber n = static_cast<DayNumber>(o.from + k);
        if (o.format == Format::Csv) {
            ComputeDayRecord(n, rec, ctx);
            line.clear();
            AppendIsoDate(line, n);
            line += ',';
            line += std::to_string(n);
            line += ',';
            line += static_cast<char>('0' + WeekdayOfDayNumber(n));
            for (const std::string* f : {&rec.weekdayName, &rec.dateText, &rec.psalterWeek, &rec.sundayLabel,
                                         &rec.seasonCode, &rec.movableFeast, &rec.fixedFeast}) {
                line += ',';
                AppendCsvText(line, cp, *f, scratch);
            }
            line += ',';
            AppendCsvText(line, CodePage::Cp852, rec.comment, scratch);
            line += "\r\n";
            output.append(line);
        } else if (win) {
            ComposeDayRow(n, rec, row, ctx);
            char* p = output.reserve(3 * (row.rowText1.size() + row.rowText2.size() + row.rowText3.size()) + 8);
            p = EncodeDisplayUtf8(cp, row.rowText1, p);
            *p++ = ' ';
            p = EncodeDisplayUtf8(cp, row.rowText2, p);
            *p++ = ' ';
            p = EncodeDisplayUtf8(cp, row.rowText3, p);
            *p++ = '\n';
            output.commit(p);
        } else {
            ComputeDayRecord(n, rec, ctx);
            dos::LayoutDosRow(rec, WeekdayOfDayNumber(n), /*highlighted=*/false, layout);
            dos::DosRowText(layout, text);
            char* p = output.reserve(3 * text.size() + 8);
            p = EncodeDisplayUtf8(cp, text, p);
            *p++ = '\n';
            output.commit(p);
        }
    }
    if (!output.finish()) return Fail(err, std::string("zápis výstupu selhal: ") + std::strerror(errno));
    return 0;
}

}  // namespace kal::printer

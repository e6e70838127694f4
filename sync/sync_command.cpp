/*
 * Runs one sync from the arguments to the exit code. Options are laid over the remembered
 * settings, the server address is checked before a password is looked for, and a lock in the data
 * folder is held while first the comments and then the days are synced through one CalDavClient.
 * Settings are saved last. Failures below arrive as exceptions, and RunCommand alone turns them
 * into a message and a code.
 */
#include "sync/sync_command.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <optional>

#include "sync/caldav.h"
#include "sync/comment_sync.h"
#include "sync/http.h"
#include "sync/settings.h"

namespace kal::sync {

const char* const kSyncUsage =
    "Použití: liturgy sync [--server URL --user JMÉNO] [--cacert SOUBOR] [--calendar KALENDÁŘ]\n"
    "                      [--dir ADRESÁŘ] [--timeout SEKUNDY]\n"
    "Poznámky oběma směry a liturgické dny jedním směrem s kalendáři na serveru CalDAV.\n"
    "  --server URL       adresa serveru (https://, http:// jen na tomto počítači)\n"
    "  --user JMÉNO       uživatel na serveru\n"
    "  --cacert SOUBOR    certifikační autorita serveru, nemá-li certifikát od známé\n"
    "  --calendar KALENDÁŘ  čí slavení dne posílat (jako u rows)\n"
    "  --dir ADRESÁŘ      kde je zapisy.dat (výchozí: tam, kde jej čte liturdos)\n"
    "  --timeout SEKUNDY  jak dlouho čekat na spojení a na odpověď, která vázne (výchozí: 20)\n"
    "Nastavení (bez hesla) se pamatuje, příště stačí „liturgy sync“.\n"
    "Heslo: klíčenka (secret-tool), ~/.netrc, nebo LITURGIE_SYNC_PASSWORD; viz liturgy(1).\n"
    "Návratový kód: 0 v souladu, 1 hotovo, ale něco čeká na příště, 2 volby, nastavení,\n"
    "heslo nebo místní soubory, 3 server nebo síť.\n";

namespace {

// Kinds not named here give 3, so a new kind counts as a server or network failure until it gets a
// case of its own.
int ExitFor(SyncErrorKind kind) {
    switch (kind) {
        case SyncErrorKind::Usage:
        case SyncErrorKind::Local: return 2;
        default: return 3;
    }
}

}  // namespace

int RunCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
               const std::filesystem::path& defaultDir, const ComposeDaysIn& composeDays, DayNumber today) {
    try {
        SyncSettings given;
        std::string timeout;
        // The first argument is passed over unread; options start at index 1.
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--help" || a == "-h") {
                std::fputs(kSyncUsage, out);
                return 0;
            }
            // Points at the string the option's value goes into, null for an unknown option. An
            // option given twice keeps its last value, since the second assignment overwrites the
            // first.
            std::string* target = a == "--server" ? &given.server : a == "--user" ? &given.user
                                  : a == "--cacert" ? &given.cacert : a == "--dir" ? &given.dir
                                  : a == "--calendar" ? &given.calendar : a == "--timeout" ? &timeout : nullptr;
            if (!target) {
                if (a == "--password")
                    throw SyncError(SyncErrorKind::Usage, "Heslo se na příkazové řádce nezadává (viděli by je ostatní); "
                                                          "viz liturgy(1), SYNCHRONIZACE.");
                throw SyncError(SyncErrorKind::Usage, "Neznámá volba „" + a + "“.\n" + kSyncUsage);
            }
            if (i + 1 >= args.size()) throw SyncError(SyncErrorKind::Usage, "Volbě " + a + " chybí hodnota.");
            *target = args[++i];
            // The text is parsed while the options are still being read, so a bad value stops the
            // run before any settings are loaded.
            if (target == &timeout) given.timeout = ParseTimeout(timeout, "Volba --timeout");
        }
        const std::optional<std::filesystem::path> file = SettingsFile();
        SyncSettings s;
        // With no settings path or nothing saved, s keeps its defaults, and the check for server
        // and user below then asks for both.
        if (file)
            if (std::optional<SyncSettings> saved = LoadSettings(*file)) s = *saved;
        // An empty string or a timeout of zero counts as not given, so the remembered value stays.
        // Giving an option again with the value already remembered still sets this and rewrites
        // the settings.
        bool changed = !given.server.empty() || !given.user.empty() || !given.cacert.empty() || !given.dir.empty() ||
                             !given.calendar.empty() || given.timeout > 0;
        if (!given.server.empty()) s.server = given.server;
        if (!given.user.empty()) s.user = given.user;
        // Made absolute before it is remembered, so that a later run from another working folder
        // finds the same certificate file.
        if (!given.cacert.empty()) s.cacert = std::filesystem::absolute(given.cacert).string();
        if (!given.calendar.empty()) s.calendar = given.calendar;
        if (given.timeout > 0) s.timeout = given.timeout;
        if (!given.dir.empty()) s.dir = std::filesystem::absolute(given.dir).string();
        if (s.server.empty() || s.user.empty())
            throw SyncError(SyncErrorKind::Usage, "Poprvé uveďte --server URL a --user JMÉNO.\n" + std::string(kSyncUsage));
        if (s.server.back() != '/') s.server += '/';
        // Before a password is looked for or anything sent.
        CheckAllowed(s.server);
        std::string source;
        const std::string password = FindPassword(s, source);
        HttpLimits limits;
        // Without a timeout from the options or the settings, the wait keeps the default of
        // HttpLimits.
        if (s.timeout > 0) limits.wait = std::chrono::seconds(s.timeout);
        HttpClient http(s.user, password, s.cacert.empty() ? std::nullopt : std::optional<std::string>(s.cacert),
                        limits);
        CalDavClient dav(http, s.server);
        // The folder of the first run is kept: the timer's runs start
        // elsewhere (systemd's in the home folder) and must sync the same file.
        if (s.dir.empty()) {
            std::filesystem::path used = std::filesystem::absolute(defaultDir).lexically_normal();
            // A default folder of "." started in /home/u normalizes to "/home/u/", which has no
            // filename, and parent_path drops the closing slash. The root "/" has no relative part
            // and is left as it is.
            if (!used.has_filename() && used.has_relative_path()) used = used.parent_path();
            s.dir = used.string();
            changed = true;
        }
        const std::filesystem::path dir = s.dir;
        // One run at a time per folder (the timer's and one by hand): the
        // state files are each run's own until it ends.
        const std::filesystem::path lockFile = dir / "synchronizace.zamek";
        // The file stays behind after the run; its presence means nothing, only the flock on it
        // does. O_NOFOLLOW makes the open fail if the name is a symbolic link, and O_CLOEXEC keeps
        // the descriptor, and with it the lock, out of programs started by this process.
        const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock < 0)
            throw SyncError(SyncErrorKind::Local, "Soubor " + lockFile.string() + " nelze otevřít.");
        // Closing the descriptor releases the lock. As a destructor it does so on the early return
        // and when a sync throws as well as at the normal end, so it must be declared before any
        // of them.
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{lock};
        // LOCK_NB returns at once instead of waiting for the other run to finish. Settings given
        // to this call are then not saved.
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            std::fputs("Synchronizace už běží; tato nic nedělá.\n", out);
            return 1;
        }
        CommentSync comments(dav, dir, out, static_cast<long long>(std::time(nullptr)));
        // If this throws, the days are not synced in this run, because control goes straight to
        // the handlers below.
        const SyncReport report = comments.run();
        std::fprintf(out, "Poznámky: odesláno %d, přijato %d, konfliktů %d, odloženo %d.\n", report.sent,
                     report.received, report.conflicts, report.postponed);
        DaySync daySync(dav, dir, out);
        // The lambda adds the folder and the calendar, so DaySync itself asks only for a first day
        // and a count. It refers to locals and is valid only while RunCommand is running.
        const DaysReport days = daySync.run(
            [&](DayNumber from, int count) { return composeDays(from, count, dir, s.calendar); }, today);
        std::fprintf(out, "Liturgické dny: odesláno %d, smazáno %d, beze změny %d, odloženo %d.\n", days.sent,
                     days.removed, days.unchanged, days.postponed);
        // Reached only when both syncs ended without an exception, so a mistyped server or user is
        // not remembered.
        if (changed && file) SaveSettings(*file, s);
        return report.conflicts || report.postponed || days.postponed ? 1 : 0;
    } catch (const SyncError& e) {
        // SyncError must be caught before std::exception, its base; in the other order a network
        // failure would exit with 2 instead of 3. Errors of std::filesystem, such as from
        // absolute(), end in the last handler.
        std::fprintf(err, "liturgy sync: %s\n", e.what());
        return ExitFor(e.kind());
    } catch (const std::bad_alloc&) {
        std::fputs("liturgy sync: nedostatek paměti\n", err);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(err, "liturgy sync: %s\n", e.what());
        return 2;
    }
}

}  // namespace kal::sync

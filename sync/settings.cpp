/*
 * Reads and writes the sync's settings as key=value lines and looks for the password in the
 * keyring, ~/.netrc and the environment, in that order. LoadSettings refuses keys it does not
 * know, so a key added to SaveSettings has to be added there too. FindPassword takes server and
 * user from the settings; SecretServicePassword and NetrcPassword return nothing when they have no
 * match, which sends it on to the next source. A DataFileError from reading or writing leaves as a
 * SyncError.
 */
#include "sync/settings.h"

#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "data/data_files.h"
#include "data/replace_file.h"
#include "sync/http.h"

namespace kal::sync {

namespace {

// Unset, empty and relative values all give an empty path, so a relative XDG_CONFIG_HOME falls
// back to HOME instead of depending on the working directory.
std::filesystem::path AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || v[0] != '/') return {};
    return v;
}

// A session bus named in the environment, or the one a desktop's user
// manager keeps in $XDG_RUNTIME_DIR. Without either libsecret would try to
// start a bus of its own, and a timer's run from outside a session has none.
bool SessionBusKnown() {
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus && bus[0]) return true;
    const std::filesystem::path runtime = AbsoluteEnv("XDG_RUNTIME_DIR");
    struct stat st {};
    return !runtime.empty() && ::stat((runtime / "bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// The address as settings keep it (with the final slash) and as typed
// (without): `secret-tool store` takes either.
std::optional<std::string> SecretServicePassword(const SyncSettings& s) {
    if (!SessionBusKnown()) return std::nullopt;
    // DONT_MATCH_NAME makes the lookup go by attributes alone, so an item stored under another
    // schema name is found too. The null name ends the attribute list.
    static const SecretSchema schema = {
        "org.freedesktop.Secret.Generic", SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::vector<std::string> servers{s.server};
    if (!s.server.empty() && s.server.back() == '/') servers.push_back(s.server.substr(0, s.server.size() - 1));
    for (const std::string& server : servers) {
        GError* error = nullptr;
        // The name and value pairs are untyped variadic arguments closed by a null, so each must
        // be a C string. A null result without an error means that no item matched.
        gchar* found = secret_password_lookup_sync(&schema, nullptr, &error, "service", "liturgicky-kalendar", "server",
                                                   server.c_str(), "user", s.user.c_str(), nullptr);
        if (error) {
            // No keyring on the bus, or a locked one no one unlocked: the other sources.
            g_error_free(error);
            // An error ends the search without trying the other spelling of the address.
            return std::nullopt;
        }
        // An item with an empty password still counts as found, unlike in the other two sources.
        if (found) {
            std::string out = found;
            secret_password_free(found);
            return out;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> SettingsFile() {
    std::filesystem::path base = AbsoluteEnv("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::filesystem::path home = AbsoluteEnv("HOME");
        if (home.empty()) return std::nullopt;
        base = home / ".config";
    }
    return base / "liturgicky-kalendar" / "synchronizace.conf";
}

std::optional<SyncSettings> LoadSettings(const std::filesystem::path& file) {
    std::string text;
    try {
        if (!ReadWholeFile(file, text)) return std::nullopt;
    } catch (const DataFileError& e) {
        throw SyncError(SyncErrorKind::Usage, FileErrorMessage(e.facts()));
    }
    SyncSettings s;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // A line of blanks is not skipped; it fails below for want of an equals sign.
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            throw SyncError(SyncErrorKind::Usage, "Nastavení " + file.string() + ": řádek „" + line + "“ nemá tvar klíč=hodnota.");
        // The first equals sign splits the line, so a value may contain more of them. Nothing is
        // trimmed: "timeout = 30" has the key "timeout " with a blank and is refused as unknown. A
        // repeated key takes its last value.
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "server") s.server = value;
        else if (key == "user") s.user = value;
        else if (key == "cacert") s.cacert = value;
        else if (key == "dir") s.dir = value;
        else if (key == "calendar") s.calendar = value;
        else if (key == "timeout") s.timeout = ParseTimeout(value, "Nastavení " + file.string() + ": timeout");
        else if (key == "password")
            throw SyncError(SyncErrorKind::Usage, "Nastavení " + file.string() +
                                                      ": heslo do souboru nepatří; uložte je do klíčenky nebo do ~/.netrc.");
        else throw SyncError(SyncErrorKind::Usage, "Nastavení " + file.string() + ": neznámý klíč „" + key + "“.");
    }
    return s;
}

void SaveSettings(const std::filesystem::path& file, const SyncSettings& s) {
    // Server and user are written even when empty; the others only when set, since a key left out
    // loads back as its default, empty or 0.
    std::string text = "# liturgy sync: nastavení (heslo sem nepatří)\nserver=" + s.server + "\nuser=" + s.user + "\n";
    if (!s.cacert.empty()) text += "cacert=" + s.cacert + "\n";
    if (!s.dir.empty()) text += "dir=" + s.dir + "\n";
    if (!s.calendar.empty()) text += "calendar=" + s.calendar + "\n";
    if (s.timeout > 0) text += "timeout=" + std::to_string(s.timeout) + "\n";
    try {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        ReplaceFile(file, text);
    } catch (const DataFileError& e) {
        throw SyncError(SyncErrorKind::Local, FileErrorMessage(e.facts()));
    }
}

int ParseTimeout(const std::string& text, const std::string& where) {
    int value = 0;
    // Four characters at most, leading zeros included: 0020 gives 20, but 00020 is refused. Signs
    // and blanks fail the digit test below.
    bool digits = !text.empty() && text.size() <= 4;
    for (char c : text) {
        if (c < '0' || c > '9') digits = false;
        else value = value * 10 + (c - '0');
    }
    if (!digits || value < 1 || value > kMaxTimeoutSeconds)
        throw SyncError(SyncErrorKind::Usage, where + " „" + text + "“: čekejte celý počet sekund od 1 do " +
                                                  std::to_string(kMaxTimeoutSeconds) + ".");
    return value;
}

std::optional<std::string> NetrcPassword(const std::string& text, const std::string& host, const std::string& user) {
    // Tokens apart by blanks; a quoted one may hold blanks and \" \\ \n \r \t, as curl reads them.
    std::vector<std::string> words;
    for (std::size_t i = 0; i < text.size();) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::string w;
        // A quote opens a quoted word only at its start; later in an unquoted word it is an
        // ordinary character.
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    const char e = text[++i];
                    w += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                } else {
                    w += text[i];
                }
            }
            // Steps over the closing quote. If there was none, i is now past the end of the text,
            // which ends the outer loop.
            ++i;
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) w += text[i++];
        }
        words.push_back(std::move(w));
    }
    bool inMachine = false, isDefault = false;
    std::string login, password;
    std::optional<std::string> fallback;
    // Judges the entry read so far, and only once it is complete, because login and password may
    // come in either order. An entry without a login serves any user; one without a password never
    // matches.
    auto close = [&]() -> std::optional<std::string> {
        if (inMachine && (login.empty() || login == user) && !password.empty()) return password;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "machine" || w == "default") {
            // Must run before isDefault changes, which still describes the entry being closed. A
            // machine's match is final, a default's is only kept: for host h, "default password x
            // machine h password y" gives y.
            if (auto p = close()) {
                if (!isDefault) return p;
                fallback = p;
            }
            isDefault = w == "default";
            inMachine = isDefault || (i + 1 < words.size() && words[i + 1] == host);
            // Skips the machine's name, so that a host called login or default is not read as a
            // keyword.
            if (!isDefault) ++i;
            login.clear();
            password.clear();
        } else if (w == "login" && i + 1 < words.size()) {
            login = words[++i];
        } else if (w == "password" && i + 1 < words.size()) {
            password = words[++i];
        } else if (w == "macdef") {
            break;  // a macro runs to a blank line; nothing the sync needs follows in practice
        }
    }
    // No further keyword closes the last entry, so it is judged here by the same rule.
    if (auto p = close(); p && !isDefault) return p;
    else if (p) fallback = p;
    return fallback;
}

// source is written only together with a returned password; when this throws, it keeps the
// caller's value.
std::string FindPassword(const SyncSettings& s, std::string& source) {
    if (std::optional<std::string> p = SecretServicePassword(s)) {
        source = "klíčenka";
        return *p;
    }
    const std::filesystem::path home = AbsoluteEnv("HOME");
    if (!home.empty()) {
        const std::filesystem::path netrc = home / ".netrc";
        struct stat st {};
        if (::stat(netrc.c_str(), &st) == 0) {
            // Mode 0644 & 077 leaves 044, so the file is refused; 0600 leaves 0. The refusal ends
            // the search even if the environment variable is set.
            if ((st.st_mode & 077) != 0 || st.st_uid != ::geteuid())
                throw SyncError(SyncErrorKind::Usage, netrc.string() +
                                                          " smí číst i jiní než vlastník; heslo z něj se nepoužije "
                                                          "(napravte: chmod 600 " + netrc.string() + ").");
            std::string text;
            try {
                ReadWholeFile(netrc, text);
            } catch (const DataFileError& e) {
                throw SyncError(SyncErrorKind::Usage, FileErrorMessage(e.facts()));
            }
            // Only the host is compared: the port and path of the server address do not choose
            // between entries.
            if (auto p = NetrcPassword(text, OriginOf(s.server).host, s.user)) {
                source = "~/.netrc";
                return *p;
            }
        }
    }
    // An empty variable counts as unset. Its password is used for whatever server and user the
    // settings name.
    if (const char* p = std::getenv("LITURGIE_SYNC_PASSWORD"); p && p[0]) {
        source = "LITURGIE_SYNC_PASSWORD";
        return p;
    }
    throw SyncError(SyncErrorKind::Usage,
                    "Heslo pro „" + s.user + "“ není nikde uloženo. Uložte je do klíčenky "
                    "(secret-tool store --label='Liturgický kalendář' service liturgicky-kalendar server " + s.server +
                    " user " + s.user + "), do ~/.netrc, nebo pro skripty do proměnné LITURGIE_SYNC_PASSWORD.");
}

}  // namespace kal::sync

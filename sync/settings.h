#pragma once
// What `liturgy sync` remembers between runs (never the password) and where
// the password comes from.
#include <filesystem>
#include <optional>
#include <string>

namespace kal::sync {

struct SyncSettings {
    std::string server, user;
    std::string cacert;  // empty: the system's certificates
    std::string dir;     // empty: the folder the printer uses
    std::string calendar;  // the printer's --calendar for the days; empty: its default
    int timeout = 0;       // seconds the server is waited for (HttpLimits::wait); 0: the default
    friend bool operator==(const SyncSettings&, const SyncSettings&) = default;
};

// $XDG_CONFIG_HOME/liturgicky-kalendar/synchronizace.conf (by default under ~/.config).
std::optional<std::filesystem::path> SettingsFile();
// Nothing when the file does not exist; throws SyncError (Usage) for one that does not read.
std::optional<SyncSettings> LoadSettings(const std::filesystem::path& file);
void SaveSettings(const std::filesystem::path& file, const SyncSettings& settings);

// The password, in this order: the Secret Service on the session bus
// (attributes service=liturgicky-kalendar, server=URL with or without the
// final slash, user=NAME, as `secret-tool store` takes them), ~/.netrc (only
// when no one but its owner may read it), $LITURGIE_SYNC_PASSWORD. Throws
// SyncError (Usage) naming the sources when none has it, or for a .netrc others may read.
std::string FindPassword(const SyncSettings& settings, std::string& source);

// The password for host and user in netrc text, as curl reads it.
// Seconds for --timeout or timeout=: a whole number 1..kMaxTimeoutSeconds;
// throws SyncError (Usage) for anything else.
int ParseTimeout(const std::string& text, const std::string& where);

std::optional<std::string> NetrcPassword(const std::string& text, const std::string& host, const std::string& user);

}  // namespace kal::sync

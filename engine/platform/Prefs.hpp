// Persistent integer settings ("Mute"), kept in "settings.json" in the
// storage folder. Every SetInt is written through at once (atomically), so
// a setting survives a crash or a kill right after it changed. A missing or
// unreadable file reads as no settings (logged), never as a failure.
#pragma once

#include <string>
#include <string_view>

namespace fp {

class Prefs {
public:
    static int GetInt(std::string_view key, int fallback = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Drops what is cached; the next read loads the file again (a restart).
    static void Reload();
    static constexpr const char* kFileName = "settings.json";
};

}  // namespace fp

/*
 * Keeps integer settings in one map for the whole process, loaded on first use. Every access goes
 * through Values, which loads again when the storage folder has changed; a change is then followed
 * by Save, which rewrites the whole file.
 */
#include "engine/platform/Prefs.hpp"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"

namespace fp {

namespace {
struct Cache {
    // Empty before the first load and after Reload, which forces the next access to read the file.
    std::optional<std::filesystem::path> file;  // the file the values came from
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, int, std::less<>> values;
};
Cache& GetCache() {
    static Cache c;
    return c;
}

std::map<std::string, int, std::less<>>& Values() {
    Cache& c = GetCache();
    const auto file = Paths::StorageFolder() / Prefs::kFileName;
    if (c.file == file) return c.values;
    // Noted before reading, so a missing or broken file is tried, and logged, once rather than on
    // every access.
    c.file = file;
    c.values.clear();
    std::ifstream in(file);
    if (!in) return c.values;
    try {
        const auto j = nlohmann::json::parse(in);
        for (const auto& [k, v] : j.items()) {
            if (v.is_number_integer()) c.values[k] = v.get<int>();
        }
    } catch (const std::exception& e) {
        Log::Error("settings file {} unreadable, using defaults: {}", file.string(), e.what());
    }
    return c.values;
}

void Save() {
    nlohmann::json j = nlohmann::json::object();
    // Values also sets the cache's file, which the write below dereferences.
    for (const auto& [k, v] : Values()) j[k] = v;
    std::string error;
    if (!WriteFileAtomically(*GetCache().file, j.dump(2) + "\n", &error)) {
        Log::Error("settings not saved: {}", error);
    }
}
}  // namespace

int Prefs::GetInt(std::string_view key, int fallback) {
    auto& v = Values();
    auto it = v.find(key);
    return it == v.end() ? fallback : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
    Values()[std::string(key)] = value;
    Save();
}

bool Prefs::HasKey(std::string_view key) {
    auto& v = Values();
    return v.find(key) != v.end();
}

void Prefs::DeleteKey(std::string_view key) {
    auto& v = Values();
    auto it = v.find(key);
    // An absent key leaves the file untouched.
    if (it == v.end()) return;
    v.erase(it);
    Save();
}

void Prefs::Reload() {
    GetCache().file.reset();
}

}  // namespace fp

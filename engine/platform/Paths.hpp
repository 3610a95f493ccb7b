// The three folders the game works in.
//   storage folder: writable; the player's files ("data.sqlite", settings).
//     FROGPET_STORAGE, else $XDG_DATA_HOME/frogpet, else ~/.local/share/frogpet.
//   package folder: read-only; holds "assets/" as the installed package does.
//     FROGPET_PACKAGE, else the program's default (the executable finds its
//     own beside itself, see BesideExecutable), else "package" in the
//     working folder.
//   cache folder: writable, disposable; what the game can make again
//     (rasterised pictures). FROGPET_CACHE, else $XDG_CACHE_HOME/frogpet,
//     else ~/.cache/frogpet. Not created here: its writer makes it.
// Setters override each (tests, command-line flags). The storage folder is
// created on first use.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

class Paths {
public:
    static std::filesystem::path StorageFolder();
    static std::filesystem::path PackageFolder();
    static void SetStorageFolder(std::filesystem::path folder);
    static void SetPackageFolder(std::filesystem::path folder);
    static std::filesystem::path CacheFolder();
    static void SetCacheFolder(std::filesystem::path folder);
    // The package folder used when neither an override nor FROGPET_PACKAGE
    // names one. Kept by Reset: it says where this program's package lies.
    static void SetDefaultPackageFolder(std::filesystem::path folder);
    // Forget the overrides: back to the environment and defaults.
    static void Reset();

    // The folder of the running executable (resolved links), none when the
    // system does not say.
    static std::optional<std::filesystem::path> ExecutableFolder();
    // The first of `relatives`, each joined to the executable's folder, that
    // holds `marker`; else the first of them; none without an executable
    // folder or candidates. Lets an installed tree be moved as a whole.
    static std::optional<std::filesystem::path> BesideExecutable(
        std::initializer_list<std::filesystem::path> relatives, const std::filesystem::path& marker);

    // A relative path of plain names ("assets/excel.sqlite") joined to
    // `base`; none for an empty path, an absolute one, a ".." part, a NUL or
    // a backslash, or one whose real location leaves `base` through a link.
    // The real location of each base, and of each path accepted under it,
    // is looked up once per process: a link changed afterwards is not seen
    // (the package is not rewritten while the game runs). Any thread.
    static std::optional<std::filesystem::path> Confine(const std::filesystem::path& base,
                                                        std::string_view relative);
};

// Reads files inside the application package.
class PackageReader {
public:
    // The whole file, or none (missing, unreadable, or the path refused).
    static std::optional<std::string> Read(std::string_view relativePath);
};

// Writes a file so that readers see the old bytes or the new, never a part:
// a temporary file beside it, flushed to disk, then renamed over it.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

}  // namespace fp

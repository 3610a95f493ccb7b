/*
 * Picks the game's folders, checks relative paths against a base folder, and reads and writes
 * whole files. Each folder is worked out anew on every call from its override, then the
 * environment, then a fallback, so a setter takes effect at once. PackageReader passes every name
 * through Confine before opening it, and Confine remembers what it accepted in a memo shared by
 * all threads.
 */
#include "engine/platform/Paths.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "engine/platform/Log.hpp"

namespace fp {

namespace fs = std::filesystem;

namespace {
// An empty optional means no override. As a function's static it is built on first use, whatever
// the order in which other files' globals start up.
std::optional<fs::path>& StorageOverride() {
    static std::optional<fs::path> p;
    return p;
}
std::optional<fs::path>& PackageOverride() {
    static std::optional<fs::path> p;
    return p;
}
std::optional<fs::path>& CacheOverride() {
    static std::optional<fs::path> p;
    return p;
}
fs::path& PackageDefault() {
    static fs::path p = "package";
    return p;
}
// A variable set to nothing counts as unset: with XDG_DATA_HOME="" the storage folder falls
// through to HOME.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}
}  // namespace

fs::path Paths::StorageFolder() {
    fs::path folder;
    if (StorageOverride()) {
        folder = *StorageOverride();
    } else if (const char* e = Env("FROGPET_STORAGE")) {
        folder = e;
    } else if (const char* x = Env("XDG_DATA_HOME")) {
        folder = fs::path(x) / "frogpet";
    } else if (const char* h = Env("HOME")) {
        folder = fs::path(h) / ".local" / "share" / "frogpet";
    } else {
        folder = fs::temp_directory_path() / "frogpet";
    }
    std::error_code ec;
    // An existing folder is no error here. A failed creation does not throw either, and the path
    // is returned all the same, so the failure shows up only when a file in it is used.
    fs::create_directories(folder, ec);
    return folder;
}

fs::path Paths::PackageFolder() {
    if (PackageOverride()) return *PackageOverride();
    if (const char* e = Env("FROGPET_PACKAGE")) return e;
    return PackageDefault();
}

void Paths::SetDefaultPackageFolder(fs::path folder) {
    PackageDefault() = std::move(folder);
}

std::optional<fs::path> Paths::ExecutableFolder() {
    std::error_code ec;
    // The kernel keeps this link to the running binary, so the answer depends neither on the
    // working folder nor on how the program was started.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty() || !self.has_parent_path()) return std::nullopt;
    return self.parent_path();
}

std::optional<fs::path> Paths::BesideExecutable(std::initializer_list<fs::path> relatives,
                                                const fs::path& marker) {
    const auto folder = ExecutableFolder();
    if (!folder || relatives.size() == 0) return std::nullopt;
    for (const auto& relative : relatives) {
        // Normalising folds ".." by text alone: "/opt/game/bin" with "../share" gives
        // "/opt/game/share".
        const fs::path candidate = (*folder / relative).lexically_normal();
        std::error_code ec;
        if (fs::exists(candidate / marker, ec)) return candidate;
    }
    return (*folder / *relatives.begin()).lexically_normal();
}

fs::path Paths::CacheFolder() {
    if (CacheOverride()) return *CacheOverride();
    if (const char* e = Env("FROGPET_CACHE")) return e;
    if (const char* x = Env("XDG_CACHE_HOME")) return fs::path(x) / "frogpet";
    if (const char* h = Env("HOME")) return fs::path(h) / ".cache" / "frogpet";
    return fs::temp_directory_path() / "frogpet-cache";
}

void Paths::SetStorageFolder(fs::path folder) {
    StorageOverride() = std::move(folder);
}
void Paths::SetPackageFolder(fs::path folder) {
    PackageOverride() = std::move(folder);
}
void Paths::SetCacheFolder(fs::path folder) {
    CacheOverride() = std::move(folder);
}
void Paths::Reset() {
    StorageOverride().reset();
    CacheOverride().reset();
    PackageOverride().reset();
}

namespace {

// What Confine has found: the real location of each base, and the paths it
// accepted under it, so that each is resolved through the file system
// once. The package is not rewritten while the game runs. Lookups come from
// any thread (the package reader too).
struct ConfineMemo {
    static constexpr size_t kMaxAccepted = 4096;  // distinct asset paths are a few hundred
    std::mutex lock;
    std::unordered_map<std::string, fs::path> realBases;
    // Neither part can hold a NUL, so the separator keeps pairs distinct: "/ab" with "c" and "/a"
    // with "bc" would otherwise share one key.
    std::unordered_set<std::string> accepted;  // base + '\0' + relative
};

ConfineMemo& Memo() {
    static ConfineMemo memo;
    return memo;
}

}  // namespace

std::optional<fs::path> Paths::Confine(const fs::path& base, std::string_view relative) {
    // The empty test must come first, as front() needs a character. An absolute path would replace
    // the base in the join below, and a NUL would end the name early in a system call.
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string_view::npos ||
        relative.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    fs::path rel(relative);
    for (const auto& part : rel) {
        // Whole parts are compared, so "a..b" passes and "a/../b" is refused.
        if (part == "..") return std::nullopt;
    }
    fs::path joined = base / rel;
    ConfineMemo& memo = Memo();
    std::string key = base.native();
    key += '\0';
    key += relative;
    fs::path realBase;
    {
        // The lock is not held while the file system is asked, so slow lookups don't block other
        // threads. Two threads may then resolve the same path, which is harmless: both insertions
        // ignore a duplicate.
        const std::lock_guard<std::mutex> hold(memo.lock);
        if (memo.accepted.count(key) != 0) return joined;
        if (auto it = memo.realBases.find(base.native()); it != memo.realBases.end()) realBase = it->second;
    }
    std::error_code ec;
    // A link inside the folder must not lead out of it.
    if (realBase.empty()) {
        realBase = fs::weakly_canonical(base, ec);
        if (ec) return joined;
        const std::lock_guard<std::mutex> hold(memo.lock);
        memo.realBases.emplace(base.native(), realBase);
    }
    // The weak form resolves links in the part of the path that exists and keeps the rest, so a
    // file that is not there yet can be checked too.
    const fs::path realJoined = fs::weakly_canonical(joined, ec);
    if (ec) return joined;
    auto b = realBase.begin();
    auto j = realJoined.begin();
    // Going part by part keeps a sibling out: "/data/pkg2/x" begins with the text "/data/pkg", but
    // "pkg2" differs from "pkg".
    for (; b != realBase.end(); ++b, ++j) {
        if (j == realJoined.end() || *b != *j) return std::nullopt;
    }
    const std::lock_guard<std::mutex> hold(memo.lock);
    // Emptying the full set costs only fresh lookups later. Refused paths are not stored, so they
    // are checked again each time.
    if (memo.accepted.size() >= ConfineMemo::kMaxAccepted) memo.accepted.clear();
    memo.accepted.insert(std::move(key));
    return joined;
}

std::optional<std::string> PackageReader::Read(std::string_view relativePath) {
    const auto path = Paths::Confine(Paths::PackageFolder(), relativePath);
    if (!path) {
        Log::Error("package path refused: {}", std::string(relativePath));
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file sets the fail bit on bytes, not on in, so it gives an empty string rather than
    // none.
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string* error) {
    // The temporary file must lie in the target's folder, because a rename replaces a file
    // atomically only within one file system. The process id keeps two processes from sharing it.
    const fs::path temp = path.string() + ".tmp" + std::to_string(::getpid());
    // Every failure ends here: the temporary file is removed, and the target still has its old
    // bytes.
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temp.string());
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            ::close(fd);
            return fail("cannot write " + temp.string());
        }
        // A write may take fewer bytes than asked. If 4096 of 10000 go out, the next round starts
        // at 4096 with 5904 left.
        written += static_cast<size_t>(n);
    }
    // The bytes must reach the disk before the rename; otherwise a power cut could leave the new
    // name on incomplete data.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush " + temp.string());
    }
    ::close(fd);
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) return fail("cannot rename over " + path.string() + ": " + ec.message());
    // The rename itself lasts once the folder is flushed too.
    const int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure to flush the folder is not reported, as the new file is already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace fp

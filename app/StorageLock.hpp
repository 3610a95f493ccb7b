// One game per storage folder: a run holds an exclusive lock on the file
// "frogpet.lock" in its storage folder for its whole life, so two games
// (window, headless or a library host, in one process or two) never share a
// player file and lose each other's saves. The lock is the system's
// (flock), released by the system when the holder ends, killed or not; the
// file stays behind, holding the last holder's process id for the refusal
// line. Reading a player file (`frogpet status`) takes no lock.
//
//   StorageLock lock;
//   if (!lock.Acquire(folder)) { /* lock.Refusal() names the folder */ }
//
// A folder in which the lock file cannot be made (missing, read-only) is not
// locked: no game can save there either, and the data store says why.
#pragma once

#include <filesystem>
#include <string>

namespace fp {

class StorageLock {
public:
    static constexpr const char* kFileName = "frogpet.lock";

    StorageLock() = default;
    ~StorageLock();
    StorageLock(const StorageLock&) = delete;
    StorageLock& operator=(const StorageLock&) = delete;

    // True when this run may use the folder (locked, or not lockable at all);
    // false when another run holds it, with Refusal() set.
    bool Acquire(const std::filesystem::path& folder);
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::string& Refusal() const { return refusal_; }

private:
    int fd_ = -1;
    std::string refusal_;
};

}  // namespace fp

/*
 * Takes and gives back the folder's lock through one open descriptor: fd_ is 0 or more while the
 * lock is held. Acquire leaves it at -1 both when it refuses and when the lock file cannot be
 * opened, so a true result does not by itself mean Held.
 */
#include "app/StorageLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/platform/Log.hpp"

namespace fp {

StorageLock::~StorageLock() {
    Release();
}

bool StorageLock::Acquire(const std::filesystem::path& folder) {
    // A second open of the same file would conflict with a lock this object still holds, so that
    // one goes first.
    Release();
    refusal_.clear();
    const std::filesystem::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Info("the storage folder {0} cannot hold {1}: it is not locked", folder.string(), kFileName);
        return true;
    }
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        char holder[32] = {};
        const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
        std::string pid = n > 0 ? std::string(holder, static_cast<size_t>(n)) : std::string();
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        ::close(fd);
        refusal_ = "the storage folder " + folder.string() + " is in use by another running game" +
                   (pid.empty() ? std::string() : " (process " + pid + ")") +
                   ": this one does not start, so that neither loses the other's saves";
        return false;
    }
    // The holder's process id, for the line of a refused run.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or a shorter id would leave old digits behind: 678 written over 12345 would
    // be followed by a stray 5. Done only under the lock, so a refused run leaves the holder's id
    // alone.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
    return true;
}

void StorageLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor releases the lock
    fd_ = -1;
}

}  // namespace fp

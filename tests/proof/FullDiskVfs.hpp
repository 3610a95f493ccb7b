// A SQLite file system over the real one whose disk can fill up. While a
// limit is set, files may grow by that many bytes in all; a write that
// would grow them further writes what still fits and fails with
// SQLITE_FULL, as a write(2) on a full device does. Writes inside a file's
// present size always succeed (the blocks are already allocated), so a
// journal that is reused from its start keeps working. Without a limit it
// only counts what is written and flushed.
//
// The constructor makes it the default file system for every database
// opened afterwards (the game's connections included); the destructor puts
// the previous default back. Close every connection opened through it
// before it goes. One at a time; main thread only.
#pragma once

#include <cstdint>
#include <optional>

namespace fp::test {

class FullDiskVfs {
public:
    FullDiskVfs();
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // Bytes the files may still grow by; none: no limit.
    void SetFree(std::optional<int64_t> bytes);
    std::optional<int64_t> Free() const;
    // Writes refused (wholly or in part) since the start.
    int64_t RefusedWrites() const;
    // Writes and flushes asked of any file (database, journal) since the
    // start, refused ones included.
    int64_t Writes() const;
    int64_t Syncs() const;
};

}  // namespace fp::test

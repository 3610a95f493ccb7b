// Counts the flushes (and writes) SQLite asks of the disk: a file system
// over the real one, made the default for every database opened while it
// lives. Close every connection opened through it before it ends. One at a
// time; main thread only.
#pragma once

#include <cstdint>

namespace fp {

class SyncCount {
public:
    SyncCount();
    ~SyncCount();
    SyncCount(const SyncCount&) = delete;
    SyncCount& operator=(const SyncCount&) = delete;

    int64_t Syncs() const;
    int64_t Writes() const;
};

}  // namespace fp

/*
 * Registers a copy of SQLite's default VFS as the new default, with only the open call replaced. A
 * file opened through it carries a table of methods that pass each call on to the real file, and
 * the write and sync methods add to a counter first. The counters and both VFS pointers sit in one
 * global state, since SQLite's callbacks are plain functions; the constructor creates it and the
 * destructor frees it.
 */
#include "bench/soak/SyncCount.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace fp {

namespace {

struct ShimFile {
    // Must stay first: SQLite's sqlite3_file pointer is cast straight to ShimFile.
    sqlite3_file base;
    sqlite3_file* real;  // the real file's state, right behind this one
};

struct State {
    sqlite3_vfs* real = nullptr;
    // SQLite keeps a pointer to this struct while it is registered, so it needs a fixed address.
    sqlite3_vfs shim{};
    int64_t syncs = 0;
    int64_t writes = 0;
};

State* state = nullptr;

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real;
}

const sqlite3_io_methods kMethods = {
    3,
    [](sqlite3_file* f) {
        sqlite3_file* real = Real(f);
        const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
        f->pMethods = nullptr;
        return rc;
    },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), b, n, o);
    },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        // Counted before the call, so a failed write counts too, and one call is one write
        // whatever its size.
        ++state->writes;
        return Real(f)->pMethods->xWrite(Real(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
    [](sqlite3_file* f, int flags) {
        ++state->syncs;
        return Real(f)->pMethods->xSync(Real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
    [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); },
    [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); },
    [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), o, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 o, void* page) {
        return Real(f)->pMethods->xUnfetch(Real(f), o, page);
    },
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // The real VFS is passed, not the shim, and it fills in the state behind this one.
    const int rc = state->real->xOpen(state->real, name, shim->real, flags, outFlags);
    // SQLite calls xClose only when pMethods is set, also after a failed open.
    f->pMethods = shim->real->pMethods ? &kMethods : nullptr;
    return rc;
}

}  // namespace

SyncCount::SyncCount() {
    if (state) throw std::logic_error("one SyncCount at a time");
    sqlite3_initialize();
    state = new State;
    // Looked up before the shim is registered; afterwards this would find the shim, and opening
    // would call itself.
    state->real = sqlite3_vfs_find(nullptr);
    state->shim = *state->real;
    state->shim.zName = "frogpet-sync-count";
    // SQLite allocates this many bytes per file: with a 16-byte ShimFile and a real size of 120,
    // 136, the real state starting at byte 16.
    state->shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + state->real->szOsFile;
    state->shim.xOpen = Open;
    state->shim.pNext = nullptr;
    sqlite3_vfs_register(&state->shim, 1);
}

SyncCount::~SyncCount() {
    // Unregistered before the delete, because SQLite's list points into state.
    sqlite3_vfs_unregister(&state->shim);
    sqlite3_vfs_register(state->real, 1);
    delete state;
    state = nullptr;
}

// Runs from construction and is never reset; subtract two readings to measure one step.
int64_t SyncCount::Syncs() const {
    return state->syncs;
}

int64_t SyncCount::Writes() const {
    return state->writes;
}

}  // namespace fp

#include "tests/proof/FullDiskVfs.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace fp::test {

namespace {

// The open file: ours first, the real file's own state right behind it.
struct ShimFile {
    // Must stay the first member: SQLite hands over a sqlite3_file pointer, which is cast straight
    // to ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
};

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs shim{};
    // Bytes of growth left over all files together; empty means no limit, zero means no growth at
    // all.
    std::optional<int64_t> free;
    int64_t refused = 0;
    int64_t writes = 0;
    int64_t syncs = 0;
};

// Global because the file methods receive only the file, with no pointer to the FullDiskVfs
// object.
State* state = nullptr;

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real;
}

int Close(sqlite3_file* f) {
    sqlite3_file* real = Real(f);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = Real(f);
    // Counts attempts, so refused writes are included.
    ++state->writes;
    if (state->free) {
        sqlite3_int64 size = 0;
        const int rc = real->pMethods->xFileSize(real, &size);
        if (rc != SQLITE_OK) return rc;
        // Only bytes past the current end use up space. Rewriting inside the file has growth 0 and
        // succeeds even with nothing free.
        const int64_t growth = std::max<int64_t>(0, offset + amount - size);
        if (growth > *state->free) {
            // What fits goes to the device, the rest is refused.
            const int64_t fits = amount - (growth - *state->free);
            // With 1500 free, appending 4096 bytes at the end gives 4096 - (4096 - 1500) = 1500: a
            // torn write, then SQLITE_FULL. If a gap before the offset alone exceeds the budget,
            // this is negative and nothing is written.
            if (fits > 0) {
                real->pMethods->xWrite(real, buffer, static_cast<int>(fits), offset);
                *state->free -= std::max<int64_t>(0, offset + fits - size);
            }
            ++state->refused;
            return SQLITE_FULL;
        }
        *state->free -= growth;
    }
    return real->pMethods->xWrite(real, buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    // Shrinking a file gives nothing back to the budget.
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    ++state->syncs;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    // A size hint would let the real file grow past the limit unseen.
    if (op == SQLITE_FCNTL_SIZE_HINT && state->free) return SQLITE_OK;
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// Version 3 methods; opened files whose real methods are older are not
// expected (the unix file system gives version 3).
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    // The real file's state starts right after the shim, in the extra room the constructor asks
    // for through szOsFile.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    const int rc = state->real->xOpen(state->real, name, shim->real, flags, outFlags);
    // SQLite calls xClose only when pMethods is set, also after a failed open.
    f->pMethods = shim->real->pMethods ? &kMethods : nullptr;
    return rc;
}

}  // namespace

FullDiskVfs::FullDiskVfs() {
    if (state) throw std::logic_error("one FullDiskVfs at a time");
    sqlite3_initialize();
    state = new State;
    state->real = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's other functions, such as delete and access, so only opening is
    // intercepted.
    state->shim = *state->real;
    state->shim.zName = "frogpet-full-disk";
    state->shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + state->real->szOsFile;
    state->shim.xOpen = Open;
    state->shim.pNext = nullptr;
    // The 1 makes it the default, so code that names no VFS uses it unknowingly.
    sqlite3_vfs_register(&state->shim, 1);
}

FullDiskVfs::~FullDiskVfs() {
    sqlite3_vfs_unregister(&state->shim);
    // Makes the real VFS the default again for later connections.
    sqlite3_vfs_register(state->real, 1);
    delete state;
    state = nullptr;
}

void FullDiskVfs::SetFree(std::optional<int64_t> bytes) {
    state->free = bytes;
}

std::optional<int64_t> FullDiskVfs::Free() const {
    return state->free;
}

int64_t FullDiskVfs::RefusedWrites() const {
    return state->refused;
}

int64_t FullDiskVfs::Writes() const {
    return state->writes;
}

int64_t FullDiskVfs::Syncs() const {
    return state->syncs;
}

}  // namespace fp::test

/*
 * Wraps SQLite's default VFS so that a test can make a chosen disk operation fail. The constructor
 * fills in and registers a VFS whose pAppData leads back to the object. Open places a File header
 * before the real file and installs Methods, through which later calls find both the owner and the
 * real file. Write, Truncate and Sync first ask Strikes, which keeps one count for all files of
 * the object; the other calls are forwarded. The object must outlive every connection opened
 * through it, since the VFS and the open files point to it.
 */
#include "tests/platform/settings/FaultyVfs.h"

#include <stdexcept>

namespace settings_test {

// What SQLite allocates for a file opened through the faulty VFS: this, followed by the real file.
struct FaultyVfs::File {
    // This must stay the first member: SQLite sees only a sqlite3_file pointer, which the
    // functions below cast back to File.
    sqlite3_file base;
    FaultyVfs* owner;
    const char* role;
};

sqlite3_vfs* FaultyVfs::RealVfs(sqlite3_vfs* vfs) { return static_cast<FaultyVfs*>(vfs->pAppData)->real_; }

FaultyVfs& FaultyVfs::Of(sqlite3_file* file) { return *reinterpret_cast<File*>(file)->owner; }

sqlite3_file* FaultyVfs::Real(sqlite3_file* file) {
    // The real file starts right behind the header, in the space that the constructor adds to
    // szOsFile.
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(file) + 1);
}

// Counts even when no fault is set, so a run without faults tells how many operations there are.
// With failAt_ at 3, a passing fault strikes operation 3 only, a crash strikes 3, 4, 5 and so on.
// Only the first failure is recorded, so a crash keeps the name of the operation that began it.
bool FaultyVfs::Strikes(sqlite3_file* file, const char* operation) {
    ++count_;
    const bool strikes = failAt_ > 0 && (count_ == failAt_ || (fault_ == Fault::Crash && count_ > failAt_));
    if (strikes && failed_.empty()) failed_ = std::string(operation) + " of the " + reinterpret_cast<File*>(file)->role;
    return strikes;
}

void FaultyVfs::FailAt(int operation, Fault fault) {
    count_ = 0;
    failAt_ = operation;
    fault_ = fault;
    failed_.clear();
}

// Operations are numbered from 1, so 0 matches none. This also clears the count and the recorded
// failure, so read those first.
void FaultyVfs::Disarm() { FailAt(0, Fault::Passing); }

int FaultyVfs::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* faulty = reinterpret_cast<File*>(file);
    faulty->owner = static_cast<FaultyVfs*>(vfs->pAppData);
    faulty->role = (flags & SQLITE_OPEN_MAIN_DB) ? "database" : (flags & SQLITE_OPEN_MAIN_JOURNAL) ? "journal" : "file";
    sqlite3_file* real = Real(file);
    // The result is returned only after the methods are set, because even a failed open may leave
    // a file that SQLite has to close.
    const int rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, real, flags, outFlags);
    // SQLite closes a file only when its methods are set.
    faulty->base.pMethods = real->pMethods ? &Methods : nullptr;
    return rc;
}

int FaultyVfs::Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }

int FaultyVfs::Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = Real(file);
    FaultyVfs& owner = Of(file);
    // Has to be read before Strikes, which records the failure and would make HasFailed true.
    const bool firstFailure = !owner.HasFailed();
    if (!owner.Strikes(file, "write")) return real->pMethods->xWrite(real, data, amount, offset);
    // A crash at a write of 4096 bytes lands 2048 of them. Later writes, or those after a crash
    // that began at a sync or truncate, land nothing. The result is ignored, as an error is
    // returned either way.
    if (owner.fault_ == Fault::Crash && firstFailure) real->pMethods->xWrite(real, data, amount / 2, offset);
    return SQLITE_IOERR_WRITE;
}

int FaultyVfs::Truncate(sqlite3_file* file, sqlite3_int64 size) {
    sqlite3_file* real = Real(file);
    return Of(file).Strikes(file, "truncate") ? SQLITE_IOERR_TRUNCATE : real->pMethods->xTruncate(real, size);
}

int FaultyVfs::Sync(sqlite3_file* file, int) { return Of(file).Strikes(file, "sync") ? SQLITE_IOERR_FSYNC : SQLITE_OK; }

// Everything but the counted operations goes straight to the real file.
const sqlite3_io_methods FaultyVfs::Methods = {
    3,
    &FaultyVfs::Close,
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        // The entries are matched by position to the members of sqlite3_io_methods, so their order
        // must not change. The real method is given the real file, never the wrapper.
        return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
    },
    &FaultyVfs::Write,
    &FaultyVfs::Truncate,
    &FaultyVfs::Sync,
    [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* reserved) { return Real(f)->pMethods->xCheckReservedLock(Real(f), reserved); },
    [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** memory) {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, memory);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** page) {
        return Real(f)->pMethods->xFetch(Real(f), offset, amount, page);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* page) { return Real(f)->pMethods->xUnfetch(Real(f), offset, page); },
};

FaultyVfs::FaultyVfs() : real_(sqlite3_vfs_find(nullptr)) {
    // Version 2 is needed because xCurrentTimeInt64, forwarded below, does not exist before it.
    // Throwing here leaves nothing registered.
    if (!real_ || real_->iVersion < 2) throw std::runtime_error("SQLite has no default VFS to wrap");
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes for each file: if the header took 24 and the real file 120,
    // it would be 144.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = Name;
    vfs_.pAppData = this;
    vfs_.xOpen = &FaultyVfs::Open;
    // The real VFS is passed as the first argument too, since its functions expect their own
    // structure and not this one.
    vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int sync) { return RealVfs(v)->xDelete(RealVfs(v), name, sync); };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
        return RealVfs(v)->xAccess(RealVfs(v), name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
        return RealVfs(v)->xFullPathname(RealVfs(v), name, size, out);
    };
    vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return RealVfs(v)->xDlOpen(RealVfs(v), name); };
    vfs_.xDlError = [](sqlite3_vfs* v, int size, char* out) { RealVfs(v)->xDlError(RealVfs(v), size, out); };
    vfs_.xDlSym = [](sqlite3_vfs* v, void* library, const char* symbol) {
        return RealVfs(v)->xDlSym(RealVfs(v), library, symbol);
    };
    vfs_.xDlClose = [](sqlite3_vfs* v, void* library) { RealVfs(v)->xDlClose(RealVfs(v), library); };
    vfs_.xRandomness = [](sqlite3_vfs* v, int size, char* out) { return RealVfs(v)->xRandomness(RealVfs(v), size, out); };
    vfs_.xSleep = [](sqlite3_vfs* v, int micros) { return RealVfs(v)->xSleep(RealVfs(v), micros); };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* now) { return RealVfs(v)->xCurrentTime(RealVfs(v), now); };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int size, char* out) { return RealVfs(v)->xGetLastError(RealVfs(v), size, out); };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* now) {
        return RealVfs(v)->xCurrentTimeInt64(RealVfs(v), now);
    };
    // Registered last, when all the functions are set. The 0 keeps the default VFS as it is, so
    // only connections that ask for this one by name meet the faults.
    if (sqlite3_vfs_register(&vfs_, 0) != SQLITE_OK) throw std::runtime_error("cannot register the faulty VFS");
}

// SQLite keeps a pointer to vfs_ in its list, so it must be taken out before the memory goes.
FaultyVfs::~FaultyVfs() { sqlite3_vfs_unregister(&vfs_); }

} // namespace settings_test

#pragma once
// An SQLite VFS for tests that passes every call to the default VFS and makes one chosen write, sync or
// truncate fail, counted over every file opened through it. Two kinds of fault:
// - Passing: that one operation fails and changes nothing; the ones after it succeed (a brief I/O
//   error, a disk that was full for a moment).
// - Crash: a failing write lands only the first half of its bytes, and that operation and every later
//   one fail: the disk holds what was written until then, as after the process or the machine stopped.
// Syncs are counted but not passed on: the faults model a stop whose completed writes the system keeps,
// and real syncs would only slow the tests down.
//
// One at a time: it registers under Name while it lives.

#include <sqlite3.h>

#include <string>

namespace settings_test {

class FaultyVfs {
public:
    static constexpr const char* Name = "faulty";
    enum class Fault { Passing, Crash };

    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // Counts writes, syncs and truncates from now on; the one numbered `operation` (from 1) fails.
    void FailAt(int operation, Fault fault);
    // Counts from now on and fails none.
    void Disarm();

    // Operations counted since the last FailAt or Disarm.
    int GetCount() const { return count_; }
    bool HasFailed() const { return !failed_.empty(); }
    // The operation that failed ("sync of the journal"), empty while none did.
    const std::string& GetFailed() const { return failed_; }

private:
    struct File;
    static const sqlite3_io_methods Methods;

    static sqlite3_vfs* RealVfs(sqlite3_vfs* vfs);
    static FaultyVfs& Of(sqlite3_file* file);
    static sqlite3_file* Real(sqlite3_file* file);
    // Counts one operation; true when it is to fail.
    bool Strikes(sqlite3_file* file, const char* operation);

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    static int Close(sqlite3_file* file);
    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);
    static int Truncate(sqlite3_file* file, sqlite3_int64 size);
    static int Sync(sqlite3_file* file, int flags);

    sqlite3_vfs vfs_ {};
    sqlite3_vfs* real_ = nullptr;
    int count_ = 0;
    int failAt_ = 0;
    Fault fault_ = Fault::Passing;
    std::string failed_;
};

} // namespace settings_test

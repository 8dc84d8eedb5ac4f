#pragma once
// The persistent key-value settings store: strings and 32-bit integers by key, kept in one SQLite file
// that only its owner can read or write (folder 0700, file and rollback journal 0600).
//
// Reads come from memory: the whole store is loaded when it opens. Set and Delete change memory at once
// and mark the key pending; Flush writes every pending key in one transaction (rollback journal,
// synchronous=FULL), so a flush is all-or-nothing and durable once it returns true. A process that dies
// mid-flush leaves the last completed flush on disk. The destructor flushes what is still pending,
// waiting a bounded time for another process's lock; if that fails, one warning names the store and
// says that the values were not saved.
//
// The rule for values that matter: a value that must survive the application being killed (the account
// token, a keypad's entry, the framework's stored selections such as "LocomotionSelection" and
// "HandSelection") is set with Durability::Flush, which writes it to disk before the call returns. Other
// values may wait for the next Flush or for the destructor.
//
// A key holds one value of one type. Reading it with the getter of the other type reads as missing:
// GetString of an integer key is "", GetInt of a string key is the default. HasKey is true for either.
//
// Nothing here throws. What happens to the file at the path, by the State it leaves the store in:
// - Writable: a store file (made by the store, or empty or missing before) is open for writing.
// - ReadOnly: a store that can be read but not written (its owner's write bit is off, which is honoured
//   for root too, or the file system or the file's owner forbids writing) is used as it is; one warning
//   says that changes cannot be saved, and they live on in memory.
// - InMemory: the file cannot be opened (missing folder rights, a lock held throughout, an I/O error);
//   one warning, and the values live on in memory.
// - Refused: the path was named by someone (OwnsPath false) and holds a file the store did not make;
//   the file is left exactly as it was (not renamed, not re-permissioned), nothing is logged, and the
//   caller reports GetProblem().
// A file that cannot serve as the store (garbage, truncated, damaged, another database, a format this
// SQLite cannot read) is renamed to "<path>.corrupt-<UTC time>" with a warning naming both paths, and a
// new store starts in its place, when the store owns the path or the file carries the store's mark (an
// SQLite application id written into every store's header); otherwise it is refused as above.
// One process owns a store file at a time; the store is not thread-safe.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

struct SettingsStoreOptions {
    // True when the path is the store's own place (its default location in the user's data folder):
    // whatever file lies there and cannot serve as the store is moved aside. False for a path a user
    // named: only a file that the store made is moved aside when damaged; any other is refused.
    bool OwnsPath = true;
    // The longest wait for another connection's lock in the destructor's last flush. Flushes while the
    // application runs wait at most 100 ms, so as not to stall a frame.
    std::chrono::milliseconds FinalFlushWait {2000};
    // The SQLite VFS to open the file through by name; empty for SQLite's default.
    std::string Vfs;
};

class SettingsStore {
public:
    enum class State { Writable, ReadOnly, InMemory, Refused };
    // Deferred: written by the next Flush (or the destructor). Flush: written before the setter returns.
    enum class Durability { Deferred, Flush };

    // Opens the store in the file at path, creating the file and its missing folders as needed.
    explicit SettingsStore(std::string path, SettingsStoreOptions options = {});
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // "$XDG_DATA_HOME/<appName>/settings.db" when XDG_DATA_HOME is an absolute path, otherwise
    // "$HOME/.local/share/<appName>/settings.db". Creates nothing.
    static std::string DefaultPath(std::string_view appName);

    const std::string& GetPath() const { return path_; }
    State GetState() const { return state_; }
    // Why the store is not Writable, in words fit for one line naming the path; empty when Writable.
    const std::string& GetProblem() const { return problem_; }

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;

    void SetString(std::string_view key, std::string_view value, Durability durability = Durability::Deferred);
    void SetInt(std::string_view key, std::int32_t value, Durability durability = Durability::Deferred);
    void DeleteKey(std::string_view key, Durability durability = Durability::Deferred);

    // Writes the pending changes in one transaction. True when everything set so far is on disk; false
    // (with a warning) when it could not be written, in which case the changes stay pending for the next
    // flush. Always false, without a warning, for a store that is not Writable.
    bool Flush();

private:
    using Value = std::variant<std::string, std::int32_t>;
    enum class OpenOutcome { Opened, NotAStore, Failed, Refused };

    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    void Open();
    OpenOutcome OpenDatabase(std::string& reason);
    OpenOutcome ReadDatabase(bool writable, std::string& reason);
    bool HoldsStoreTable(std::string& reason) const;
    void CloseDatabase();
    void Put(std::string_view key, Value value, Durability durability);
    bool WritePending(std::string& reason);
    int WriteKey(const std::string& key);
    template <typename T>
    const T* Find(std::string_view key) const;

    std::string path_;
    SettingsStoreOptions options_;
    State state_ = State::InMemory;
    std::string problem_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> pending_;
    // The database closes after its statements are finalized (members are destroyed in reverse order).
    std::unique_ptr<sqlite3, DatabaseCloser> db_;
    Statement upsert_;
    Statement delete_;
};

} // namespace eng

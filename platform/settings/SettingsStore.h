#pragma once
// The persistent key-value settings store: strings and 32-bit integers by key, kept in one SQLite file
// that only its owner can read or write (folder 0700, file and rollback journal 0600).
//
// Reads come from memory: the whole store is loaded when it opens. Set and Delete change memory at once
// and mark the key pending; Flush writes every pending key in one transaction (rollback journal,
// synchronous=FULL), so a flush is all-or-nothing and durable once it returns true. A process that dies
// mid-flush leaves the last completed flush on disk. The destructor flushes what is still pending.
//
// A key holds one value of one type. Reading it with the getter of the other type reads as missing:
// GetString of an integer key is "", GetInt of a string key is the default. HasKey is true for either.
//
// Nothing here throws. A file that is not a store (garbage, truncated, another database) is renamed to
// "<path>.corrupt-<UTC time>" with a warning naming both paths, and a new store starts in its place.
// When the file cannot be opened or written, a warning is logged and the values live on in memory.
// One process owns a store file at a time; the store is not thread-safe.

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

class SettingsStore {
public:
    // Opens the store in the file at path, creating the file and its missing folders as needed.
    explicit SettingsStore(std::string path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // "$XDG_DATA_HOME/<appName>/settings.db" when XDG_DATA_HOME is an absolute path, otherwise
    // "$HOME/.local/share/<appName>/settings.db". Creates nothing.
    static std::string DefaultPath(std::string_view appName);

    const std::string& GetPath() const { return path_; }

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, std::int32_t value);
    void DeleteKey(std::string_view key);

    // Writes the pending changes in one transaction. True when everything set so far is on disk; false
    // (with a warning) when it could not be written, in which case the changes stay pending for the next
    // flush. Always false for a store kept in memory only.
    bool Flush();

private:
    using Value = std::variant<std::string, std::int32_t>;
    enum class OpenOutcome { Opened, NotAStore, Failed };

    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    OpenOutcome OpenDatabase(std::string& reason);
    void CloseDatabase();
    void Put(std::string_view key, Value value);
    int WriteKey(const std::string& key);
    template <typename T>
    const T* Find(std::string_view key) const;

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> pending_;
    // The database closes after its statements are finalized (members are destroyed in reverse order).
    std::unique_ptr<sqlite3, DatabaseCloser> db_;
    Statement upsert_;
    Statement delete_;
};

} // namespace eng

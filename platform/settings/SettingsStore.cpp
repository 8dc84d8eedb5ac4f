#include "platform/settings/SettingsStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace eng {
namespace {

// The whole schema of a store. A file is recognised as a store when its schema is exactly this text (as
// SQLite keeps it), so changing it needs a migration. The CHECK keeps every value a text or an int32.
constexpr const char* kTableSql =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value CHECK (typeof(value) = 'text' OR "
    "(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID";

// Long enough to ride over another connection's short read or commit, short enough not to stall a frame.
constexpr int kBusyTimeoutMs = 100;

std::string ErrnoReason(std::string_view what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::error_code(errno, std::generic_category()).message();
}

// Creates the folder and its missing parents with mode 0700. Existing folders are left as they are.
bool CreatePrivateFolder(const std::filesystem::path& folder, std::string& reason) {
    if (folder.empty()) return true;
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        reason = folder.string() + " is not a folder";
        return false;
    }
    if (errno != ENOENT) {
        reason = ErrnoReason("cannot inspect", folder.string());
        return false;
    }
    if (!CreatePrivateFolder(folder.parent_path(), reason)) return false;
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // mkdir's mode passes through the umask, which may have taken the owner's own bits.
        if (::chmod(folder.c_str(), 0700) == 0) return true;
    } else if (errno == EEXIST) {
        return true;
    }
    reason = ErrnoReason("cannot create folder", folder.string());
    return false;
}

// Gives the file mode 0600. With create, a missing file is created with that mode (never more open, even
// for a moment); without, a missing file is fine. Symbolic links are refused rather than followed.
bool MakePrivateFile(const std::string& path, bool create, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
        if (!create && errno == ENOENT) return true;
        reason = ErrnoReason("cannot open", path);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && ((info.st_mode & 07777) == 0600 || ::fchmod(fd, 0600) == 0);
    if (!ok) reason = ErrnoReason("cannot make private", path);
    ::close(fd);
    return ok;
}

// Renames the file to "<path>.corrupt-<UTC time>" (plus a counter when that name is taken), never
// replacing another file. Returns the new name, or an empty string with the reason set.
std::string MoveAside(const std::string& path, std::string& reason) {
    std::time_t now = std::time(nullptr);
    std::tm utc {};
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", gmtime_r(&now, &utc));
    std::string base = path + ".corrupt-" + stamp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string aside = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno != EEXIST) break;
    }
    reason = ErrnoReason("cannot rename", path);
    return {};
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a statement that yields one text (a pragma's answer, a schema); no row reads as "".
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    text.clear();
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (chars) text = chars;
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

std::string ColumnString(sqlite3_stmt* statement, int column) {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    int size = sqlite3_column_bytes(statement, column);
    return chars ? std::string(chars, static_cast<std::size_t>(size)) : std::string();
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

} // namespace

void SettingsStore::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SettingsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    std::string reason;
    OpenOutcome outcome = OpenDatabase(reason);
    if (outcome == OpenOutcome::NotAStore) {
        CloseDatabase();
        std::string moveReason;
        std::string aside = MoveAside(path_, moveReason);
        if (aside.empty()) {
            Log::Warning("Settings file " + path_ + " is not a valid store (" + reason +
                         ") and could not be moved aside (" + moveReason + "); settings are kept in memory only");
            return;
        }
        Log::Warning("Settings file " + path_ + " is not a valid store (" + reason + "); moved it to " + aside +
                     " and started a new store");
        outcome = OpenDatabase(reason);
    }
    if (outcome != OpenOutcome::Opened) {
        CloseDatabase();
        Log::Warning("Settings store " + path_ + " could not be opened (" + reason +
                     "); settings are kept in memory only");
    }
}

SettingsStore::~SettingsStore() { Flush(); }

std::string SettingsStore::DefaultPath(std::string_view appName) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base = dataHome && dataHome[0] == '/'
                                     ? std::filesystem::path(dataHome)
                                     : std::filesystem::path(HomeFolder()) / ".local" / "share";
    return (base / appName / "settings.db").string();
}

SettingsStore::OpenOutcome SettingsStore::OpenDatabase(std::string& reason) {
    // The file is made (or made private) here so that SQLite never creates it with its own default mode;
    // SQLite gives a new journal the mode of the database file.
    if (!CreatePrivateFolder(std::filesystem::path(path_).parent_path(), reason) ||
        !MakePrivateFile(path_, true, reason) || !MakePrivateFile(path_ + "-journal", false, reason)) {
        return OpenOutcome::Failed;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    db_.reset(raw); // a handle comes back even on failure and must be closed
    auto failed = [&](int code) {
        reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        int primary = code & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenOutcome::NotAStore : OpenOutcome::Failed;
    };
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // secure_delete overwrites removed values: an old token must not linger in free pages.
    rc = Exec(raw, "PRAGMA synchronous = FULL; PRAGMA secure_delete = ON");
    if (rc != SQLITE_OK) return failed(rc);
    // The first statement that reads the file; it also rolls back a transaction a crash left behind.
    std::string answer;
    rc = QueryText(raw, "PRAGMA journal_mode = TRUNCATE", answer);
    if (rc != SQLITE_OK) return failed(rc);
    if (answer != "truncate") {
        reason = "journal mode stays " + answer;
        return OpenOutcome::Failed;
    }
    rc = QueryText(raw, "PRAGMA quick_check", answer);
    if (rc != SQLITE_OK) return failed(rc);
    if (answer != "ok") {
        std::replace(answer.begin(), answer.end(), '\n', ' '); // the check reports several lines in one
        reason = "integrity check: " + answer;
        return OpenOutcome::NotAStore;
    }
    rc = QueryText(raw, "SELECT group_concat(sql, ';') FROM sqlite_schema", answer);
    if (rc != SQLITE_OK) return failed(rc);
    if (answer.empty()) {
        rc = Exec(raw, kTableSql);
        if (rc != SQLITE_OK) return failed(rc);
    } else if (answer != kTableSql) {
        reason = "its tables are not those of a settings store";
        return OpenOutcome::NotAStore;
    }

    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v3(raw, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1,
                            SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    upsert_.reset(statement);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_prepare_v3(raw, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &statement,
                            nullptr);
    delete_.reset(statement);
    if (rc != SQLITE_OK) return failed(rc);

    rc = sqlite3_prepare_v2(raw, "SELECT key, value FROM settings", -1, &statement, nullptr);
    Statement select(statement);
    if (rc != SQLITE_OK) return failed(rc);
    std::map<std::string, Value, std::less<>> loaded;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Value value = sqlite3_column_type(statement, 1) == SQLITE_INTEGER
                          ? Value(static_cast<std::int32_t>(sqlite3_column_int64(statement, 1)))
                          : Value(ColumnString(statement, 1));
        loaded.emplace(ColumnString(statement, 0), std::move(value));
    }
    if (rc != SQLITE_DONE) return failed(rc);
    values_ = std::move(loaded);
    return OpenOutcome::Opened;
}

void SettingsStore::CloseDatabase() {
    upsert_.reset();
    delete_.reset();
    db_.reset();
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

template <typename T>
const T* SettingsStore::Find(std::string_view key) const {
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : std::get_if<T>(&found->second);
}

std::string SettingsStore::GetString(std::string_view key) const {
    const std::string* text = Find<std::string>(key);
    return text ? *text : std::string();
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const std::int32_t* number = Find<std::int32_t>(key);
    return number ? *number : defaultValue;
}

void SettingsStore::SetString(std::string_view key, std::string_view value) { Put(key, Value(std::string(value))); }

void SettingsStore::SetInt(std::string_view key, std::int32_t value) { Put(key, Value(value)); }

void SettingsStore::Put(std::string_view key, Value value) {
    std::string name(key);
    pending_.insert(name);
    values_.insert_or_assign(std::move(name), std::move(value));
}

void SettingsStore::DeleteKey(std::string_view key) {
    // A key missing from memory is missing from the file too (or pending deletion already).
    auto found = values_.find(key);
    if (found == values_.end()) return;
    pending_.insert(found->first);
    values_.erase(found);
}

bool SettingsStore::Flush() {
    if (!db_) return false;
    if (pending_.empty()) return true;
    sqlite3* db = db_.get();
    int rc = Exec(db, "BEGIN IMMEDIATE");
    for (auto key = pending_.begin(); rc == SQLITE_OK && key != pending_.end(); ++key) rc = WriteKey(*key);
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        std::string reason = sqlite3_errmsg(db);
        // A failed COMMIT may leave the transaction open (busy) or have rolled it back already (I/O).
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        Log::Warning("Settings store " + path_ + " could not be saved (" + reason +
                     "); the changes stay pending");
        return false;
    }
    pending_.clear();
    return true;
}

// Writes one pending key as it now is in memory: its value, or its removal.
int SettingsStore::WriteKey(const std::string& key) {
    auto found = values_.find(key);
    sqlite3_stmt* statement = found == values_.end() ? delete_.get() : upsert_.get();
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK && found != values_.end()) {
        const auto* text = std::get_if<std::string>(&found->second);
        rc = text ? BindText(statement, 2, *text)
                  : sqlite3_bind_int64(statement, 2, std::get<std::int32_t>(found->second));
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_reset(statement);
    return rc;
}

} // namespace eng

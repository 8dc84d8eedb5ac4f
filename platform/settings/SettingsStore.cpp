#include "platform/settings/SettingsStore.h"

#include "platform/core/Log.h"
#include "platform/settings/SettingsFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace eng {
namespace {

// The whole schema of a store. A file is recognised as a store when its schema is exactly this text (as
// SQLite keeps it), so changing it needs a migration. The CHECK keeps every value a text or an int32.
constexpr const char* kTableSql =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value CHECK (typeof(value) = 'text' OR "
    "(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID";

// The store's mark in the SQLite header ("VRst"): it tells a damaged store from someone else's file even
// when SQLite can no longer read the schema. Stores made before the mark are marked when next opened.
constexpr std::uint32_t kApplicationId = 0x56527374;

// Long enough to ride over another connection's short read or commit, short enough not to stall a frame.
constexpr int kBusyTimeoutMs = 100;

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Whether a failure says the file's content cannot serve as a store, as opposed to a passing trouble of
// the system (a lock, an I/O error, no memory, no permission, a full disk) that leaves the file as good
// as it was. The statements are the store's own, so any other error comes from what the file holds:
// "file is not a database", "database disk image is malformed", "unsupported file format", ...
bool IsUnusableContent(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_NOLFS:
        return false;
    default:
        return true;
    }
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

constexpr const char* kSchemaQuery = "SELECT group_concat(sql, ';') FROM sqlite_schema";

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

SettingsStore::SettingsStore(std::string path, SettingsStoreOptions options)
    : path_(std::move(path)), options_(std::move(options)) {
    Open();
}

SettingsStore::~SettingsStore() {
    if (state_ != State::Writable || pending_.empty()) return;
    // The last chance to save: worth a longer wait for another process's lock than a frame allows.
    sqlite3_busy_timeout(db_.get(), static_cast<int>(options_.FinalFlushWait.count()));
    std::string reason;
    if (WritePending(reason)) return;
    const std::size_t lost = pending_.size();
    Log::Error("Settings store " + path_ + " could not be saved before closing (" + reason + "): " +
                 std::to_string(lost) + (lost == 1 ? " changed setting was" : " changed settings were") +
                 " not saved");
}

std::string SettingsStore::DefaultPath(std::string_view appName) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base = dataHome && dataHome[0] == '/'
                                     ? std::filesystem::path(dataHome)
                                     : std::filesystem::path(HomeFolder()) / ".local" / "share";
    return (base / appName / "settings.db").string();
}

void SettingsStore::Open() {
    std::string reason;
    OpenOutcome outcome = OpenDatabase(reason);
    if (outcome == OpenOutcome::NotAStore) {
        CloseDatabase();
        std::string moveReason;
        std::string aside = SettingsFile(path_).MoveAside(moveReason);
        if (aside.empty()) {
            problem_ = "Settings file " + path_ + " is not a valid store (" + reason +
                       ") and could not be moved aside (" + moveReason + "); settings are kept in memory only";
            Log::Error(problem_);
            return;
        }
        Log::Error("Settings file " + path_ + " is not a valid store (" + reason + "); moved it to " + aside +
                     " and started a new store");
        outcome = OpenDatabase(reason);
    }
    switch (outcome) {
    case OpenOutcome::Opened:
        if (state_ == State::ReadOnly) {
            problem_ = "Settings store " + path_ + " is read-only (" + reason + "); changes cannot be saved";
            Log::Error(problem_);
        }
        return;
    case OpenOutcome::Refused:
        CloseDatabase();
        state_ = State::Refused;
        problem_ = "Settings file " + path_ + " is not a settings store (" + reason + "); it was left as it is";
        return;
    case OpenOutcome::NotAStore:
    case OpenOutcome::Failed:
        CloseDatabase();
        problem_ = "Settings store " + path_ + " could not be opened (" + reason + "); settings are kept in memory only";
        Log::Error(problem_);
        return;
    }
}

SettingsStore::OpenOutcome SettingsStore::OpenDatabase(std::string& reason) {
    const SettingsFile file(path_);
    SettingsFile::Facts facts;
    if (!file.CreateFolder(reason) || !file.Inspect(facts, reason)) return OpenOutcome::Failed;

    // A path someone named may hold anything: only a file that is empty or that the store made is used.
    const bool marked = facts.IsDatabase && facts.ApplicationId == kApplicationId;
    if (!options_.OwnsPath && facts.Size > 0 && !marked) {
        if (!facts.IsDatabase) {
            reason = "it is not an SQLite database";
            return OpenOutcome::Refused;
        }
        if (facts.ApplicationId != 0) {
            reason = "it is another application's database";
            return OpenOutcome::Refused;
        }
        if (!HoldsStoreTable(reason)) return OpenOutcome::Refused;
    }

    std::string readOnlyBecause;
    if (facts.Exists && !facts.OwnerWritable) {
        readOnlyBecause = "its owner may not write it";
    } else if (facts.Exists && !file.CanOpenForWriting()) {
        readOnlyBecause = "it cannot be opened for writing";
    }
    const bool writable = readOnlyBecause.empty();
    if (!file.MakePrivate(writable, reason)) return OpenOutcome::Failed;

    sqlite3* raw = nullptr;
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOFOLLOW;
    int rc = sqlite3_open_v2(path_.c_str(), &raw, flags, options_.Vfs.empty() ? nullptr : options_.Vfs.c_str());
    db_.reset(raw); // a handle comes back even on failure and must be closed
    if (rc != SQLITE_OK) {
        reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return OpenOutcome::Failed;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    const OpenOutcome outcome = ReadDatabase(writable, reason);
    if (outcome == OpenOutcome::Opened) {
        state_ = writable ? State::Writable : State::ReadOnly;
        reason = readOnlyBecause;
    }
    return outcome;
}

// Checks the open file, makes a new store in an empty one (when writable) and loads the values.
SettingsStore::OpenOutcome SettingsStore::ReadDatabase(bool writable, std::string& reason) {
    sqlite3* db = db_.get();
    auto failed = [&](int code) {
        reason = sqlite3_errmsg(db);
        return IsUnusableContent(code) ? OpenOutcome::NotAStore : OpenOutcome::Failed;
    };
    // secure_delete overwrites removed values: an old token must not linger in free pages.
    int rc = Exec(db, "PRAGMA synchronous = FULL; PRAGMA secure_delete = ON");
    if (rc != SQLITE_OK) return failed(rc);
    std::string answer;
    if (writable) {
        // The first statement that reads the file; it also rolls back a transaction a crash left behind.
        rc = QueryText(db, "PRAGMA journal_mode = TRUNCATE", answer);
        if (rc != SQLITE_OK) return failed(rc);
        if (answer != "truncate") {
            reason = "journal mode stays " + answer;
            return OpenOutcome::Failed;
        }
    }
    rc = QueryText(db, "PRAGMA quick_check", answer);
    if (rc != SQLITE_OK) return failed(rc);
    if (answer != "ok") {
        std::replace(answer.begin(), answer.end(), '\n', ' '); // the check reports several lines in one
        reason = "integrity check: " + answer;
        return OpenOutcome::NotAStore;
    }
    // Opened for writing where the file system allows it, a file SQLite still keeps read-only says so in
    // its header (a file format version this SQLite does not write): every flush would fail.
    if (writable && sqlite3_db_readonly(db, "main") == 1) {
        reason = "its file format version is one this SQLite cannot write";
        return OpenOutcome::NotAStore;
    }
    rc = QueryText(db, kSchemaQuery, answer);
    if (rc != SQLITE_OK) return failed(rc);
    const bool empty = answer.empty();
    if (!empty && answer != kTableSql) {
        reason = "its tables are not those of a settings store";
        return OpenOutcome::NotAStore;
    }
    // A read-only file without the table holds no values: there is nothing to load.
    if (empty && !writable) return OpenOutcome::Opened;
    std::string id;
    rc = QueryText(db, "PRAGMA application_id", id);
    if (rc != SQLITE_OK) return failed(rc);
    if (writable && (empty || id != std::to_string(kApplicationId))) {
        // The table and the mark in one transaction: a new store is whole or absent.
        const std::string make = std::string("BEGIN IMMEDIATE; ") + (empty ? kTableSql + std::string("; ") : "") +
                                 "PRAGMA application_id = " + std::to_string(kApplicationId) + "; COMMIT";
        rc = Exec(db, make.c_str());
        if (rc != SQLITE_OK) {
            const OpenOutcome outcome = failed(rc);
            if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
            return outcome;
        }
    }

    sqlite3_stmt* statement = nullptr;
    if (writable) {
        rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1,
                                SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        upsert_.reset(statement);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_prepare_v3(db, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                &statement, nullptr);
        delete_.reset(statement);
        if (rc != SQLITE_OK) return failed(rc);
    }

    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &statement, nullptr);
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

// Whether a database without the store's mark holds a store's table all the same (a store made before
// stores were marked). Reads through a connection of its own that cannot write.
bool SettingsStore::HoldsStoreTable(std::string& reason) const {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                             options_.Vfs.empty() ? nullptr : options_.Vfs.c_str());
    const std::unique_ptr<sqlite3, DatabaseCloser> probe(raw);
    std::string schema;
    if (rc == SQLITE_OK) rc = QueryText(raw, kSchemaQuery, schema);
    if (rc != SQLITE_OK) {
        reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return false;
    }
    if (schema == kTableSql) return true;
    reason = "its tables are not those of a settings store";
    return false;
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

void SettingsStore::SetString(std::string_view key, std::string_view value, Durability durability) {
    Put(key, Value(std::string(value)), durability);
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value, Durability durability) {
    Put(key, Value(value), durability);
}

void SettingsStore::Put(std::string_view key, Value value, Durability durability) {
    std::string name(key);
    pending_.insert(name);
    values_.insert_or_assign(std::move(name), std::move(value));
    if (durability == Durability::Flush) Flush();
}

void SettingsStore::DeleteKey(std::string_view key, Durability durability) {
    // A key missing from memory is missing from the file too (or pending deletion already).
    auto found = values_.find(key);
    if (found != values_.end()) {
        pending_.insert(found->first);
        values_.erase(found);
    }
    if (durability == Durability::Flush) Flush();
}

bool SettingsStore::Flush() {
    if (state_ != State::Writable) return false;
    if (pending_.empty()) return true;
    std::string reason;
    if (WritePending(reason)) return true;
    Log::Error("Settings store " + path_ + " could not be saved (" + reason + "); the changes stay pending");
    return false;
}

// Writes every pending key in one transaction; on failure nothing of it stays and the keys stay pending.
bool SettingsStore::WritePending(std::string& reason) {
    sqlite3* db = db_.get();
    int rc = Exec(db, "BEGIN IMMEDIATE");
    for (auto key = pending_.begin(); rc == SQLITE_OK && key != pending_.end(); ++key) rc = WriteKey(*key);
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        // A failed COMMIT may leave the transaction open (busy) or have rolled it back already (I/O).
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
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

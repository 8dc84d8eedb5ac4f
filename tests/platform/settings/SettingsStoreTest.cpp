/*
 * Exercises SettingsStore, a store of text and 32-bit integers kept in an SQLite file, through its
 * public calls, the bytes and modes of its files, its log lines and a second SQLite connection. A
 * typical test lets one store go out of scope, which writes pending changes, and opens another on
 * the same path, so that what the second reads must have come from the file. Scopes therefore
 * carry meaning here: where a store closes decides what is on disk and which locks it meets. A
 * LogCapture has to exist before the store whose lines it should catch. The damage table feeds two
 * tests, one for the store's own place and one for a path someone named.
 */
#include "platform/settings/SettingsStore.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <thread>
#include <string>
#include <variant>
#include <vector>

namespace {

using eng::SettingsStore;
using testing_support::LogCapture;
using testing_support::TempDir;

// A file that cannot be opened reads as an empty string, the same as an empty file, so a caller
// that depends on content has to check for that itself.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are in the file before the caller's next line opens it. A failed write is not reported.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits, so a regular file
// compares as plain 0600. If stat fails, the test fails and the zeroed struct gives mode 0.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Adds one for each captured line at Error level and ignores other levels. Tests that want
// complete silence check log.Lines().empty() instead.
int ErrorCount(const LogCapture& log) {
    int count = 0;
    for (const auto& line : log.Lines()) count += line.level == eng::LogLevel::Error;
    return count;
}

// A plain SQLite connection of the test's own, to shape files and to hold locks.
class RawDatabase {
public:
    // SQLite creates the database if the path has no file yet, which the damage table uses to
    // build foreign databases.
    explicit RawDatabase(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
    // Closing also ends the connection's locks. A temporary such as RawDatabase(path).Run(...) is
    // closed by the end of its statement, so a store opened on the next line does not meet it.
    ~RawDatabase() { sqlite3_close(db_); }
    // Two copies would close the same handle twice.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;
    // Takes several statements separated by semicolons; SQLite stops at the first one that fails,
    // and the expectation then prints the SQL.
    void Run(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

private:
    sqlite3* db_ = nullptr;
};

// ---- Values -------------------------------------------------------------------------------------------

struct Entry {
    std::string key;
    // The alternative held decides which setter and getter the tests use for the key.
    std::variant<std::string, std::int32_t> value;
};

const std::vector<Entry>& Entries() {
    // These entries probe the edges: a text with a NUL inside, which needs the explicit length 3
    // or it would end after "a"; a key that would break SQL built by pasting strings; an empty
    // key; and both ends of the 32-bit range. The unicode literal is split before "e" because a \x
    // escape takes in every hex digit that follows, and "e" is one.
    static const std::vector<Entry> entries = {
        {"name", std::string("Ada")},
        {"empty", std::string()},
        {"unicode", std::string("gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93")},
        {"inner nul", std::string("a\0b", 3)},
        {"x'); DROP TABLE settings; --", std::string("quoted")},
        {"", std::string("empty key")},
        {"zero", 0},
        {"minus one", -1},
        {"min", INT32_MIN},
        {"max", INT32_MAX},
    };
    return entries;
}

// The value reads back through its own getter, and as missing through the other type's getter.
void ExpectHolds(const SettingsStore& store, const Entry& entry) {
    // 77 is not among the integers in Entries(), so getting it back proves the fallback was used.
    // For the entry whose text is empty, GetString gives the same result as for a missing key, and
    // HasKey is what tells the two apart.
    SCOPED_TRACE("key \"" + entry.key + "\"");
    EXPECT_TRUE(store.HasKey(entry.key));
    if (const auto* text = std::get_if<std::string>(&entry.value)) {
        EXPECT_EQ(store.GetString(entry.key), *text);
        EXPECT_EQ(store.GetInt(entry.key, 77), 77);
    } else {
        EXPECT_EQ(store.GetInt(entry.key, 77), std::get<std::int32_t>(entry.value));
        EXPECT_EQ(store.GetString(entry.key), "");
    }
}

TEST(SettingsStoreValues, RoundTripAcrossReopen) {
    TempDir dir;
    LogCapture log;
    {
        SettingsStore store(dir.File("settings.db"));
        for (const auto& entry : Entries()) {
            if (const auto* text = std::get_if<std::string>(&entry.value)) {
                store.SetString(entry.key, *text);
            } else {
                store.SetInt(entry.key, std::get<std::int32_t>(entry.value));
            }
        }
        // This first pass runs before any explicit Flush, so it checks what the open store
        // answers; the pass after reopening checks what the file holds.
        for (const auto& entry : Entries()) ExpectHolds(store, entry);
        EXPECT_TRUE(store.Flush());
    }
    SettingsStore reopened(dir.File("settings.db"));
    for (const auto& entry : Entries()) ExpectHolds(reopened, entry);
    EXPECT_FALSE(reopened.HasKey("absent"));
    EXPECT_EQ(reopened.GetString("absent"), "");
    // A negative fallback, distinct from 0, shows that the caller's own value comes back.
    EXPECT_EQ(reopened.GetInt("absent", -5), -5);
    EXPECT_EQ(ErrorCount(log), 0);
}

TEST(SettingsStoreValues, OverwritesAndDeletionsPersist) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    {
        SettingsStore store(path);
        // The three keys set up three later changes: "kind" switches from text to integer, "gone"
        // is deleted after having been saved, and "count" is overwritten with the same type.
        store.SetString("kind", "text");
        store.SetInt("gone", 1);
        store.SetInt("count", 1);
        EXPECT_TRUE(store.Flush());
    }
    {
        SettingsStore store(path);
        store.SetInt("kind", 5);
        store.DeleteKey("gone");
        store.SetInt("count", 2);
        // Set and deleted within one session, so the key has never been saved when its deletion is
        // written; it must not turn up after reopening.
        store.SetString("brief", "x");
        store.DeleteKey("brief");
        EXPECT_FALSE(store.HasKey("gone"));
        // No Flush: closing the store writes what is pending.
    }
    SettingsStore store(path);
    EXPECT_EQ(store.GetInt("kind", 0), 5);
    // A key has one value of one type: the integer 5 replaces "text" rather than standing beside
    // it.
    EXPECT_EQ(store.GetString("kind"), "");
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("count", 0), 2);
    EXPECT_FALSE(store.HasKey("brief"));
}

// ---- Files and their modes ----------------------------------------------------------------------------

class SettingsStoreModes : public testing::TestWithParam<mode_t> {};

// Whatever the process umask, the folders are 0700 and the file and its journal 0600.
TEST_P(SettingsStoreModes, FolderAndFilesArePrivate) {
    TempDir dir;
    const std::string path = (dir.Path() / "outer" / "inner" / "settings.db").string();
    // The umask belongs to the whole process, so it is changed only after the temporary folder
    // exists and is put back before the checks, which keeps it from affecting anything but the
    // store.
    mode_t previous = ::umask(GetParam());
    {
        SettingsStore store(path);
        store.SetString("token", "secret");
        EXPECT_TRUE(store.Flush());
    }
    ::umask(previous);
    EXPECT_EQ(ModeOf(dir.File("outer")), 0700u);
    EXPECT_EQ(ModeOf(dir.File("outer/inner")), 0700u);
    EXPECT_EQ(ModeOf(path), 0600u);
    // ModeOf fails on a missing file, so this also requires the journal to remain after the store
    // has closed.
    EXPECT_EQ(ModeOf(path + "-journal"), 0600u);
    EXPECT_EQ(SettingsStore(path).GetString("token"), "secret");
}

// 0000 takes no bits away, so a loose creation mode would show. 0277 takes away the owner's write
// bit as well: a folder created as 0700 would end up 0500 and a file created as 0600 would end up
// 0400, so asking for the right mode at creation is not enough.
INSTANTIATE_TEST_SUITE_P(Umasks, SettingsStoreModes, testing::Values(0000, 0022, 0277));

TEST(SettingsStoreFiles, OpeningMakesLooseFilesPrivate) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    {
        SettingsStore store(path);
        store.SetInt("count", 3);
    }
    // chmod is not subject to the umask, so the files really have these loose modes when the store
    // opens. The journal left by the first store must be there, or the second call fails and stops
    // the test.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(::chmod((path + "-journal").c_str(), 0666), 0);
    SettingsStore store(path);
    // Checked while the store is still open and before any change is made: opening alone has to
    // tighten the modes.
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(path + "-journal"), 0600u);
    EXPECT_EQ(store.GetInt("count", 0), 3);
}

// ---- Files that are not stores ------------------------------------------------------------------------

// A store whose value spans several pages.
void MakeStoreWithLongValue(const std::string& path) {
    // 10000 bytes do not fit in one 4096-byte page, so SQLite continues the value on overflow
    // pages, which the truncation and overwritten-page cases need. The value reaches the file when
    // the store closes at the end of this function.
    SettingsStore store(path);
    store.SetString("name", std::string(10000, 'n'));
}

// A store with a value, whose bytes at offset are then replaced.
void MakeStoreAndOverwrite(const std::string& path, std::streamoff offset, const std::string& bytes) {
    MakeStoreWithLongValue(path);
    // Opening for both input and output keeps the existing content, so the bytes are replaced in
    // place and the file keeps its size. Output alone would have emptied it.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Damage {
    const char* name;
    // Gets a path with no file in a fresh folder and must leave a closed, non-empty file there. A
    // journal may stay behind, since the tests remove it.
    std::function<void(const std::string& path)> make;
    bool madeByTheStore;  // the file started as a store (and carries the store's mark)
    // Matched from the opening parenthesis of the log message but not up to the closing one, so
    // the start of the reason is enough, as with "integrity check".
    const char* reason;   // what the warning gives as the reason
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// The header cases write at fixed offsets of the SQLite file header: 16 for the page size, 18 for
// the format versions, 44 for the schema format and 56 for the text encoding. None of them touches
// the four bytes at 68 that hold the store's mark, so the file can still be recognised as the
// store's own.
const Damage kDamages[] = {
    {"Garbage",
     [](const std::string& path) {
         std::string bytes;
         // A fixed sequence, starting 7, 138, 18 (269 % 251), gives the same bytes in every run
         // and does not begin with SQLite's header text.
         for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 131 + 7) % 251);
         WriteBytes(path, bytes);
     },
     false, "file is not a database"},
    {"DatabaseHeaderAlone", [](const std::string& path) { WriteBytes(path, std::string("SQLite format 3\0", 16)); },
     false, "file is not a database"},
    {"ForeignDatabase",
     [](const std::string& path) { RawDatabase(path).Run("CREATE TABLE other (x); INSERT INTO other VALUES (1)"); },
     false, "its tables are not those of a settings store"},
    {"SettingsTableOfAnotherShape",
     [](const std::string& path) {
         // The table has the right name and column names but lacks the constraints, so a match by
         // name alone would wrongly accept it.
         RawDatabase(path).Run("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"
                               "INSERT INTO settings VALUES ('name', 'old')");
     },
     false, "its tables are not those of a settings store"},
    {"TruncatedStore",
     [](const std::string& path) {
         MakeStoreWithLongValue(path);
         // The first page survives the cut, and with it the header and the store's mark; pages
         // that the database still refers to are gone.
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
     },
     true, "database disk image is malformed"},
    // The last page continues the long value; its link to a next page now points nowhere.
    {"OverwrittenPage",
     [](const std::string& path) {
         MakeStoreWithLongValue(path);
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         // The last page begins 4096 bytes before the end, and an overflow page begins with the
         // four-byte number of the page after it. The header and schema stay intact, so the file
         // still opens as a database and the damage shows only when the page links are checked.
         file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(path)) - 4096);
         file.write("\xff\xff\xff\xff", 4);
     },
     true, "integrity check"},
    {"UnsupportedSchemaFormat",
     [](const std::string& path) { MakeStoreAndOverwrite(path, 44, std::string("\0\0\0\x09", 4)); }, true,
     "unsupported file format"},
    {"InvalidPageSize", [](const std::string& path) { MakeStoreAndOverwrite(path, 16, std::string("\0\x07", 2)); },
     true, "file is not a database"},
    {"UnknownTextEncoding",
     [](const std::string& path) { MakeStoreAndOverwrite(path, 56, std::string("\0\0\0\x07", 4)); }, true,
     "malformed database schema"},
    {"NewerFileFormat", [](const std::string& path) { MakeStoreAndOverwrite(path, 18, "\x03\x03"); }, true,
     "file is not a database"},
    {"MalformedSchemaEntry",
     [](const std::string& path) {
         MakeStoreWithLongValue(path);
         // writable_schema lets an ordinary UPDATE change the stored table definition. The
         // unclosed parenthesis matters to the next connection, which has to parse that text when
         // it loads the schema.
         RawDatabase(path).Run("PRAGMA writable_schema = ON;"
                               "UPDATE sqlite_schema SET sql = 'CREATE TABLE settings (' WHERE name = 'settings'");
     },
     true, "malformed database schema (settings)"},
    // A trigger would run on the store's own writes.
    {"StoreWithATrigger",
     [](const std::string& path) {
         MakeStoreWithLongValue(path);
         RawDatabase(path).Run("CREATE TRIGGER copy AFTER INSERT ON settings BEGIN SELECT 1; END");
     },
     true, "its tables are not those of a settings store"},
};

// Finds files by the name prefix, so it works only for stores called settings.db directly in the
// folder. The order of the result is unspecified, which is why callers check the count or use it
// for a single file.
std::vector<std::string> FilesMovedAside(const TempDir& dir) {
    std::vector<std::string> aside;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path())) {
        if (item.path().filename().string().starts_with("settings.db.corrupt-")) aside.push_back(item.path());
    }
    return aside;
}

class SettingsStoreDamage : public testing::TestWithParam<Damage> {};

// In the store's own place, any file that cannot serve is moved aside and a new store starts.
TEST_P(SettingsStoreDamage, FileIsMovedAsideAndANewStoreStarts) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    GetParam().make(path);
    // Leaves the damaged file as the only one in the folder. Removing a journal that does not
    // exist is no error, as with the files written without a store.
    std::filesystem::remove(path + "-journal");
    const std::string damagedBytes = ReadBytes(path);
    // An empty file would not count as damaged, since a store starts in it; this also catches a
    // case that failed to write anything.
    ASSERT_FALSE(damagedBytes.empty());

    LogCapture log;
    {
        SettingsStore store(path);
        EXPECT_EQ(store.GetState(), SettingsStore::State::Writable);
        // Several damaged files held a "name" of their own; none of it is carried over into the
        // new store.
        EXPECT_FALSE(store.HasKey("name"));
        store.SetString("name", "fresh");
        EXPECT_TRUE(store.Flush());
    }

    const std::vector<std::string> aside = FilesMovedAside(dir);
    // Stops the test on any other count, because aside[0] is read below.
    ASSERT_EQ(aside.size(), 1u);
    // Byte for byte equal: looking for the damage and moving the file must not alter it.
    EXPECT_EQ(ReadBytes(aside[0]), damagedBytes);
    ASSERT_EQ(ErrorCount(log), 1);
    EXPECT_TRUE(log.AnyContains(path + " is not a valid store (" + GetParam().reason)) << log.Lines()[0].text;
    EXPECT_TRUE(log.AnyContains("moved it to " + aside[0]));

    log.Clear();
    // The replacement has to be a sound store itself: it opens without another error and holds the
    // new value.
    EXPECT_EQ(SettingsStore(path).GetString("name"), "fresh");
    EXPECT_EQ(ErrorCount(log), 0);
}

// At a path someone named, a damaged store is moved aside as well, but a file the store did not make is
// refused: not renamed, not re-permissioned, not written.
TEST_P(SettingsStoreDamage, AtANamedPathOnlyTheStoresOwnFileIsMovedAside) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    GetParam().make(path);
    std::filesystem::remove(path + "-journal");
    // A mode the store would normally tighten to 0600, so the check for 0644 below can tell
    // whether a refused file was left alone.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const std::string damagedBytes = ReadBytes(path);

    LogCapture log;
    eng::SettingsStoreOptions named;
    named.OwnsPath = false;
    SettingsStore store(path, named);
    // The mark decides here, not the kind of damage: these cases recover as they do in the store's
    // own place, with one file moved and one error logged. The rest of the test covers refusal
    // only.
    if (GetParam().madeByTheStore) {
        EXPECT_EQ(store.GetState(), SettingsStore::State::Writable);
        EXPECT_EQ(FilesMovedAside(dir).size(), 1u);
        EXPECT_EQ(ErrorCount(log), 1);
        return;
    }
    EXPECT_EQ(store.GetState(), SettingsStore::State::Refused);
    EXPECT_TRUE(log.Lines().empty()) << "the caller reports a refusal";
    EXPECT_NE(store.GetProblem().find(path + " is not a settings store"), std::string::npos) << store.GetProblem();
    // A refused store still answers from memory, while Flush reports that nothing was saved.
    store.SetString("name", "kept in memory");
    EXPECT_EQ(store.GetString("name"), "kept in memory");
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(FilesMovedAside(dir).empty());
    EXPECT_EQ(ReadBytes(path), damagedBytes);
    EXPECT_EQ(ModeOf(path), 0644u);
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

// The case names become part of the test names, so each has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, SettingsStoreDamage, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreDamageTwice, SecondDamagedFileDoesNotReplaceTheFirst) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    const std::string first(3000, 'x');
    const std::string second(4000, 'y');
    WriteBytes(path, first);
    // The temporary store moves the first file aside, then saves and closes by the end of the
    // statement, so the next line overwrites a finished store with new garbage. The second move
    // follows at once, and its target name must still differ from the first.
    SettingsStore(path).SetInt("count", 1);
    WriteBytes(path, second);
    SettingsStore(path).SetInt("count", 2);

    std::multiset<std::string> asideBytes;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path())) {
        if (item.path().filename().string().starts_with("settings.db.corrupt-")) asideBytes.insert(ReadBytes(item.path()));
    }
    // A multiset compares the contents whatever order the folder lists them in, and a surplus file
    // would fail the comparison even with the same bytes.
    EXPECT_EQ(asideBytes, (std::multiset<std::string> {first, second}));
    EXPECT_EQ(SettingsStore(path).GetInt("count", 0), 2);
}

// ---- Failures of the file -----------------------------------------------------------------------------

TEST(SettingsStoreFailures, UnopenableFileKeepsValuesInMemory) {
    TempDir dir;
    // A regular file stands where the parent folder should be. Unlike a missing permission, this
    // stops root as well, so the test does not depend on who runs it.
    WriteBytes(dir.File("plain"), "not a folder");
    const std::string path = dir.File("plain/settings.db");
    LogCapture log;
    SettingsStore store(path);
    ASSERT_EQ(ErrorCount(log), 1);
    EXPECT_TRUE(log.AnyContains("Settings store " + path + " could not be opened"));
    EXPECT_TRUE(log.AnyContains("kept in memory only"));

    store.SetString("name", "kept");
    store.SetInt("count", 4);
    EXPECT_EQ(store.GetString("name"), "kept");
    EXPECT_EQ(store.GetInt("count", 0), 4);
    EXPECT_FALSE(store.Flush());
    // The file in the way must not be replaced by a folder or written to.
    EXPECT_EQ(ReadBytes(dir.File("plain")), "not a folder");
}

TEST(SettingsStoreFailures, BlockedFlushKeepsChangesPendingUntilTheNextFlush) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    LogCapture log;
    SettingsStore store(path);
    // Still pending when the other connection takes its lock, so the blocked flush has something
    // to save.
    store.SetInt("count", 1);
    {
        RawDatabase other(path);
        other.Run("BEGIN EXCLUSIVE");
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(log.AnyContains("Settings store " + path + " could not be saved"));
        EXPECT_EQ(store.GetInt("count", 0), 1);
        other.Run("COMMIT");
    }
    // A second change joins the one left over from the failed flush; the next flush has to write
    // both.
    store.SetString("name", "later");
    EXPECT_TRUE(store.Flush());
    // Opened while the first store is still alive, so both values must come from that flush and
    // not from closing.
    SettingsStore reopened(path);
    EXPECT_EQ(reopened.GetInt("count", 0), 1);
    EXPECT_EQ(reopened.GetString("name"), "later");
}

// The last flush waits for another process's lock, within a bound, and says so when it gives up.
TEST(SettingsStoreFailures, LockHeldThroughTheLastFlushLosesTheChangesWithOneWarning) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    { SettingsStore(path).SetInt("count", 1); }
    LogCapture log;
    RawDatabase other(path);
    {
        eng::SettingsStoreOptions options;
        // Bounds how long closing the store waits for the lock, and so how long this test takes.
        options.FinalFlushWait = std::chrono::milliseconds(200);
        SettingsStore store(path, options);
        store.SetInt("count", 2);
        store.SetString("name", "unsaved");
        // Taken after the store has opened and received its changes, so that only the flush on
        // closing meets the lock. The COMMIT comes after the scope, which keeps the lock held for
        // the whole wait.
        other.Run("BEGIN EXCLUSIVE");
    }
    other.Run("COMMIT");
    ASSERT_EQ(ErrorCount(log), 1);
    EXPECT_EQ(log.Lines()[0].text, "Settings store " + path +
                                       " could not be saved before closing (database is locked): 2 changed settings "
                                       "were not saved");
    SettingsStore reopened(path);
    // Still the value saved by the first store: the failed flush must not leave part of its
    // changes behind.
    EXPECT_EQ(reopened.GetInt("count", 0), 1);
    EXPECT_FALSE(reopened.HasKey("name"));
}

TEST(SettingsStoreFailures, LockReleasedWhileTheLastFlushWaitsSavesTheChanges) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    LogCapture log;
    RawDatabase other(path);
    // Declared outside the scope because the store's closing blocks at the inner brace until this
    // thread releases the lock; a join inside the scope would end the wait before it began.
    std::thread releaser;
    {
        eng::SettingsStoreOptions options;
        // Far longer than the 100 ms for which the lock is held, so a slow machine does not fail
        // the test. The wait should end when the lock goes, not when the time runs out.
        options.FinalFlushWait = std::chrono::seconds(30);
        SettingsStore store(path, options);
        store.SetString("name", "saved at last");
        // Run before the thread starts, so the lock is held first and released second. The two
        // threads use the connection one after the other, and the join comes before it is closed.
        other.Run("BEGIN EXCLUSIVE");
        releaser = std::thread([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            other.Run("COMMIT");
        });
    }
    releaser.join();
    EXPECT_EQ(ErrorCount(log), 0);
    EXPECT_EQ(SettingsStore(path).GetString("name"), "saved at last");
}

// ---- Read-only files ----------------------------------------------------------------------------------

class SettingsStoreReadOnly : public testing::TestWithParam<mode_t> {};

// A store whose owner took the write bit away is read and never written, by root as by anyone: SQLite
// opens it read-only. Group and others still lose their bits.
TEST_P(SettingsStoreReadOnly, IsReadAndNeverWritten) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    {
        SettingsStore store(path);
        store.SetString("token", "paired");
    }
    // Removed so that a journal found at the end could only have come from the read-only session.
    std::filesystem::remove(path + "-journal");
    ASSERT_EQ(::chmod(path.c_str(), GetParam()), 0);
    const std::string bytes = ReadBytes(path);

    LogCapture log;
    {
        SettingsStore store(path);
        EXPECT_EQ(store.GetState(), SettingsStore::State::ReadOnly);
        EXPECT_EQ(store.GetString("token"), "paired");
        ASSERT_EQ(ErrorCount(log), 1);
        EXPECT_EQ(log.Lines()[0].text,
                  "Settings store " + path + " is read-only (its owner may not write it); changes cannot be saved");
        EXPECT_EQ(store.GetProblem(), log.Lines()[0].text);

        // Asks for an immediate write, which cannot happen; the change is still kept in memory and
        // adds no second warning. The same goes for the explicit Flush and for closing.
        store.SetString("token", "changed", SettingsStore::Durability::Flush);
        store.SetInt("count", 5);
        EXPECT_EQ(store.GetString("token"), "changed") << "changes live on in memory";
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_EQ(ErrorCount(log), 1) << "one warning in all";
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    // Only the owner's bits remain: 0444 becomes 0400, while 0400 and 0500 stay as they are. The
    // write bit is not given back.
    EXPECT_EQ(ModeOf(path), GetParam() & 0700);
}

INSTANTIATE_TEST_SUITE_P(Modes, SettingsStoreReadOnly, testing::Values(0400, 0444, 0500));

// ---- Durability ---------------------------------------------------------------------------------------

// A change made with Durability::Flush is on disk when the call returns; a deferred one is not.
TEST(SettingsStoreDurability, FlushWritesBeforeTheSetterReturns) {
    using Durability = SettingsStore::Durability;
    struct Case {
        const char* name;
        std::function<void(SettingsStore&, Durability)> change;
        std::function<bool(const SettingsStore&)> changed;
    };
    const Case cases[] = {
        {"SetString", [](SettingsStore& s, Durability d) { s.SetString("token", "new", d); },
         [](const SettingsStore& s) { return s.GetString("token") == "new"; }},
        {"SetInt", [](SettingsStore& s, Durability d) { s.SetInt("count", 9, d); },
         [](const SettingsStore& s) { return s.GetInt("count", 0) == 9; }},
        {"DeleteKey", [](SettingsStore& s, Durability d) { s.DeleteKey("token", d); },
         [](const SettingsStore& s) { return !s.HasKey("token"); }},
    };
    // Three kinds of change times two durabilities give six runs, each in a folder of its own. The
    // saved starting values, "old" and 1, make every changed check false beforehand, so a true
    // result can only come from the change.
    for (const Case& c : cases) {
        for (Durability durability : {Durability::Deferred, Durability::Flush}) {
            SCOPED_TRACE(std::string(c.name) + (durability == Durability::Flush ? " with Flush" : " deferred"));
            TempDir dir;
            const std::string path = dir.File("settings.db");
            {
                SettingsStore store(path);
                store.SetString("token", "old");
                store.SetInt("count", 1);
            }
            // A fresh store over saved values, so the change under test is the only one pending.
            SettingsStore store(path);
            c.change(store, durability);
            // Read while the first store is still open, as after a kill nothing more would be written.
            EXPECT_EQ(c.changed(SettingsStore(path)), durability == Durability::Flush);
        }
    }
}

// ---- A path someone named -----------------------------------------------------------------------------

eng::SettingsStoreOptions NamedPath() {
    eng::SettingsStoreOptions options;
    options.OwnsPath = false;
    return options;
}

// An SQLite header keeps the application id in the four bytes at offset 68, and the store puts its
// mark there. A file shorter than 68 bytes makes substr throw.
std::string ApplicationIdBytes(const std::string& path) { return ReadBytes(path).substr(68, 4); }

TEST(SettingsStoreNamedPath, MissingOrEmptyFileBecomesAStore) {
    TempDir dir;
    // Only empty.db is created; missing.db stays absent. An empty file holds nothing to protect,
    // so it is not refused as someone else's.
    WriteBytes(dir.File("empty.db"), "");
    for (const char* name : {"missing.db", "empty.db"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        LogCapture log;
        {
            SettingsStore store(path, NamedPath());
            EXPECT_EQ(store.GetState(), SettingsStore::State::Writable);
            store.SetString("name", "kept");
        }
        // No line at any level: starting a new store is not a problem worth reporting.
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(ModeOf(path), 0600u);
        EXPECT_EQ(SettingsStore(path, NamedPath()).GetString("name"), "kept");
    }
}

// A store made before stores carried the store's mark is known by its table, used, and marked.
TEST(SettingsStoreNamedPath, StoreWithoutTheMarkIsUsedAndMarked) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    // The table has the constraints that the SettingsTableOfAnotherShape case lacks: a non-null
    // key, and values that are either text or integers within the 32-bit range.
    RawDatabase(path).Run(
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value CHECK (typeof(value) = 'text' OR "
        "(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID;"
        "INSERT INTO settings VALUES ('token', 'from before')");
    // SQLite leaves the application id at zero in a new database, which confirms that the file
    // starts without the mark.
    ASSERT_EQ(ApplicationIdBytes(path), std::string(4, '\0'));
    LogCapture log;
    {
        SettingsStore store(path, NamedPath());
        EXPECT_EQ(store.GetState(), SettingsStore::State::Writable);
        EXPECT_EQ(store.GetString("token"), "from before");
    }
    EXPECT_TRUE(log.Lines().empty());
    // The test changed no setting, so opening and closing the store is enough to add the mark.
    EXPECT_EQ(ApplicationIdBytes(path), "VRst");

    // Marked, it is known as the store's own file even once SQLite cannot read it.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // The same damage as in the UnsupportedSchemaFormat case. The mark at offset 68 is untouched,
    // so the file is moved aside instead of being refused. The close below makes sure the bytes
    // are in the file before the store opens it.
    file.seekp(44);
    file.write("\0\0\0\x09", 4);
    file.close();
    SettingsStore damaged(path, NamedPath());
    EXPECT_EQ(damaged.GetState(), SettingsStore::State::Writable);
    EXPECT_EQ(FilesMovedAside(dir).size(), 1u);
}

// ---- Default location ---------------------------------------------------------------------------------

// Sets (or, with nullopt, removes) an environment variable for the scope and puts the old value back.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied into a string before Apply runs, because setenv may invalidate the pointer that
        // getenv returned. If the variable was not set, old_ stays empty and the destructor
        // removes the variable again.
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    ~EnvironmentOverride() { Apply(old_); }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    // An empty string sets the variable to nothing, while nullopt removes it; the path test needs
    // both cases.
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name has to outlive the object, as string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStoreDefaultPath, FollowsXdgDataHomeWhenAbsolute) {
    struct Case {
        std::optional<std::string> dataHome;
        std::string expected;
    };
    const std::string home = "/home/user";
    const std::string fallback = "/home/user/.local/share/vantrel-vr/settings.db";
    // A trailing slash must not be doubled in the result. Unset, empty and relative values all
    // lead to the folder under HOME, since the XDG rules accept only absolute paths.
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/vantrel-vr/settings.db"},
        {"/data/xdg/", "/data/xdg/vantrel-vr/settings.db"},
        {std::nullopt, fallback},
        {"", fallback},
        {"relative/data", fallback},
    };
    // Fixes HOME so that the fallback does not depend on the account running the test.
    EnvironmentOverride homeOverride("HOME", home);
    for (const auto& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.dataHome.value_or("(unset)"));
        // Lives for one pass of the loop, so the old value is back before the next case sets its
        // own.
        EnvironmentOverride dataOverride("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(SettingsStore::DefaultPath("vantrel-vr"), c.expected);
    }
}

} // namespace

#include "platform/settings/SettingsStore.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using eng::SettingsStore;
using testing_support::LogCapture;
using testing_support::TempDir;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

int WarningCount(const LogCapture& log) {
    int count = 0;
    for (const auto& line : log.Lines()) count += line.level == eng::LogLevel::Warning;
    return count;
}

// A plain SQLite connection of the test's own, to shape files and to hold locks.
class RawDatabase {
public:
    explicit RawDatabase(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;
    void Run(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

private:
    sqlite3* db_ = nullptr;
};

// ---- Values -------------------------------------------------------------------------------------------

struct Entry {
    std::string key;
    std::variant<std::string, std::int32_t> value;
};

const std::vector<Entry>& Entries() {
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
        for (const auto& entry : Entries()) ExpectHolds(store, entry);
        EXPECT_TRUE(store.Flush());
    }
    SettingsStore reopened(dir.File("settings.db"));
    for (const auto& entry : Entries()) ExpectHolds(reopened, entry);
    EXPECT_FALSE(reopened.HasKey("absent"));
    EXPECT_EQ(reopened.GetString("absent"), "");
    EXPECT_EQ(reopened.GetInt("absent", -5), -5);
    EXPECT_EQ(WarningCount(log), 0);
}

TEST(SettingsStoreValues, OverwritesAndDeletionsPersist) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    {
        SettingsStore store(path);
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
        store.SetString("brief", "x");
        store.DeleteKey("brief");
        EXPECT_FALSE(store.HasKey("gone"));
        // No Flush: closing the store writes what is pending.
    }
    SettingsStore store(path);
    EXPECT_EQ(store.GetInt("kind", 0), 5);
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
    EXPECT_EQ(ModeOf(path + "-journal"), 0600u);
    EXPECT_EQ(SettingsStore(path).GetString("token"), "secret");
}

INSTANTIATE_TEST_SUITE_P(Umasks, SettingsStoreModes, testing::Values(0000, 0022, 0277));

TEST(SettingsStoreFiles, OpeningMakesLooseFilesPrivate) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    {
        SettingsStore store(path);
        store.SetInt("count", 3);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(::chmod((path + "-journal").c_str(), 0666), 0);
    SettingsStore store(path);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(path + "-journal"), 0600u);
    EXPECT_EQ(store.GetInt("count", 0), 3);
}

// ---- Files that are not stores ------------------------------------------------------------------------

// A store whose value spans several pages.
void MakeStoreWithLongValue(const std::string& path) {
    SettingsStore store(path);
    store.SetString("name", std::string(10000, 'n'));
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const Damage kDamages[] = {
    {"Garbage",
     [](const std::string& path) {
         std::string bytes;
         for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 131 + 7) % 251);
         WriteBytes(path, bytes);
     }},
    {"TruncatedStore",
     [](const std::string& path) {
         MakeStoreWithLongValue(path);
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
     }},
    {"OverwrittenPage",
     [](const std::string& path) {
         // The last page continues the long value; its link to a next page now points nowhere.
         MakeStoreWithLongValue(path);
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(path)) - 4096);
         file.write("\xff\xff\xff\xff", 4);
     }},
    {"ForeignDatabase",
     [](const std::string& path) {
         RawDatabase(path).Run("CREATE TABLE other (x); INSERT INTO other VALUES (1)");
     }},
    {"SettingsTableOfAnotherShape",
     [](const std::string& path) {
         RawDatabase(path).Run("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"
                               "INSERT INTO settings VALUES ('name', 'old')");
     }},
};

class SettingsStoreDamage : public testing::TestWithParam<Damage> {};

TEST_P(SettingsStoreDamage, FileIsMovedAsideAndANewStoreStarts) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    GetParam().make(path);
    std::filesystem::remove(path + "-journal");
    const std::string damagedBytes = ReadBytes(path);
    ASSERT_FALSE(damagedBytes.empty());

    LogCapture log;
    {
        SettingsStore store(path);
        EXPECT_FALSE(store.HasKey("name"));
        store.SetString("name", "fresh");
        EXPECT_TRUE(store.Flush());
    }

    std::vector<std::string> aside;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path())) {
        if (item.path().filename().string().starts_with("settings.db.corrupt-")) aside.push_back(item.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), damagedBytes);
    ASSERT_EQ(WarningCount(log), 1);
    EXPECT_TRUE(log.AnyContains(path + " is not a valid store"));
    EXPECT_TRUE(log.AnyContains("moved it to " + aside[0]));

    log.Clear();
    EXPECT_EQ(SettingsStore(path).GetString("name"), "fresh");
    EXPECT_EQ(WarningCount(log), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsStoreDamage, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreDamageTwice, SecondDamagedFileDoesNotReplaceTheFirst) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    const std::string first(3000, 'x');
    const std::string second(4000, 'y');
    WriteBytes(path, first);
    SettingsStore(path).SetInt("count", 1);
    WriteBytes(path, second);
    SettingsStore(path).SetInt("count", 2);

    std::multiset<std::string> asideBytes;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path())) {
        if (item.path().filename().string().starts_with("settings.db.corrupt-")) asideBytes.insert(ReadBytes(item.path()));
    }
    EXPECT_EQ(asideBytes, (std::multiset<std::string> {first, second}));
    EXPECT_EQ(SettingsStore(path).GetInt("count", 0), 2);
}

// ---- Failures of the file -----------------------------------------------------------------------------

TEST(SettingsStoreFailures, UnopenableFileKeepsValuesInMemory) {
    TempDir dir;
    WriteBytes(dir.File("plain"), "not a folder");
    const std::string path = dir.File("plain/settings.db");
    LogCapture log;
    SettingsStore store(path);
    ASSERT_EQ(WarningCount(log), 1);
    EXPECT_TRUE(log.AnyContains("Settings store " + path + " could not be opened"));
    EXPECT_TRUE(log.AnyContains("kept in memory only"));

    store.SetString("name", "kept");
    store.SetInt("count", 4);
    EXPECT_EQ(store.GetString("name"), "kept");
    EXPECT_EQ(store.GetInt("count", 0), 4);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadBytes(dir.File("plain")), "not a folder");
}

TEST(SettingsStoreFailures, BlockedFlushKeepsChangesPendingUntilTheNextFlush) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    LogCapture log;
    SettingsStore store(path);
    store.SetInt("count", 1);
    {
        RawDatabase other(path);
        other.Run("BEGIN EXCLUSIVE");
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(log.AnyContains("Settings store " + path + " could not be saved"));
        EXPECT_EQ(store.GetInt("count", 0), 1);
        other.Run("COMMIT");
    }
    store.SetString("name", "later");
    EXPECT_TRUE(store.Flush());
    SettingsStore reopened(path);
    EXPECT_EQ(reopened.GetInt("count", 0), 1);
    EXPECT_EQ(reopened.GetString("name"), "later");
}

// ---- Default location ---------------------------------------------------------------------------------

// Sets (or, with nullopt, removes) an environment variable for the scope and puts the old value back.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    ~EnvironmentOverride() { Apply(old_); }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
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
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/vantrel-vr/settings.db"},
        {"/data/xdg/", "/data/xdg/vantrel-vr/settings.db"},
        {std::nullopt, fallback},
        {"", fallback},
        {"relative/data", fallback},
    };
    EnvironmentOverride homeOverride("HOME", home);
    for (const auto& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.dataHome.value_or("(unset)"));
        EnvironmentOverride dataOverride("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(SettingsStore::DefaultPath("vantrel-vr"), c.expected);
    }
}

} // namespace

// Every write, sync and truncate that a store makes while it is created and flushed a few times is made
// to fail in turn, once as a passing error and once as a crash. Whatever the failure, the file then opens
// cleanly and holds one whole state the store was flushed with: the last completed flush or a later
// attempted one, never a mix, never a file moved aside; after a passing error the changes stay pending and
// reach the disk with the next flush.
//
// The changes come from a seed (VR_FAULT_SEED, 1 by default); a failure names the seed and the failing
// operation, so it can be replayed exactly.

#include "platform/settings/SettingsStore.h"

#include "tests/platform/settings/FaultyVfs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using eng::SettingsStore;
using settings_test::FaultyVfs;

using Value = std::variant<std::string, std::int32_t>;
using Snapshot = std::map<std::string, Value>;

struct Change {
    std::string key;
    std::optional<Value> value;  // none: the key is deleted
};
using Step = std::vector<Change>;  // changes, then one flush

// A few steps over a handful of keys, with values from empty to several pages long.
std::vector<Step> MakeWorkload(unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    const std::size_t lengths[] = {0, 12, 3000, 20000};
    const char* const keys[] = {"k0", "k1", "k2", "k3", "k4", "k5"};
    std::vector<Step> steps(3);
    for (Step& step : steps) {
        for (int change = 1 + pick(4); change > 0; --change) {
            const std::string key = keys[pick(6)];
            switch (pick(4)) {
            case 0:
                step.push_back({key, std::nullopt});
                break;
            case 1:
                step.push_back({key, Value(static_cast<std::int32_t>(random()))});
                break;
            default:
                std::string text(lengths[pick(4)], ' ');
                for (char& c : text) c = static_cast<char>('a' + pick(26));
                step.push_back({key, Value(std::move(text))});
            }
        }
    }
    return steps;
}

void Apply(const Step& step, SettingsStore& store, Snapshot& memory) {
    for (const Change& change : step) {
        if (!change.value) {
            store.DeleteKey(change.key);
            memory.erase(change.key);
        } else if (const auto* text = std::get_if<std::string>(&*change.value)) {
            store.SetString(change.key, *text);
            memory[change.key] = *change.value;
        } else {
            store.SetInt(change.key, std::get<std::int32_t>(*change.value));
            memory[change.key] = *change.value;
        }
    }
}

Snapshot Read(const SettingsStore& store, const std::set<std::string>& keys) {
    Snapshot snapshot;
    for (const std::string& key : keys) {
        if (!store.HasKey(key)) continue;
        const bool isNumber = store.GetInt(key, 0) == store.GetInt(key, 1);  // a text reads as either default
        snapshot[key] = isNumber ? Value(store.GetInt(key, 0)) : Value(store.GetString(key));
    }
    return snapshot;
}

// Runs the workload with the given operation failing. Returns whether the fault struck at all.
bool RunWithFault(const std::vector<Step>& steps, int operation, FaultyVfs::Fault fault, FaultyVfs& vfs) {
    testing_support::TempDir dir;
    const std::string path = dir.File("settings.db");
    std::set<std::string> keys;
    for (const Step& step : steps) {
        for (const Change& change : step) keys.insert(change.key);
    }

    // The states the file may show in the end: from the last completed flush on.
    std::vector<Snapshot> attempted {Snapshot {}};
    std::size_t lastCompleted = 0;
    Snapshot memory;
    bool writable = false;
    bool struck = false;
    std::string failedOperation;
    vfs.FailAt(operation, fault);
    {
        testing_support::LogCapture quiet;
        eng::SettingsStoreOptions options;
        options.Vfs = FaultyVfs::Name;
        SettingsStore store(path, options);
        writable = store.GetState() == SettingsStore::State::Writable;
        for (const Step& step : steps) {
            Apply(step, store, memory);
            const bool flushed = store.Flush();
            attempted.push_back(memory);
            if (flushed) lastCompleted = attempted.size() - 1;
        }
        struck = vfs.HasFailed();
        failedOperation = vfs.GetFailed();
        // After a passing error the store may save again, and its last flush saves what is still pending.
        if (fault == FaultyVfs::Fault::Passing) vfs.Disarm();
    }
    vfs.Disarm();
    SCOPED_TRACE("the failed operation: " + failedOperation);

    testing_support::LogCapture log;
    SettingsStore reopened(path);
    EXPECT_EQ(reopened.GetState(), SettingsStore::State::Writable);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    const Snapshot onDisk = Read(reopened, keys);
    if (fault == FaultyVfs::Fault::Passing && writable) {
        EXPECT_TRUE(onDisk == memory) << "the changes pending after the error were not saved at the end";
    } else {
        bool whole = false;
        for (std::size_t i = lastCompleted; i < attempted.size(); ++i) whole = whole || onDisk == attempted[i];
        EXPECT_TRUE(whole) << "the file holds no state the store flushed from its last completed flush on";
    }
    for (const auto& item : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_FALSE(item.path().filename().string().starts_with("settings.db.corrupt-")) << item.path();
    }
    return struck;
}

TEST(SettingsStoreFaults, EveryFailedWriteLeavesAWholeFlushedState) {
    const char* seedText = std::getenv("VR_FAULT_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 1u;
    const std::vector<Step> steps = MakeWorkload(seed);
    FaultyVfs vfs;
    for (FaultyVfs::Fault fault : {FaultyVfs::Fault::Passing, FaultyVfs::Fault::Crash}) {
        int operation = 1;
        for (; operation < 10000; ++operation) {
            SCOPED_TRACE("VR_FAULT_SEED=" + std::to_string(seed) + ", operation " + std::to_string(operation) +
                         (fault == FaultyVfs::Fault::Crash ? " crashes" : " fails once"));
            if (!RunWithFault(steps, operation, fault, vfs)) break;
            if (HasFailure()) return;
        }
        EXPECT_GT(operation, 1) << "no operation went through the faulty VFS";
    }
}

} // namespace

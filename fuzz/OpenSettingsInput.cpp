// Settings files through the store's open path: the bytes as a file a user named with --settings,
// then as the file in the store's own place. Whatever the bytes, the store must end up usable or
// refused, and a store that opened for writing must keep a value set with Durability::Flush.

#include "fuzz/FuzzEntries.h"
#include "fuzz/ScratchFolder.h"
#include "platform/settings/SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {
namespace {

constexpr const char* kKey = "fuzz-kept";
constexpr const char* kValue = "a value set and flushed";

eng::SettingsStoreOptions Options(bool ownsPath) {
    eng::SettingsStoreOptions options;
    options.OwnsPath = ownsPath;
    options.FinalFlushWait = std::chrono::milliseconds(0);  // no other process holds a lock here
    return options;
}

// Opens the store, reads what every user of it reads, and sets one value durably when it can.
// True when the value was set in a writable store.
bool OpenAndSet(const std::string& path, bool ownsPath) {
    eng::SettingsStore store(path, Options(ownsPath));
    (void)store.GetString("token");
    (void)store.GetInt("LocomotionSelection", 0);
    (void)store.HasKey("HandSelection");
    if (store.GetState() != eng::SettingsStore::State::Writable) return false;
    store.SetString(kKey, kValue, eng::SettingsStore::Durability::Flush);
    return true;
}

void Fail(const char* what) {
    std::fprintf(stderr, "settings store: %s\n", what);
    std::abort();
}

} // namespace

void OpenSettingsInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder folder("settings");
    const std::string path = (folder.Path() / "settings.db").string();
    for (bool ownsPath : {false, true}) {
        folder.Clear();
        folder.Write(path, {reinterpret_cast<const char*>(data), size});
        if (!OpenAndSet(path, ownsPath)) {
            if (ownsPath) Fail("its own file, whatever it held, left a store that cannot be written");
            continue;
        }
        eng::SettingsStore reopened(path, Options(ownsPath));
        if (reopened.GetString(kKey) != kValue) Fail("a value set with Durability::Flush is gone after reopening");
    }
}

} // namespace fuzzing

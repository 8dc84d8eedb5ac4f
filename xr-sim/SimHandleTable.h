#pragma once
// The runtime's handles. Every object the application can name (instance, session, space, action
// set, action, swapchain) gets a value no other object ever had, of any type, so a stale handle is
// refused as invalid instead of reaching a newer object. A look-up shares ownership of the object,
// which therefore outlives a call that runs while another thread destroys it. Thread-safe.

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace xrsim {

class SimHandleTable {
public:
    // Makes a T from its handle and `args`, and registers it under that handle.
    template <class T, class... Args> std::shared_ptr<T> Make(Args&&... args) {
        std::unique_lock lock(mutex_);
        const std::uint64_t handle = next_++;
        lock.unlock();  // the constructor may look handles up
        auto object = std::make_shared<T>(handle, std::forward<Args>(args)...);
        lock.lock();
        entries_.emplace(handle, Entry{typeid(T), object});
        return object;
    }

    // The live object of type T behind `handle`, or null.
    template <class T> std::shared_ptr<T> Find(std::uint64_t handle) const {
        std::shared_lock lock(mutex_);
        const auto it = entries_.find(handle);
        if (it == entries_.end() || it->second.Type != typeid(T)) return nullptr;
        return std::static_pointer_cast<T>(it->second.Object);
    }

    bool IsLive(std::uint64_t handle) const;
    void Remove(std::uint64_t handle);

private:
    struct Entry {
        std::type_index Type;
        std::shared_ptr<void> Object;
    };

    mutable std::shared_mutex mutex_;
    std::uint64_t next_ = 1;
    std::unordered_map<std::uint64_t, Entry> entries_;
};

// OpenXR's handle types are pointers to opaque structures; the runtime's values travel in them.
template <class XrHandle> XrHandle ToXrHandle(std::uint64_t handle) { return reinterpret_cast<XrHandle>(handle); }
template <class XrHandle> std::uint64_t HandleValue(XrHandle handle) { return reinterpret_cast<std::uint64_t>(handle); }

} // namespace xrsim

#pragma once
// Base of everything that lives in a scene (objects and components) and the weak handle to it.
// A handle reads as null once its target is destroyed, so "check for a missing object and do nothing"
// is always safe and costs one load and compare.

#include <cstdint>
#include <type_traits>

namespace eng {

class Object;

// Shared between an object and the handles to it; outlives the object while handles remain.
struct LifeToken {
    Object* target = nullptr;
    std::uint32_t refs = 0;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A number unique for the life of the process (never reused), for ordering and diagnostics.
    std::uint64_t GetInstanceId() const { return instanceId_; }
    LifeToken* GetLifeToken() const { return token_; }

private:
    LifeToken* token_;
    std::uint64_t instanceId_;
};

// Non-owning reference to an Object of type T (or a class derived from it).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* target) { Reset(target); }  // NOLINT(google-explicit-constructor)
    Ref(const Ref& other) : token_(other.token_), ptr_(other.ptr_) { Acquire(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {  // NOLINT(google-explicit-constructor)
        Reset(other.Get());
    }
    Ref(Ref&& other) noexcept : token_(other.token_), ptr_(other.ptr_) {
        other.token_ = nullptr;
        other.ptr_ = nullptr;
    }
    Ref& operator=(const Ref& other) {
        if (this != &other) Reset(other.Get());
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Release();
            token_ = other.token_;
            ptr_ = other.ptr_;
            other.token_ = nullptr;
            other.ptr_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }
    ~Ref() { Release(); }

    T* Get() const { return token_ && token_->target ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset(T* target = nullptr) {
        LifeToken* token = target ? static_cast<const Object*>(target)->GetLifeToken() : nullptr;
        if (token) ++token->refs;
        Release();
        token_ = token;
        ptr_ = target;
    }

private:
    void Acquire() {
        if (token_) ++token_->refs;
    }
    void Release() {
        if (token_ && --token_->refs == 0 && !token_->target) delete token_;
        token_ = nullptr;
        ptr_ = nullptr;
    }

    LifeToken* token_ = nullptr;
    T* ptr_ = nullptr;
};

} // namespace eng

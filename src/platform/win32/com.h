#pragma once
// COM held for a scope: a thread's apartment, and a reference to an object.
#include <objbase.h>

#include <utility>

namespace platform::win32 {

// COM on this thread, in the single-threaded apartment, for the owner's life. Every CoInitialize that
// succeeds (S_FALSE, already there, too) is matched by one CoUninitialize; a failed one by none.
class ScopedCom {
  public:
    ScopedCom() : initialized_(SUCCEEDED(CoInitialize(nullptr))) {}
    ScopedCom(const ScopedCom&) = delete;
    ScopedCom& operator=(const ScopedCom&) = delete;
    ~ScopedCom() {
        if (initialized_) CoUninitialize();
    }
    bool Initialized() const { return initialized_; }

  private:
    bool initialized_;
};

// One counted reference to a COM object, released when the owner goes.
template <class T> class ScopedComPtr {
  public:
    ScopedComPtr() = default;
    ScopedComPtr(ScopedComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ScopedComPtr& operator=(ScopedComPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ScopedComPtr() {
        if (object_) object_->Release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    // For a call that hands out a new reference.
    void** out() { return reinterpret_cast<void**>(&object_); }

  private:
    T* object_ = nullptr;
};

} // namespace platform::win32

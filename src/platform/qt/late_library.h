#pragma once
// A shared library the program opens when it first needs it instead of linking it: a linked library,
// and all it brings with it, costs start-up time and memory that the first window never needs.
#include <dlfcn.h>

#include <string>

namespace platform::qt {

class LateLibrary {
  public:
    explicit LateLibrary(const std::string& name) : name_(name), handle_(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) {
            const char* error = dlerror();
            error_ = error ? error : name + " cannot be opened";
        }
    }

    // The library's function of that name, as the pointer type of its declaration
    // (`decltype(&curl_easy_init)`); null when it is missing, which Error() then tells.
    template <class Pointer> void Take(Pointer& function, const char* symbol) {
        function = handle_ ? reinterpret_cast<Pointer>(dlsym(handle_, symbol)) : nullptr;
        if (!function && error_.empty()) error_ = std::string(symbol) + " is missing from " + name_;
    }

    // Why the library or one of the functions taken could not be had; empty when all could.
    const std::string& Error() const { return error_; }

  private:
    std::string name_;
    void* handle_; // stays open for the process's life
    std::string error_;
};

} // namespace platform::qt

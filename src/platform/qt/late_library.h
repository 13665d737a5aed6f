#pragma once
// Shared libraries the program opens when it first needs them instead of linking them: a linked
// library, and all it brings with it, costs start-up time and memory that the first window never
// needs.
#include <dlfcn.h>

#include <optional>
#include <string>

namespace platform::qt {

class LateLibrary {
  public:
    explicit LateLibrary(const std::string& name)
        : name_(name), handle_(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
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

// The functions the program uses of one late library, opened at the first Get() and kept for the
// process's life. `Api` is a struct of function pointers with the library's file name as `kName`
// and a constructor that takes each of its functions from the opened LateLibrary.
template <class Api> class LateApi {
  public:
    // Null when the library or one of the functions is missing; Error() then says why.
    static const Api* Get() {
        const Opened& opened = Open();
        return opened.api ? &*opened.api : nullptr;
    }
    static const std::string& Error() { return Open().error; }

  private:
    struct Opened {
        std::optional<Api> api;
        std::string error;
    };

    static const Opened& Open() {
        static const Opened opened = [] {
            LateLibrary library(Api::kName);
            Api api(library);
            if (!library.Error().empty()) return Opened{std::nullopt, library.Error()};
            return Opened{api, {}};
        }();
        return opened;
    }
};

} // namespace platform::qt

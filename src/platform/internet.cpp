/*
 * Hands both calls to the front end's native functions and keeps no state.
 */
#include "platform/internet.h"

#include "platform/native.h"

namespace platform {

std::optional<std::string> HttpStatus(const std::string& url, const std::string& userAgent) {
    // The time limit is fixed here; callers cannot choose one.
    return native::HttpStatus(url, userAgent, kHttpProbeTimeoutMs);
}

void OpenUrl(TForm& owner, const std::string& url) { native::OpenUrl(owner, url); }

} // namespace platform

#pragma once
// The machine's side of the update check and the site link: one HTTP status probe and opening a
// web address in the user's browser.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class TForm;

// How long one probe may take in all, connecting, redirects and waiting for the answer included,
// so that a site that hangs or answers a byte at a time never freezes the window for long.
inline constexpr std::uint32_t kHttpProbeTimeoutMs = 3000;

// GETs url with that user agent, never from a cache, following redirects, and reads only the
// status code of the final answer, as the text its status line carries ("200", "404", ...). No
// value when no answer came: refused, reset, timed out, name not resolved, no status line, or a
// redirect chain that does not end.
std::optional<std::string> HttpStatus(const std::string& url, const std::string& userAgent);

// Opens url with the system's default handler for web addresses; a failure is ignored.
void OpenUrl(TForm& owner, const std::string& url);

} // namespace platform

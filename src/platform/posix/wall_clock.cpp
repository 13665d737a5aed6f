// The wall clock on POSIX systems.
#include "platform/local_time.h"

#include <ctime>

namespace platform {

std::int64_t UtcNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

} // namespace platform

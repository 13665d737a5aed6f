// The local time's offset from UTC on POSIX systems, from the C library's zone rules (TZ).
#include "platform/local_time.h"

#include <ctime>

namespace platform {

std::int64_t LocalUtcOffset(std::int64_t utcSeconds) {
    const auto moment = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (!::localtime_r(&moment, &local)) return 0;
    return local.tm_gmtoff;
}

} // namespace platform

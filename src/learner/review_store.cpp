/*
 * Keeps the review log in one file on this computer; each method asks the platform for the path
 * anew, and History hands back a reader that loads the contents only when called.
 */
#include "learner/review_store.h"

#include "learn/review_log.h"
#include "platform/files.h"
#include "rtl/errors.h"

namespace learner {

std::string ReviewStore::HistoryText() const {
    const learn::LogFileReader read = History();
    return read ? std::string(read({}).view()) : std::string();
}

learn::LogFileReader LocalReviewLog::History() const {
    const std::string path = platform::ReviewLogPath();
    if (path.empty() || !platform::FileExists(path)) return {};
    // The lambda holds its own copy of the path, because it is called after this function has
    // returned.
    return [path](const rtl::BytesArrived& arrived) { return platform::ReadWholeFile(path, arrived); };
}

void LocalReviewLog::Append(std::string_view line) {
    const std::string path = platform::ReviewLogPath();
    if (path.empty()) throw rtl::Exception("there is no folder for the review log");
    platform::AppendLine(path, learn::kLogHeader, line);
}

std::string LocalReviewLog::Problem() const {
    const std::string path = platform::ReviewLogPath();
    return path.empty() ? std::string() : platform::AppendProblem(path);
}

} // namespace learner

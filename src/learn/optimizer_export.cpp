/*
 * Replays the log to learn each card's phase before each review and appends one CSV row per review
 * to a single string. Cards are identified by a hash of their text and direction, so no table of
 * numbers has to be kept between exports.
 */
#include "learn/optimizer_export.h"

#include "learn/history.h"

namespace learn {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037u;
constexpr std::uint64_t kFnvPrime = 1099511628211u;
constexpr std::uint64_t kDoubleExact = (std::uint64_t{1} << 53) - 1;

int OptimizerState(Phase phase) {
    switch (phase) {
    case Phase::New:
        return 0;
    case Phase::Learning:
        return 1;
    case Phase::Review:
        return 2;
    case Phase::Relearning:
        return 3;
    }
    return 0;
}

void AppendRow(std::string& csv, const Review& review, const CardState& before) {
    csv += std::to_string(OptimizerCardId(review.card, review.direction));
    csv += ',';
    // Log times are whole seconds, so the milliseconds are always 000.
    csv += std::to_string(review.time * 1000);
    csv += ',';
    csv += std::to_string(static_cast<int>(review.grade));
    csv += ',';
    csv += std::to_string(OptimizerState(before.phase));
    csv += ',';
    csv += std::to_string(review.answerMs);
    csv += '\n';
}

} // namespace

std::uint64_t OptimizerCardId(std::string_view card, Direction direction) {
    std::uint64_t hash = kFnvOffset;
    const auto add = [&hash](char c) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed, and the
        // same text would get another number there.
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    };
    for (const char c : card)
        add(c);
    if (direction == Direction::Reverse) add('\n');
    // Keeps the low 53 bits, so the largest number is 9007199254740991.
    return hash & kDoubleExact;
}

std::string ExportForOptimizer(std::string_view log, const Scheduler& scheduler) {
    std::string csv(kOptimizerHeader);
    ReplayHistory(log, scheduler,
                  [&](const Review& review, const CardState& before) { AppendRow(csv, review, before); });
    return csv;
}

} // namespace learn

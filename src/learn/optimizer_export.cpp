/*
 * Writes the log as CSV, one row for each review that ReplayHistory hands over together with its
 * card's state before the grade.
 */
#include "learn/optimizer_export.h"

#include "learn/history.h"

namespace learn {

namespace {

// Spelled out case by case, so that reordering Phase cannot change the exported numbers.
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

// The order of the fields must match kOptimizerHeader. Each field is a number, so nothing needs
// quoting.
void AppendRow(std::string& csv, const Review& review, const CardState& before) {
    csv += std::to_string(CardId(KeyOf(review)));
    csv += ',';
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

std::string ExportForOptimizer(std::string_view log, const Scheduler& scheduler) {
    std::string csv(kOptimizerHeader);
    ReplayHistory(log, scheduler,
                  [&](const Review& review, const CardState& before) { AppendRow(csv, review, before); });
    return csv;
}

} // namespace learn

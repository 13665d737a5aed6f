#pragma once
// Where the learner's grades are kept: the review log, one line a grade, appended and never
// rewritten. The store hands out the history to replay and takes each new grade's line.
#include "learn/deck.h"

#include <string>
#include <string_view>

namespace learner {

class ReviewStore {
  public:
    virtual ~ReviewStore() = default;
    // Reads the whole history, in time order; none (an empty reader) while there is none yet. Raises
    // the reason when the history is there but cannot be read.
    virtual learn::LogFileReader History() const = 0;
    // Keeps one review's line, on the disk before it returns; raises the reason when it cannot.
    virtual void Append(std::string_view line) = 0;

    // Why the history could not be read and added to, when that is already known; empty otherwise.
    virtual std::string Problem() const = 0;

    // The history's text; empty when there is none yet.
    std::string HistoryText() const;
};

// This computer's own log, `reviews.tsv` where the platform keeps it.
class LocalReviewLog : public ReviewStore {
  public:
    learn::LogFileReader History() const override;
    void Append(std::string_view line) override;
    std::string Problem() const override;
};

} // namespace learner

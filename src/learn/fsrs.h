#pragma once
// The FSRS-6 spaced-repetition scheduler. It computes what ts-fsrs 5.4.2 computes with fuzz off and
// short-term (same-day) stability on, to the last rounding, but for two things: the days between two
// reviews are counted between local calendar dates (ts-fsrs counts UTC dates), and no interval goes
// past the longest (ts-fsrs lets Good and Easy exceed it by a day or two to stay apart from Hard).
// The formulas are those of the FSRS project's "The Algorithm".
#include "learn/calendar.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace learn {

enum class Grade : std::uint8_t { Again = 1, Hard = 2, Good = 3, Easy = 4 };
inline constexpr std::array<Grade, 4> kGrades{Grade::Again, Grade::Hard, Grade::Good, Grade::Easy};

// Where a card stands: never asked, going through its learning steps, reviewed a day or more apart,
// or going through the relearning steps after it was forgotten.
enum class Phase : std::uint8_t { New, Learning, Review, Relearning };

using Weights = std::array<double, 21>;
inline constexpr Weights kDefaultWeights{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                         0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                         1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

// The weights when there are 21, each finite and within the bounds the FSRS optimizer keeps it in
// (those depend on the number of relearning steps); otherwise raises rtl::Exception naming the first
// one that is not, so that the caller can fall back to kDefaultWeights.
Weights CheckWeights(std::span<const double> weights, std::size_t relearningSteps = 1);

struct Parameters {
    Weights weights = kDefaultWeights;
    // The chance of recall that reviews are planned for: 0.70 to 0.99.
    double retention = 0.90;
    int maximumInterval = 36500;           // days
    std::vector<int> learningSteps{1, 10}; // minutes
    std::vector<int> relearningSteps{10};
};

// What the scheduler knows of a card, all of it computed from the card's reviews.
struct CardState {
    Phase phase = Phase::New;
    double stability = 0;  // days until the chance of recall falls to 90 %
    double difficulty = 0; // 1 to 10
    int step = 0;          // of the learning or relearning steps
    int scheduledDays = 0; // from the last review to the next
    int reps = 0;
    int lapses = 0;
    Time due = 0;
    Time firstReview = 0;
    Time lastReview = 0;
    std::int64_t lastDay = 0; // the local day of the last review
};

class Scheduler {
  public:
    // Raises rtl::Exception for a retention outside 0.70 to 0.99 and for weights that CheckWeights
    // refuses.
    explicit Scheduler(Parameters parameters = {}, Calendar calendar = Calendar());

    // The card after it was given `grade` at `when`.
    CardState Review(const CardState& card, Time when, Grade grade) const;
    // What each grade, Again first, would make of the card at `when`: the due times for the captions
    // of the grade buttons.
    std::array<CardState, 4> Preview(const CardState& card, Time when) const;
    // The predicted chance of recall at `when`, over the local days since the last review, as the
    // scheduler would take it for a grade given then; 0 for a new card.
    double Retrievability(const CardState& card, Time when) const;

    const Parameters& parameters() const { return parameters_; }
    const Calendar& calendar() const { return calendar_; }

  private:
    struct Step {
        int minutes = 0; // 0: no step, the card goes to day-long reviews
        int next = 0;
    };
    Step StepAfter(const CardState& card, Grade grade) const;
    void ApplySteps(CardState& next, const CardState& card, Grade grade, Phase phase, Time when) const;
    void ReviewPhase(CardState& next, const CardState& card, std::int64_t elapsed, Grade grade,
                     Time when) const;

    double W(int i) const { return parameters_.weights[static_cast<std::size_t>(i)]; }
    double Forgetting(double elapsedDays, double stability) const;
    double InitialDifficulty(Grade grade) const;
    double NextDifficulty(double difficulty, Grade grade) const;
    double ShortTermStability(double stability, Grade grade) const;
    double ForgetStability(double difficulty, double stability, double recall) const;
    double LapseStability(double difficulty, double stability, double recall) const;
    // The stability after a grade of Hard or better, the three of them from one shared product.
    std::array<double, 3> RecallStabilities(double difficulty, double stability, double recall,
                                            bool withEasy) const;
    int NextInterval(double stability) const;

    Parameters parameters_;
    Calendar calendar_;
    double decay_;
    double factor_;
    double intervalModifier_;
    double expW8_;
    double easyDifficulty_;
};

} // namespace learn

/*
 * Computes a card's next state from its present one, a moment and a grade, by the FSRS formulas.
 * The constructor checks the parameters and derives the constants that the formulas then only
 * read. Review copies the card, counts the local days since its last review and branches on its
 * phase: new, learning and relearning cards get their stability there and their due time from
 * ApplySteps, while cards in review go to ReviewPhase, which turns to ApplySteps only after Again.
 * In each branch the formulas read the old card and write to the copy.
 */
#include "learn/fsrs.h"

#include "rtl/errors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace learn {

namespace {

// In days. The lower bound keeps stability above zero, as Forgetting divides by it and other
// formulas raise it to a negative power.
constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500.0;
constexpr int kMinutesADay = 1440;

// JavaScript's Math.round, which the reference uses: halves go up, also below zero.
double RoundHalfUp(double x) {
    // For -2.5 the floor is -3 and the rest 0.5, which gives -2, where std::round would give -3.
    const double whole = std::floor(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

// The reference rounds most results to eight decimals, which keeps the last bits of the system's
// exp and pow out of them.
double Round8(double x) { return RoundHalfUp(x * 1e8) / 1e8; }

double Clamp(double value, double low, double high) { return std::min(std::max(value, low), high); }

double Number(Grade grade) { return static_cast<double>(grade); }

struct Bounds {
    double low;
    double high;
};

// The optimizer's bounds, with short-term stability on.
constexpr std::array<Bounds, 21> kBounds{
    {{0.001, 100.0}, {0.001, 100.0}, {0.001, 100.0}, {0.001, 100.0}, {1.0, 10.0},  {0.001, 4.0},
     {0.001, 4.0},   {0.001, 0.75},  {0.0, 4.5},     {0.0, 0.8},     {0.001, 3.5}, {0.001, 5.0},
     {0.001, 0.25},  {0.001, 0.9},   {0.0, 4.0},     {0.0, 1.0},     {1.0, 6.0},   {0.0, 2.0},
     {0.0, 2.0},     {0.01, 0.8},    {0.1, 0.8}}};

// With several relearning steps, short-term stability must not outgrow the stability after a lapse:
// w17 * w18 is kept under a ceiling that w11, w13 and w14 set.
double ShortTermCeiling(std::span<const double> w, std::size_t relearningSteps) {
    // The plain bound holds when there is no product to limit: with one relearning step or none.
    if (relearningSteps <= 1) return kBounds[17].high;
    // The low bounds of 0.001 keep the arguments of both logarithms above zero.
    const double w11 = Clamp(w[11], kBounds[11].low, kBounds[11].high);
    const double w13 = Clamp(w[13], kBounds[13].low, kBounds[13].high);
    const double w14 = Clamp(w[14], kBounds[14].low, kBounds[14].high);
    // With w11 = 1, w13 = 0.5, w14 = 0 and two steps this is 0.4407; its root, 0.6638, becomes the
    // bound of w17 and of w18, so their product stays within 0.4407.
    const double value = -(std::log(w11) + std::log(std::pow(2.0, w13) - 1.0) + w14 * 0.3) /
                         static_cast<double>(relearningSteps);
    // A negative value counts as 0 and leaves the smallest ceiling, 0.01.
    return Clamp(Round8(std::sqrt(std::max(value, 0.0))), 0.01, kBounds[17].high);
}

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

Weights CheckWeights(std::span<const double> weights, std::size_t relearningSteps) {
    if (weights.size() != kDefaultWeights.size())
        throw rtl::Exception("FSRS needs 21 weights, not " + std::to_string(weights.size()));
    Weights checked{};
    for (std::size_t i = 0; i < checked.size(); ++i) {
        Bounds bounds = kBounds[i];
        // By now w11, w13 and w14, on which the ceiling depends, have passed their own bounds.
        if (i == 17 || i == 18) bounds.high = ShortTermCeiling(weights, relearningSteps);
        const double w = weights[i];
        // NaN would pass both comparisons, hence the test for a finite number.
        if (!std::isfinite(w) || w < bounds.low || w > bounds.high)
            throw rtl::Exception("FSRS weight w" + std::to_string(i) + " = " + Decimal(w) +
                                 " is not within " + Decimal(bounds.low) + " to " + Decimal(bounds.high));
        checked[i] = w;
    }
    return checked;
}

Scheduler::Scheduler(Parameters parameters, Calendar calendar)
    : parameters_(std::move(parameters)), calendar_(std::move(calendar)) {
    // Written as a negation so that NaN is refused too.
    if (!(parameters_.retention >= 0.70 && parameters_.retention <= 0.99))
        throw rtl::Exception("the desired retention " + Decimal(parameters_.retention) +
                             " is not within 0.7 to 0.99");
    // The span views the very array assigned to; CheckWeights fills an array of its own, so the
    // two do not disturb each other.
    parameters_.weights = CheckWeights(parameters_.weights, parameters_.relearningSteps.size());
    decay_ = -W(20);
    // Chosen so that Forgetting gives 0.9 when the elapsed days equal the stability. A decay of
    // -0.5 makes it 0.9^-2 - 1 = 0.23456790.
    factor_ = Round8(std::exp(std::pow(decay_, -1) * std::log(0.9)) - 1.0);
    // The forgetting curve solved for time: the days until recall falls to the desired retention,
    // per day of stability. It is 1 at a retention of 0.9; at 0.8 with a decay of -0.5 it is
    // 0.5625 / 0.2345679, about 2.398.
    intervalModifier_ = Round8((std::pow(parameters_.retention, 1 / decay_) - 1) / factor_);
    expW8_ = std::exp(W(8));
    easyDifficulty_ = InitialDifficulty(Grade::Easy);
}

double Scheduler::Forgetting(double elapsedDays, double stability) const {
    return Round8(std::pow(1 + (factor_ * elapsedDays) / stability, decay_));
}

// Again gives W(4) itself, as exp(0) is 1. The result may lie outside 1 to 10: Review clamps it
// for a new card, while easyDifficulty_ keeps it as it is.
double Scheduler::InitialDifficulty(Grade grade) const {
    return Round8(W(4) - std::exp((Number(grade) - 1) * W(5)) + 1);
}

double Scheduler::NextDifficulty(double difficulty, Grade grade) const {
    // Again raises the difficulty by two W(6) before damping, Hard by one, Good not at all, and
    // Easy lowers it by one. From difficulty 5 with W(6) = 1, Again adds 2 * 5 / 9 = 1.11111111.
    const double delta = -W(6) * (Number(grade) - 3);
    // Linear damping: the nearer to 10, the smaller the step up.
    const double next = difficulty + Round8((delta * (10 - difficulty)) / 9);
    // Mean reversion toward the difficulty of a first Easy.
    return Clamp(Round8(W(7) * easyDifficulty_ + (1 - W(7)) * next), 1, 10);
}

double Scheduler::ShortTermStability(double stability, Grade grade) const {
    const double increase = std::pow(stability, -W(19)) * std::exp(W(17) * (Number(grade) - 3 + W(18)));
    // Hard, Good and Easy on the same day never shrink the stability; Again may.
    const double kept = grade >= Grade::Hard ? std::max(increase, 1.0) : increase;
    return Round8(Clamp(stability * kept, kMinStability, kMaxStability));
}

double Scheduler::ForgetStability(double difficulty, double stability, double recall) const {
    return Round8(Clamp(W(11) * std::pow(difficulty, -W(12)) * (std::pow(stability + 1, W(13)) - 1) *
                            std::exp((1 - recall) * W(14)),
                        kMinStability, kMaxStability));
}

double Scheduler::LapseStability(double difficulty, double stability, double recall) const {
    // Despite its name this works as an upper limit: the result is the smaller of this and
    // ForgetStability. As W(17) and W(18) are not negative, a lapse does not raise the stability.
    const double floor = Round8(stability / std::exp(W(17) * W(18)));
    return Clamp(floor, kMinStability, ForgetStability(difficulty, stability, recall));
}

std::array<double, 3> Scheduler::RecallStabilities(double difficulty, double stability, double recall,
                                                   bool withEasy) const {
    // In the reference's order of multiplication, so that each result is the same to the last bit.
    const double shared =
        expW8_ * (11 - difficulty) * std::pow(stability, -W(9)) * (std::exp((1 - recall) * W(10)) - 1);
    // Of Hard's and Easy's factors one is always 1, so one factor stands for both.
    const auto after = [&](double factor) {
        // With stability 10 and a shared growth of 0.5, Hard at W(15) = 0.6 gives 13, Good 15, and
        // Easy at W(16) = 2 gives 20.
        return Round8(Clamp(stability * (1 + shared * factor), kMinStability, kMaxStability));
    };
    // In the order Hard, Good, Easy, so callers index by grade - 2. Without withEasy the last is a
    // mere 0 and must not be used.
    return {after(W(15)), after(1.0), withEasy ? after(W(16)) : 0.0};
}

int Scheduler::NextInterval(double stability) const {
    const double days = RoundHalfUp(stability * intervalModifier_);
    // Limited while still a double, so that a long interval cannot overflow the int. Stability 10
    // with a modifier of 2.398 gives 24 days; anything that rounds to 0 gives 1.
    return static_cast<int>(std::min(std::max(1.0, days), static_cast<double>(parameters_.maximumInterval)));
}

Scheduler::Step Scheduler::StepAfter(const CardState& card, Grade grade) const {
    const bool relearning = card.phase == Phase::Relearning || card.phase == Phase::Review;
    const std::vector<int>& steps = relearning ? parameters_.relearningSteps : parameters_.learningSteps;
    const int count = static_cast<int>(steps.size());
    const int at = std::max(0, card.step);
    // Past this line the list is not empty and at is a valid index into it. An empty Step tells
    // ApplySteps to schedule by stability instead.
    if (count == 0 || card.step >= count) return {};
    // A card in review steps back only on Again, to the relearning step it is at.
    if (card.phase == Phase::Review) return grade == Grade::Again ? Step{steps[at], 0} : Step{};
    switch (grade) {
    case Grade::Again:
        return {steps[0], 0};
    case Grade::Hard: {
        // Goes by the first two steps wherever the card stands: steps of 1 and 10 minutes give
        // 5.5, rounded to 6; a single step of 10 gives 15.
        const double minutes = count == 1 ? steps[0] * 1.5 : (steps[0] + steps[1]) / 2.0;
        return {static_cast<int>(RoundHalfUp(minutes)), card.step};
    }
    case Grade::Good:
        // Good on the last step has no step left, so the card goes over to review, as after Easy.
        return at + 1 < count ? Step{steps[at + 1], card.step + 1} : Step{};
    case Grade::Easy:
        break;
    }
    return {};
}

// Needs next.stability set beforehand, since without a step the interval is computed from it.
void Scheduler::ApplySteps(CardState& next, const CardState& card, Grade grade, Phase phase,
                           Time when) const {
    const Step step = StepAfter(card, grade);
    const int minutes = std::max(0, step.minutes);
    if (minutes > 0 && minutes < kMinutesADay) {
        next.phase = phase;
        next.step = std::max(0, step.next);
        next.scheduledDays = 0;
        next.due = when + minutes * kMinute;
        return;
    }
    next.phase = Phase::Review;
    if (minutes >= kMinutesADay) {
        // A step of a day or more puts the card in review but keeps its place among the steps. A
        // step of 2000 minutes counts as 1 scheduled day, yet falls due after the full 2000
        // minutes.
        next.step = std::max(0, step.next);
        next.scheduledDays = minutes / kMinutesADay;
        next.due = when + minutes * kMinute;
        return;
    }
    next.step = 0;
    next.scheduledDays = NextInterval(next.stability);
    next.due = when + next.scheduledDays * kDay;
}

void Scheduler::ReviewPhase(CardState& next, const CardState& card, std::int64_t elapsed, Grade grade,
                            Time when) const {
    // Only a review on a later day goes by the chance of recall; a same-day one by its own formula.
    const double recall = elapsed > 0 ? Forgetting(static_cast<double>(elapsed), card.stability) : 1;
    next.difficulty = NextDifficulty(card.difficulty, grade);
    if (grade == Grade::Again) {
        next.stability = elapsed == 0 ? ShortTermStability(card.stability, grade)
                                      : LapseStability(card.difficulty, card.stability, recall);
        ApplySteps(next, card, grade, Phase::Relearning, when);
        ++next.lapses;
        return;
    }
    const bool withEasy = grade == Grade::Easy;
    std::array<double, 3> stabilities{};
    if (elapsed == 0) {
        // kGrades starts with Again, so i + 1 runs over Hard, Good and Easy.
        for (std::size_t i = 0; i < stabilities.size(); ++i)
            stabilities[i] = ShortTermStability(card.stability, kGrades[i + 1]);
    } else {
        stabilities = RecallStabilities(card.difficulty, card.stability, recall, withEasy);
    }
    // Hard never waits longer than Good, and Easy always waits longer, up to the longest interval
    // (where the reference lets Good and Easy go a day or two past it).
    const int longest = parameters_.maximumInterval;
    // If all three come to 12 days, they become 12, 13 and 14; at the longest interval they may
    // coincide.
    const int hard = std::min(NextInterval(stabilities[0]), NextInterval(stabilities[1]));
    const int good = std::min(std::max(NextInterval(stabilities[1]), hard + 1), longest);
    const int easy = withEasy ? std::min(std::max(NextInterval(stabilities[2]), good + 1), longest) : 0;
    // Again has returned above, so Hard, Good and Easy give 0, 1 and 2.
    const std::size_t chosen = static_cast<std::size_t>(grade) - 2;
    next.stability = stabilities[chosen];
    next.phase = Phase::Review;
    next.step = 0;
    next.scheduledDays = std::array<int, 3>{hard, good, easy}[chosen];
    next.due = when + next.scheduledDays * kDay;
}

CardState Scheduler::Review(const CardState& card, Time when, Grade grade) const {
    CardState next = card;
    // Days are local dates, not spans of 24 hours: reviews at 23:50 and at 00:10 that night are
    // one day apart.
    const std::int64_t day = calendar_.Day(when);
    // A clock set back between two reviews counts as the same day.
    const std::int64_t elapsed = card.phase == Phase::New ? 0 : std::max<std::int64_t>(0, day - card.lastDay);
    ++next.reps;
    next.lastReview = when;
    next.lastDay = day;
    switch (card.phase) {
    case Phase::New:
        next.firstReview = when;
        // The first four weights are the first stabilities, one a grade; they may be as low as
        // 0.001, but a card starts with at least 0.1.
        next.stability = std::max(W(static_cast<int>(grade) - 1), 0.1);
        next.difficulty = Clamp(InitialDifficulty(grade), 1, 10);
        ApplySteps(next, card, grade, Phase::Learning, when);
        break;
    case Phase::Learning:
    case Phase::Relearning:
        if (elapsed == 0) {
            next.stability = ShortTermStability(card.stability, grade);
        } else {
            const double recall = Forgetting(static_cast<double>(elapsed), card.stability);
            // Again is split off first, as its index, grade - 2, would wrap around.
            next.stability = grade == Grade::Again
                                 ? LapseStability(card.difficulty, card.stability, recall)
                                 : RecallStabilities(card.difficulty, card.stability, recall,
                                                     true)[static_cast<std::size_t>(grade) - 2];
        }
        next.difficulty = NextDifficulty(card.difficulty, grade);
        ApplySteps(next, card, grade, card.phase, when);
        break;
    case Phase::Review:
        ReviewPhase(next, card, elapsed, grade, when);
        break;
    }
    return next;
}

// Each outcome starts from the same unchanged card, and outcomes[i] belongs to kGrades[i].
std::array<CardState, 4> Scheduler::Preview(const CardState& card, Time when) const {
    std::array<CardState, 4> outcomes;
    for (std::size_t i = 0; i < kGrades.size(); ++i)
        outcomes[i] = Review(card, when, kGrades[i]);
    return outcomes;
}

double Scheduler::Retrievability(const CardState& card, Time when) const {
    // A new card has no stability to divide by yet.
    if (card.phase == Phase::New) return 0;
    const std::int64_t elapsed = std::max<std::int64_t>(0, calendar_.Day(when) - card.lastDay);
    return Forgetting(static_cast<double>(elapsed), card.stability);
}

} // namespace learn

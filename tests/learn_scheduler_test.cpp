// The FSRS-6 scheduler, the learner's calendar and the review tab's texts. The expected stability,
// difficulty and due times are the published formulas' (checked by ts-fsrs 5.4.2 itself in the
// fsrs_reference test).
#include "learn/calendar.h"
#include "learner/captions.h"
#include "learn/fsrs.h"
#include "learn_platform.h"
#include "platform/local_time.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using learn::Grade;
using learn::kDay;
using learn::kHour;
using learn::kMinute;
using learn::Phase;
using learn::Time;

// 09:00 leaves fifteen hours of UTC day 20522, so gaps of minutes or a few hours after it stay on
// one date and count as zero days.
constexpr Time kStart = 1773133200; // 2026-03-10T09:00:00Z

// One review and the card expected after it. Each row starts from the card that the row before
// produced, so rows cannot be reordered or dropped alone.
struct Row {
    Time gap; // since the review before, or since kStart for the first
    Grade grade;
    double stability;
    double difficulty;
    Phase phase;
    // Counted from this review, not from the time at which the card had been due.
    Time dueIn;
};

struct Sequence {
    const char* name;
    // Changes the intervals but not the stability: after two Goods ten minutes apart stability is
    // 2.3065 at each retention, while the interval is 2 days at 0.9, 21 at 0.7 and 1 at 0.99.
    double retention;
    std::vector<Row> rows;
};

// Gaps need not match the due times before them, so early and late reviews are covered too. In the
// learning steps the first Good sets 10 minutes, Again goes back to 1 minute, Hard repeats the
// step at 6, the next Good moves on to 10, and one more Good passes the card to review. Easy on a
// new card skips the steps.
const std::vector<Sequence>& Sequences() {
    // In review the interval is the stability, scaled for the retention, in whole days and at
    // least one. At 0.9 the scale is 1, so 38.90515015 gives 39 days; at 0.7 a stability of 8.2956
    // gives 77. The grades are also kept apart: Good at 2.35355057 gives 3 days rather than 2,
    // because Hard would get 2 there and Good has to come a day later.
    static const std::vector<Sequence> sequences{
        {"first Again", 0.9, {{0, Grade::Again, 0.212, 6.4133, Phase::Learning, 1 * kMinute}}},
        {"first Hard", 0.9, {{0, Grade::Hard, 1.2931, 5.11217071, Phase::Learning, 6 * kMinute}}},
        {"first Good", 0.9, {{0, Grade::Good, 2.3065, 2.11810397, Phase::Learning, 10 * kMinute}}},
        {"first Easy", 0.9, {{0, Grade::Easy, 8.2956, 1, Phase::Review, 8 * kDay}}},
        {"learning steps, then reviews",
         0.9,
         {{0, Grade::Good, 2.3065, 2.11810397, Phase::Learning, 10 * kMinute},
          {10 * kMinute, Grade::Good, 2.3065, 2.11121424, Phase::Review, 2 * kDay},
          {3 * kDay, Grade::Good, 13.8358397, 2.1043314, Phase::Review, 14 * kDay},
          {8 * kDay, Grade::Good, 42.0943916, 2.09745544, Phase::Review, 42 * kDay},
          {20 * kDay, Grade::Good, 103.03790564, 2.09058635, Phase::Review, 103 * kDay}}},
        {"Again and Hard within the learning steps",
         0.9,
         {{0, Grade::Good, 2.3065, 2.11810397, Phase::Learning, 10 * kMinute},
          {10 * kMinute, Grade::Again, 0.77508398, 7.39450274, Phase::Learning, 1 * kMinute},
          {1 * kMinute, Grade::Hard, 0.77508398, 8.25557787, Phase::Learning, 6 * kMinute},
          {6 * kMinute, Grade::Good, 0.8281648, 8.24255066, Phase::Learning, 10 * kMinute},
          {10 * kMinute, Grade::Good, 0.88103231, 8.22953648, Phase::Review, 1 * kDay}}},
        {"a lapse and relearning",
         0.9,
         {{0, Grade::Easy, 8.2956, 1, Phase::Review, 8 * kDay},
          {8 * kDay, Grade::Good, 38.90515015, 1, Phase::Review, 39 * kDay},
          {20 * kDay, Grade::Again, 2.68333418, 7.02698957, Phase::Relearning, 10 * kMinute},
          {10 * kMinute, Grade::Hard, 2.68333418, 8.01160551, Phase::Relearning, 15 * kMinute},
          {15 * kMinute, Grade::Again, 0.89278237, 9.33165663, Phase::Relearning, 10 * kMinute},
          {10 * kMinute, Grade::Good, 0.94509115, 9.31755334, Phase::Review, 1 * kDay},
          {2 * kDay, Grade::Good, 2.35355057, 9.30346416, Phase::Review, 3 * kDay}}},
        {"same-day reviews of a card in review",
         0.9,
         {{0, Grade::Easy, 8.2956, 1, Phase::Review, 8 * kDay},
          {8 * kDay, Grade::Good, 38.90515015, 1, Phase::Review, 39 * kDay},
          {2 * kHour, Grade::Again, 10.8558109, 7.02698957, Phase::Relearning, 10 * kMinute},
          {2 * kHour, Grade::Good, 10.8558109, 7.01519095, Phase::Review, 11 * kDay},
          {1 * kHour, Grade::Hard, 10.8558109, 8.00377303, Phase::Review, 11 * kDay},
          {1 * kHour, Grade::Easy, 16.77287856, 7.32195537, Phase::Review, 17 * kDay}}},
        {"learning steps answered days late",
         0.9,
         {{0, Grade::Hard, 1.2931, 5.11217071, Phase::Learning, 6 * kMinute},
          {2 * kDay, Grade::Good, 6.57470191, 5.10228691, Phase::Learning, 10 * kMinute},
          {1 * kDay, Grade::Again, 0.97699742, 8.37538339, Phase::Learning, 1 * kMinute},
          {3 * kDay, Grade::Good, 3.75324996, 8.36223638, Phase::Learning, 10 * kMinute}}},
        {"the Hard factor",
         0.9,
         {{0, Grade::Easy, 8.2956, 1, Phase::Review, 8 * kDay},
          {8 * kDay, Grade::Hard, 26.70418346, 4.01060897, Phase::Review, 27 * kDay},
          {10 * kDay, Grade::Hard, 42.82775509, 6.0091915, Phase::Review, 43 * kDay},
          {12 * kDay, Grade::Hard, 56.09039141, 7.33594372, Phase::Review, 56 * kDay}}},
        {"the Easy factor",
         0.9,
         {{0, Grade::Easy, 8.2956, 1, Phase::Review, 8 * kDay},
          {8 * kDay, Grade::Easy, 65.62422648, 1, Phase::Review, 66 * kDay},
          {30 * kDay, Grade::Easy, 245.41910593, 1, Phase::Review, 245 * kDay},
          {100 * kDay, Grade::Easy, 735.59392995, 1, Phase::Review, 736 * kDay}}},
        {"retention 0.70",
         0.7,
         {{0, Grade::Good, 2.3065, 2.11810397, Phase::Learning, 10 * kMinute},
          {10 * kMinute, Grade::Good, 2.3065, 2.11121424, Phase::Review, 21 * kDay},
          {5 * kDay, Grade::Good, 18.18015363, 2.1043314, Phase::Review, 169 * kDay},
          {12 * kDay, Grade::Hard, 41.86905861, 4.74371562, Phase::Review, 389 * kDay},
          {30 * kDay, Grade::Easy, 152.67276112, 2.97253869, Phase::Review, 1418 * kDay}}},
        {"retention 0.99",
         0.99,
         {{0, Grade::Good, 2.3065, 2.11810397, Phase::Learning, 10 * kMinute},
          {10 * kMinute, Grade::Good, 2.3065, 2.11121424, Phase::Review, 1 * kDay},
          {1 * kDay, Grade::Good, 7.31918604, 2.1043314, Phase::Review, 2 * kDay},
          {1 * kDay, Grade::Hard, 10.13318899, 4.74371562, Phase::Review, 1 * kDay},
          {2 * kDay, Grade::Easy, 21.49744283, 2.97253869, Phase::Review, 3 * kDay}}},
        // Stability stops at 36500 days, and so do the intervals, where ts-fsrs gives Easy 36502.
        {"the longest interval",
         0.7,
         {{0, Grade::Easy, 8.2956, 1, Phase::Review, 77 * kDay},
          {36500 * kDay, Grade::Easy, 562.74819142, 1, Phase::Review, 5227 * kDay},
          {36500 * kDay, Grade::Easy, 11503.62389939, 1, Phase::Review, 36500 * kDay},
          {36500 * kDay, Grade::Easy, 36500, 1, Phase::Review, 36500 * kDay},
          {36500 * kDay, Grade::Good, 36500, 1, Phase::Review, 36500 * kDay},
          {36500 * kDay, Grade::Hard, 36500, 4.01060897, Phase::Review, 36500 * kDay}}},
        {"the shortest interval",
         0.99,
         {{0, Grade::Again, 0.212, 6.4133, Phase::Learning, 1 * kMinute},
          {1 * kMinute, Grade::Again, 0.08335672, 8.80630447, Phase::Learning, 1 * kMinute},
          {1 * kMinute, Grade::Easy, 0.1774331, 8.39265542, Phase::Review, 1 * kDay},
          {1 * kDay, Grade::Again, 0.08641389, 9.45690513, Phase::Relearning, 10 * kMinute},
          {10 * kMinute, Grade::Easy, 0.18350515, 9.26065651, Phase::Review, 1 * kDay},
          {1 * kDay, Grade::Hard, 0.54461884, 9.49441771, Phase::Review, 1 * kDay}}},
    };
    return sequences;
}

// Leaves every other parameter at its default. The Scheduler constructor throws for a retention
// out of range, and the exception passes through here, which RetentionMustLieWithinItsRange relies
// on.
learn::Scheduler WithRetention(double retention, learn::Calendar calendar = learn::Calendar()) {
    learn::Parameters parameters;
    parameters.retention = retention;
    return learn::Scheduler(parameters, std::move(calendar));
}

TEST(Scheduler, SequencesFollowThePublishedFormulas) {
    for (const Sequence& sequence : Sequences()) {
        const learn::Scheduler scheduler = WithRetention(sequence.retention);
        // A default CardState is a new card, which has no review behind it.
        learn::CardState card;
        Time time = kStart;
        for (std::size_t i = 0; i < sequence.rows.size(); ++i) {
            const Row& row = sequence.rows[i];
            // Names the sequence and the review, counted from 0, in any failure below. It lasts
            // for one pass of the loop.
            SCOPED_TRACE(std::string(sequence.name) + ", review " + std::to_string(i));
            time += row.gap;
            // The result is fed back in, so one wrong value also spoils the rows after it. The
            // first failing review of a sequence is the one to look at.
            card = scheduler.Review(card, time, row.grade);
            // The expected values are written to eight decimals, which puts them up to 5e-9 from
            // the exact ones; a tolerance of 1e-8 covers that and little more.
            EXPECT_NEAR(card.stability, row.stability, 1e-8);
            EXPECT_NEAR(card.difficulty, row.difficulty, 1e-8);
            EXPECT_EQ(card.phase, row.phase);
            EXPECT_EQ(card.due - time, row.dueIn);
            // Each answer counts as a repetition, those within the learning steps included.
            EXPECT_EQ(card.reps, static_cast<int>(i) + 1);
            // Set by the first review and carried along unchanged by the later ones.
            EXPECT_EQ(card.firstReview, kStart + sequence.rows[0].gap);
        }
    }
}

TEST(Scheduler, LapsesAreCountedOnlyFromReview) {
    const learn::Scheduler scheduler;
    learn::CardState card;
    card = scheduler.Review(card, kStart, Grade::Again);
    // Easy takes the card out of the learning steps into review. The Again before it fell on a new
    // card, so no lapse has been counted yet.
    card = scheduler.Review(card, kStart + kMinute, Grade::Easy);
    EXPECT_EQ(card.lapses, 0);
    // This Again finds the card in review and makes the one lapse; the next finds it in
    // relearning.
    card = scheduler.Review(card, card.due, Grade::Again);
    card = scheduler.Review(card, card.due, Grade::Again);
    EXPECT_EQ(card.lapses, 1) << "Again while relearning is no new lapse";
}

// The days between reviews are counted between local dates: in Moscow 23:50 and 00:10 the next night
// are a day apart, as the same moments three hours later are in UTC, while in UTC itself they fall on
// one day and make a same-day review.
TEST(Scheduler, CountsDaysBetweenLocalDates) {
    const learn::Scheduler moscow = WithRetention(0.9, learn::Calendar([](Time) { return 3 * kHour; }));
    const learn::Scheduler utc = WithRetention(0.9);
    const Time evening = 1773175800; // 2026-03-10T20:50:00Z, 23:50 in Moscow
    // In Moscow these fall at 23:50, 23:50 eight days on, 00:10 the following night and 23:50 of
    // that same date, so the day gaps are 8, 1 and 0. In UTC the third is 21:10 on the second's
    // date, and the gaps are 8, 0 and 1.
    const Time times[] = {evening, evening + 8 * kDay, evening + 8 * kDay + 20 * kMinute, evening + 9 * kDay};
    const Grade grades[] = {Grade::Easy, Grade::Good, Grade::Good, Grade::Again};
    learn::CardState local, shifted, plain;
    for (int i = 0; i < 4; ++i) {
        local = moscow.Review(local, times[i], grades[i]);
        // Three hours added to the moment give UTC the same clock reading that Moscow has, so both
        // schedulers see the same dates.
        shifted = utc.Review(shifted, times[i] + 3 * kHour, grades[i]);
        plain = utc.Review(plain, times[i], grades[i]);
        // Exact equality is right for these doubles: equal day counts lead through the same
        // arithmetic.
        EXPECT_EQ(local.stability, shifted.stability) << i;
        EXPECT_EQ(local.difficulty, shifted.difficulty) << i;
        EXPECT_EQ(local.due + 3 * kHour, shifted.due) << i;
        // Only the third review can show the difference, as the gap before the second is 8 days in
        // both zones.
        if (i == 2) {
            EXPECT_NE(local.stability, plain.stability) << "a day apart in Moscow, the same day in UTC";
        }
    }
}

TEST(Scheduler, AClockSetBackCountsAsTheSameDay) {
    const learn::Scheduler scheduler;
    const learn::CardState card =
        scheduler.Review(scheduler.Review({}, kStart, Grade::Easy), kStart + 8 * kDay, Grade::Good);
    // Five days before the card's last review. The negative gap has to count as zero, or the
    // forgetting curve would be asked about a time before the review.
    const learn::CardState earlier = scheduler.Review(card, kStart + 3 * kDay, Grade::Good);
    const learn::CardState sameDay = scheduler.Review(card, kStart + 8 * kDay + kMinute, Grade::Good);
    EXPECT_EQ(earlier.stability, sameDay.stability);
    // The stability is that of a same-day review, but the due time is counted from the clock as it
    // now stands, not from the later review before it.
    EXPECT_EQ(earlier.due, kStart + 3 * kDay + sameDay.scheduledDays * kDay);
}

TEST(Scheduler, PreviewShowsWhatEachGradeWouldDo) {
    const learn::Scheduler scheduler;
    learn::CardState card = scheduler.Review({}, kStart, Grade::Good);
    card = scheduler.Review(card, card.due, Grade::Good);
    // On time, five days late, and 23 hours early. The last still falls on the date after the last
    // review, so it is a gap of one day and not a same-day review.
    for (const Time when : {card.due, card.due + 5 * kDay, card.due - kDay + kHour}) {
        const auto outcomes = scheduler.Preview(card, when);
        for (std::size_t i = 0; i < learn::kGrades.size(); ++i) {
            // Review returns a new card and leaves the one passed in alone, so all the grades
            // start from the same state.
            const learn::CardState alone = scheduler.Review(card, when, learn::kGrades[i]);
            EXPECT_EQ(outcomes[i].due, alone.due);
            EXPECT_EQ(outcomes[i].stability, alone.stability);
        }
        // Again on a card in review leads to the relearning step of 10 minutes, however late or
        // early the answer comes.
        EXPECT_EQ(outcomes[0].due - when, 10 * kMinute);
        EXPECT_LE(outcomes[1].scheduledDays, outcomes[2].scheduledDays);
        // Strict for this card, but not everywhere: at the cap of 36500 days Good and Easy get the
        // same interval, as "the longest interval" shows.
        EXPECT_LT(outcomes[2].scheduledDays, outcomes[3].scheduledDays);
    }
}

TEST(Scheduler, RetrievabilityFollowsTheForgettingCurve) {
    const learn::Scheduler scheduler;
    // A new card has nothing to recall, so it gets 0 and not the 1 that zero days since a review
    // would give.
    EXPECT_EQ(scheduler.Retrievability({}, kStart), 0) << "a new card";
    learn::CardState card;
    card.phase = Phase::Review;
    card.stability = 10;
    // Whole days since 1970, here 20522. Plain division fits because the default calendar counts
    // UTC dates.
    card.lastDay = kStart / kDay;
    // Recall goes by dates, not hours: an hour later is still zero days, and the curve starts at
    // exactly 1.
    EXPECT_EQ(scheduler.Retrievability(card, kStart + kHour), 1);
    // By the definition of stability: 90 % after as many days.
    EXPECT_NEAR(scheduler.Retrievability(card, kStart + 10 * kDay), 0.9, 1e-8);
    EXPECT_LT(scheduler.Retrievability(card, kStart + 30 * kDay), 0.9);
    EXPECT_GT(scheduler.Retrievability(card, kStart + 30 * kDay),
              scheduler.Retrievability(card, kStart + 60 * kDay));
}

TEST(Scheduler, RetentionMustLieWithinItsRange) {
    // Both ends of the range are allowed.
    for (const double retention : {0.70, 0.85, 0.99})
        EXPECT_NO_THROW(WithRetention(retention)) << retention;
    // NaN compares false with everything, so a check that only asks whether the value is too low
    // or too high would let it pass.
    for (const double retention : {0.69, 0.995, 0.0, 1.0, std::nan("")})
        EXPECT_THROW(WithRetention(retention), rtl::Exception) << retention;
}

TEST(Weights, CheckedAgainstTheOptimizersBounds) {
    const learn::Weights defaults = learn::kDefaultWeights;
    // CheckWeights hands back the weights it accepted, unchanged.
    EXPECT_EQ(learn::CheckWeights(defaults), defaults);
    struct Case {
        std::size_t index;
        double value;
        const char* named;
    };
    const Case bad[] = {{4, 0.5, "w4"},    {7, 0.8, "w7"},          {16, 0.99, "w16"},
                        {20, 0.05, "w20"}, {0, std::nan(""), "w0"}, {19, INFINITY, "w19"}};
    for (const Case& c : bad) {
        // A fresh copy of the defaults for each case, so only one weight is out of bounds and the
        // message can name no other.
        learn::Weights weights = defaults;
        weights[c.index] = c.value;
        // EXPECT_THROW would not show the message, which must name the weight. ADD_FAILURE does
        // not throw, so a missing exception is reported without reaching the handler.
        try {
            learn::CheckWeights(weights);
            ADD_FAILURE() << c.named << " = " << c.value << " passed";
        } catch (const rtl::Exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
    // Nineteen weights, two short: the length is checked as well as the values.
    EXPECT_THROW(learn::CheckWeights(std::vector<double>(defaults.begin(), defaults.begin() + 19)),
                 rtl::Exception);
    // With two relearning steps, w17 and w18 may not together outgrow a lapse's stability.
    learn::Weights steep = defaults;
    steep[17] = steep[18] = 1.9;
    // Each 1.9 is within its own bounds, so the refusal with two steps comes from the joint limit
    // alone.
    EXPECT_NO_THROW(learn::CheckWeights(steep, 1));
    EXPECT_THROW(learn::CheckWeights(steep, 2), rtl::Exception);
    learn::Parameters parameters;
    parameters.weights[5] = -1;
    // The constructor checks the weights as well, so a scheduler cannot be made with bad ones.
    EXPECT_THROW(learn::Scheduler{parameters}, rtl::Exception);
}

TEST(Calendar, DaysAndTheirStartsInAZone) {
    struct Case {
        // Seconds to add to UTC to get local time, negative to the west.
        std::int64_t offset;
        Time time;
        std::int64_t day;
        // The UTC moment of local midnight, which lies before UTC midnight in zones to the east
        // and after it to the west.
        Time start;
    };
    const std::int64_t march10 = 20522; // 2026-03-10
    // For the second, 1773176399 + 10800 = 1773187199, one second short of 20523 * 86400, so it is
    // still day 20522. The last case needs division that rounds down: one second before 1970 is
    // day -1, where plain integer division gives 0.
    const Case cases[] = {
        {0, kStart, march10, march10 * kDay},
        {3 * kHour, 1773176399, march10, march10 * kDay - 3 * kHour},           // 23:59:59 in Moscow
        {3 * kHour, 1773176400, march10 + 1, (march10 + 1) * kDay - 3 * kHour}, // its midnight
        {-5 * kHour, 1773100800, march10 - 1,
         (march10 - 1) * kDay + 5 * kHour}, // 00:00Z is 19:00 the day before
        {0, -1, -1, -kDay},
    };
    for (const Case& c : cases) {
        const learn::Calendar calendar([&](Time) { return c.offset; });
        EXPECT_EQ(calendar.Day(c.time), c.day) << c.time;
        EXPECT_EQ(calendar.StartOfDay(c.day), c.start) << c.time;
    }
}

TEST(Calendar, ClockChangesAtAndAroundMidnight) {
    // Daylight saving that begins at local midnight, clocks going from 00:00 to 01:00 (as some zones'
    // did): at 04:00Z the offset goes from -4 to -3 hours, and that day starts at 01:00 local.
    const Time change = 20522 * kDay + 4 * kHour;
    // Midnight of day 20522 never shows on this clock. Taken with -3 hours it would be 03:00Z,
    // when the clocks still read 23:00 of the day before, so the day starts at the change itself.
    const learn::Calendar jumping([&](Time t) { return t < change ? -4 * kHour : -3 * kHour; });
    EXPECT_EQ(jumping.Day(change - 1), 20521);
    EXPECT_EQ(jumping.Day(change), 20522);
    EXPECT_EQ(jumping.StartOfDay(20522), change);
    // A day later the new offset holds at midnight, so the start is 03:00Z.
    EXPECT_EQ(jumping.StartOfDay(20523), 20523 * kDay + 3 * kHour);
    // Summer time in central Europe, from 01:00Z on 2026-03-29.
    const Time summer = 1774746000;
    const learn::Calendar berlin([&](Time t) { return t < summer ? kHour : 2 * kHour; });
    // The start needs the offset in force at midnight, not the one at the moment asked about. The
    // change is at 01:00Z and midnight, still at +1 hour, was 23:00Z; with +2 hours it would come
    // out an hour early.
    EXPECT_EQ(berlin.StartOfDay(berlin.Day(summer)), summer - 2 * kHour);
    EXPECT_EQ(berlin.StartOfDay(berlin.Day(summer) + 1), summer + 21 * kHour); // a day of 23 hours
}

TEST(LocalTime, FollowsTheSystemsZoneRules) {
    // Whatever the machine's zone: whole quarter hours within a day's span of UTC.
    for (const Time moment : {Time{0}, kStart, Time{4102444800}}) {
        // The moments are 1970, 2026 and 2100, the last beyond what a signed 32-bit count of
        // seconds can hold.
        const std::int64_t offset = platform::LocalUtcOffset(moment);
        EXPECT_EQ(offset % (15 * kMinute), 0) << moment;
        // No zone is further than 14 hours from UTC.
        EXPECT_LE(std::abs(offset), 14 * kHour) << moment;
    }
    // Changes the zone of the whole process, so it comes after the checks on the machine's own
    // zone. A skip ends the test here, but failures found above still count.
    if (!UseEasternEuropeanTime()) GTEST_SKIP() << "this system's zone cannot be set by the test";
    EXPECT_EQ(platform::LocalUtcOffset(1768478400), 2 * kHour); // 2026-01-15, winter
    EXPECT_EQ(platform::LocalUtcOffset(1784116800), 3 * kHour); // 2026-07-15, summer
}

TEST(Captions, GradesIntervalsAndCounts) {
    EXPECT_EQ(learner::GradeCaption(Grade::Again), "снова");
    EXPECT_EQ(learner::GradeCaption(Grade::Hard), "трудно");
    EXPECT_EQ(learner::GradeCaption(Grade::Good), "хорошо");
    EXPECT_EQ(learner::GradeCaption(Grade::Easy), "легко");
    // Units change with the rounded value: 3582 seconds are 59.7 minutes, which round to 60 and so
    // read as one hour. A month is 30 days and a year 365, hence 364 / 30 = 12,1 months just
    // before the first year, and 800 / 365 = 2,2 years. Zero is raised to one minute.
    const std::pair<Time, const char*> intervals[] = {
        {0, "1 мин"},          {kMinute, "1 мин"},     {10 * kMinute, "10 мин"},  {59 * kMinute, "59 мин"},
        {3582, "1 ч"},         {3 * kHour, "3 ч"},     {23 * kHour, "23 ч"},      {kDay, "1 дн"},
        {29 * kDay, "29 дн"},  {30 * kDay, "1,0 мес"}, {45 * kDay, "1,5 мес"},    {364 * kDay, "12,1 мес"},
        {365 * kDay, "1,0 г"}, {800 * kDay, "2,2 г"},  {36500 * kDay, "100,0 г"},
    };
    for (const auto& [seconds, text] : intervals)
        EXPECT_EQ(learner::IntervalText(seconds), text) << seconds;
    // The order is new, learning, due. The number follows a colon, so the word keeps one form
    // whatever the count.
    EXPECT_EQ(learner::CountTexts({3, 1, 12}),
              (std::array<std::string, 3>{"новые: 3", "изучаемые: 1", "к повторению: 12"}));
}

} // namespace

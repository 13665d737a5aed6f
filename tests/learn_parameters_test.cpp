// The learner's own parameters: the log exported for the FSRS optimizer, and the Weights= entry.
#include "learn/optimizer_export.h"
#include "learn/review_log.h"
#include "learn/weights_entry.h"
#include "learner/statistics_text.h"
#include "learn_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using learn::Grade;
using learn::kDay;
using learn::kMinute;
using learn::Time;
using learn_clock::kNow;

// One scheduler with the default parameters serves the whole file. It is built on the first call,
// and being const it carries nothing from one test into the next.
const learn::Scheduler& Scheduler() {
    static const learn::Scheduler scheduler({}, learn_clock::Zone());
    return scheduler;
}

// std::getline gives no extra row for a newline at the end, so a comparison of rows does not tell
// whether the text ends with one. An empty text gives no rows.
std::vector<std::string> Rows(const std::string& csv) {
    std::vector<std::string> rows;
    std::istringstream in(csv);
    for (std::string row; std::getline(in, row);)
        rows.push_back(row);
    return rows;
}

TEST(OptimizerExport, OneRowForEachReviewWithTheStateItFound) {
    std::string log(learn::kLogHeader);
    const Time start = kNow - 10 * kDay;
    // The reviews stand in time order, because the state a review finds is the outcome of the
    // card's earlier ones. For "кот = cat" the first Good leaves it in learning, the second moves
    // it to review, and the Again at kNow puts it into relearning, hence 0, 1, 2, 3 in the fourth
    // column. The other card starts from 0 on its own. Seconds come out as milliseconds:
    // 1772269200 becomes 1772269200000.
    for (const learn::Review& review : std::vector<learn::Review>{
             {start, Grade::Good, 5000, "кот = cat"},                          // new
             {start + 10 * kMinute, Grade::Good, 4200, "кот = cat"},           // learning
             {start + 20 * kMinute, Grade::Again, 999'999'999, "дом = house"}, // new
             {kNow, Grade::Again, 6000, "кот = cat"},                          // review
             {kNow + 10 * kMinute, Grade::Easy, 0, "кот = cat"},               // relearning
         })
        log += learn::FormatReview(review);
    log += "2026-03-10T09:00:00Z\t5\t100\tкот = cat\n"; // no such grade: left out
    const std::string csv = learn::ExportForOptimizer(log, Scheduler());
    // `start` is 2026-02-28T09:00:00Z; the card numbers are FNV-1a's of the texts' UTF-8, cut to 53 bits.
    EXPECT_EQ(Rows(csv), (std::vector<std::string>{
                             "card_id,review_time,review_rating,review_state,review_duration",
                             "7260304769018561,1772269200000,3,0,5000",
                             "7260304769018561,1772269800000,3,1,4200",
                             "6526978915654256,1772270400000,1,0,999999999",
                             "7260304769018561,1773133200000,1,2,6000",
                             "7260304769018561,1773133800000,4,3,0",
                         }));
    // An empty log still yields the header, so the export has its column names even without a
    // review.
    EXPECT_EQ(learn::ExportForOptimizer("", Scheduler()), learn::kOptimizerHeader);
}

TEST(OptimizerExport, CardNumbersAreStableAndExactAsDoubles) {
    EXPECT_EQ(learn::CardId({"кот = cat"}), 7260304769018561u);
    // An empty text leaves nothing to hash, so this is FNV-1a's 64-bit starting value,
    // 14695981039346656037, with only its low 53 bits kept.
    EXPECT_EQ(learn::CardId({""}), 5239054864098085u);
    EXPECT_NE(learn::CardId({"кот = cat"}), learn::CardId({"кот = cat "}));
    // The two directions of a line are two cards.
    EXPECT_EQ(learn::CardId({"кот = cat", learn::Direction::Forward}), 7260304769018561u);
    EXPECT_NE(learn::CardId({"кот = cat", learn::Direction::Reverse}), 7260304769018561u);
    for (const char* card : {"кот = cat", "дом = house", "", "\xFF\xFE", "a\tb"}) {
        const std::uint64_t id = learn::CardId({card});
        EXPECT_LT(id, std::uint64_t{1} << 53) << card;
        // A double holds every whole number up to 2^53 exactly, so a reader that keeps numbers as
        // doubles cannot merge two neighbouring ids.
        EXPECT_EQ(static_cast<std::uint64_t>(static_cast<double>(id)), id) << card;
    }
}

// The stream writes six significant digits. The weights joined here need no more; a longer one
// would come back rounded and fail the exact comparison in GoodAndBadEntries.
std::string Join(const learn::Weights& weights, const char* separator) {
    std::ostringstream out;
    for (std::size_t i = 0; i < weights.size(); ++i)
        out << (i ? separator : "") << weights[i];
    return out.str();
}

// The defaults with one weight written otherwise.
std::string WithWeight(std::size_t index, const std::string& text) {
    std::string entry;
    for (std::size_t i = 0; i < learn::kDefaultWeights.size(); ++i) {
        std::ostringstream number;
        number << learn::kDefaultWeights[i];
        // The text goes in as it stands: "2,3" brings a separator of its own and makes 22 weights,
        // and an empty text leaves two commas with only a blank between them.
        entry += (i ? ", " : "") + (i == index ? text : number.str());
    }
    return entry;
}

TEST(WeightsEntry, GoodAndBadEntries) {
    learn::Weights own = learn::kDefaultWeights;
    // The two changed weights are within bounds and stand at the ends of the list, so an entry
    // read short or shifted by one would not compare equal.
    own[0] = 0.5;
    own[20] = 0.2;
    struct Case {
        std::string entry;
        // Tells whether the entry was taken, not whether its values differ: w3 written as 8.2956e0
        // is the default's value and still counts as own.
        bool own;
        const char* refusal; // a part of the reason, or "" for none
        // A refused entry must give the defaults whole, with none of the weights that did parse,
        // so such cases leave this as it is.
        learn::Weights weights = learn::kDefaultWeights;
    };
    const Case cases[] = {
        // Good: commas, blanks, both, and blanks around them.
        {Join(own, ", "), true, "", own},
        {Join(own, ","), true, "", own},
        {Join(own, " "), true, "", own},
        {" \t" + Join(own, " ,\t") + "  ", true, "", own},
        {WithWeight(3, "8.2956e0"), true, ""},
        // No entry at all.
        {"", false, ""},
        {" \t ", false, ""},
        // Too few, too many, a decimal comma (twice as many).
        {Join(own, ", ").substr(0, Join(own, ", ").rfind(',')), false, "21 weights, not 20"},
        {Join(own, ", ") + ", 0.1", false, "21 weights, not 22"},
        {WithWeight(2, "2,3"), false, "21 weights, not 22"},
        // Not numbers.
        {WithWeight(3, "8.2x"), false, "w3 = \"8.2x\" is not a number"},
        {WithWeight(0, "0x1"), false, "w0 = \"0x1\" is not a number"},
        {WithWeight(5, "+0.8"), false, "w5 = \"+0.8\" is not a number"},
        {WithWeight(1, "[1.2931"), false, "w1 = \"[1.2931\" is not a number"},
        // Out of bounds, and not finite.
        {WithWeight(7, "0.9"), false, "w7 = 0.9 is not within 0.001 to 0.75"},
        {WithWeight(4, "0.5"), false, "w4 = 0.5 is not within 1 to 10"},
        {WithWeight(5, "nan"), false, "w5 = nan"},
        {WithWeight(6, "inf"), false, "w6 = inf"},
        // Commas with nothing between them.
        {", " + Join(own, ", "), false, "a comma stands where w0 should"},
        {WithWeight(9, ""), false, "a comma stands where w9 should"},
        {Join(own, ", ") + ",", false, "a comma with no number after it"},
    };
    for (const Case& c : cases) {
        const learn::WeightsChoice choice = learn::ChooseWeights(c.entry);
        EXPECT_EQ(choice.own, c.own) << c.entry;
        EXPECT_EQ(choice.weights, c.weights) << c.entry;
        // No refusal is checked by equality, since a search for "" succeeds in every text and
        // would let an unexpected reason through.
        if (*c.refusal)
            EXPECT_NE(choice.refusal.find(c.refusal), std::string::npos) << c.entry << "\n" << choice.refusal;
        else
            EXPECT_EQ(choice.refusal, "") << c.entry;
    }
}

TEST(WeightsEntry, WhichWeightsAreInUse) {
    EXPECT_EQ(learner::WeightsText(learn::ChooseWeights("")), "веса по умолчанию");
    // Weights equal to the defaults are still reported as the user's own once they are written in
    // the entry.
    EXPECT_EQ(learner::WeightsText(learn::ChooseWeights(Join(learn::kDefaultWeights, ", "))), "свои веса");
    EXPECT_EQ(learner::WeightsText(learn::ChooseWeights("1 2 3")),
              "веса по умолчанию: свои (Weights=) не приняты, FSRS needs 21 weights, not 3");
}

TEST(WeightsEntry, TheBoundsFollowTheRelearningSteps) {
    // With two relearning steps w17 * w18 may not grow as far as with one.
    const std::string entry = WithWeight(17, "1.9");
    // The second argument is the number of relearning steps. The same entry passes with one and
    // fails with two, although w18 keeps its default: the tighter cap reaches w17 by itself.
    EXPECT_TRUE(learn::ChooseWeights(entry, 1).own);
    const learn::WeightsChoice two = learn::ChooseWeights(entry, 2);
    EXPECT_FALSE(two.own);
    EXPECT_NE(two.refusal.find("w17"), std::string::npos) << two.refusal;
}

} // namespace

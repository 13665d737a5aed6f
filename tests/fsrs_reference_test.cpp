// The scheduler held against the published one: reference.tsv holds what ts-fsrs 5.4.2 made of
// hand-made and random review sequences (tests/fsrs_reference/reference.mjs, run by the test's
// setup), and the same reviews are given to our scheduler, in UTC as ts-fsrs counts days.
#include "learn/fsrs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Line {
    double retention = 0;
    learn::Time time = 0;
    int grade = 0;
    learn::Time due = 0;
    double stability = 0;
    double difficulty = 0;
    int state = 0;
    int step = 0;
    int scheduledDays = 0;
};

// The sequences by name, each in the order of its reviews.
std::map<std::string, std::vector<Line>> ReadReference(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, std::vector<Line>> sequences;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        std::string name;
        Line line;
        fields >> name >> line.retention >> line.time >> line.grade >> line.due >> line.stability >>
            line.difficulty >> line.state >> line.step >> line.scheduledDays;
        if (!fields) ADD_FAILURE() << "unreadable line: " << text;
        sequences[name].push_back(line);
    }
    return sequences;
}

// Both round to eight decimals; a last bit of exp or pow that differs may move the eighth.
bool Close(double ours, double theirs) {
    return std::fabs(ours - theirs) <= 2e-8 * std::max(1.0, std::fabs(theirs));
}

TEST(FsrsReference, SameDueTimesStabilityAndDifficulty) {
    const auto sequences = ReadReference(TOLVIK_FSRS_REFERENCE);
    ASSERT_FALSE(sequences.empty()) << TOLVIK_FSRS_REFERENCE;
    int failures = 0;
    for (const auto& [name, lines] : sequences) {
        learn::Parameters parameters;
        parameters.retention = lines.front().retention;
        const learn::Scheduler scheduler(parameters);
        learn::CardState card;
        for (std::size_t i = 0; i < lines.size() && failures < 20; ++i) {
            const Line& ref = lines[i];
            card = scheduler.Review(card, ref.time, static_cast<learn::Grade>(ref.grade));
            // Ours stops at the longest interval, where ts-fsrs may go past it.
            const int days = std::min(ref.scheduledDays, parameters.maximumInterval);
            const learn::Time due = ref.scheduledDays == days ? ref.due : ref.time + days * learn::kDay;
            const bool same = card.due == due && card.scheduledDays == days &&
                              Close(card.stability, ref.stability) &&
                              Close(card.difficulty, ref.difficulty) &&
                              static_cast<int>(card.phase) == ref.state && card.step == ref.step;
            if (same) continue;
            ++failures;
            ADD_FAILURE() << name << " review " << i << " (grade " << ref.grade << " at " << ref.time
                          << "): due " << card.due << " vs " << due << ", days " << card.scheduledDays
                          << " vs " << days << ", stability " << card.stability << " vs " << ref.stability
                          << ", difficulty " << card.difficulty << " vs " << ref.difficulty << ", state "
                          << static_cast<int>(card.phase) << " vs " << ref.state << ", step " << card.step
                          << " vs " << ref.step;
        }
    }
}

} // namespace

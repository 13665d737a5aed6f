#pragma once
// The program on the headless front end with a review log of the test's own, a clock the test sets
// and a time zone with clock changes: what the tests of the learner's features share.
#include "fixture.h"
#include "learn_platform.h"

#include "learn/review_log.h"
#include "platform/headless/headless.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class LearnerTest : public ProgramTest {
  protected:
    // 2026-03-10T09:00:00Z
    static constexpr learn::Time kNow = 1773133200;

    void SetUp() override {
        UseEasternEuropeanTime();
        ProgramTest::SetUp();
        logPath = ReviewLogPathIn(dir.string());
        headless::SetUtcNow(kNow);
    }

    static std::string Word(int i) { return "слово " + std::to_string(i) + " = word " + std::to_string(i); }
    // Loads a dictionary of the first `count` words.
    void LoadWords(int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += Word(i) + "\r\n";
        Load(MakeFile("dict.txt", text));
    }
    // Writes the review log with these reviews after its header.
    void WriteReviews(const std::vector<learn::Review>& reviews) const {
        std::string text(learn::kLogHeader);
        for (const learn::Review& review : reviews)
            text += learn::FormatReview(review);
        std::filesystem::create_directories(std::filesystem::path(logPath).parent_path());
        std::ofstream(logPath, std::ios::binary) << text;
    }
    std::string LogText() const {
        std::ifstream in(logPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string logPath;
};

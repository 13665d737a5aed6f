#pragma once
// The program on the headless front end with a review log of the test's own, a clock the test sets
// and a time zone with clock changes: what the tests of the learner's features share.
#include "fixture.h"
#include "learn_platform.h"

#include "learn/review_log.h"
#include "platform/headless/headless.h"

#include <filesystem>
#include <fstream>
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
    // Loads a dictionary of these lines.
    void LoadLines(const std::vector<std::string>& lines, const std::string& name = "dict.txt") {
        std::string text;
        for (const auto& line : lines)
            text += line + "\r\n";
        Load(MakeFile(name, text));
        ASSERT_EQ(Lines(), lines);
    }
    // Loads a dictionary of the first `count` words.
    void LoadWords(int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back(Word(i));
        LoadLines(lines);
    }
    // Writes the review log with these reviews after its header, and then `tail` as it stands.
    void WriteReviews(const std::vector<learn::Review>& reviews, const std::string& tail = "") const {
        std::string text(learn::kLogHeader);
        for (const learn::Review& review : reviews)
            text += learn::FormatReview(review);
        std::filesystem::create_directories(std::filesystem::path(logPath).parent_path());
        std::ofstream(logPath, std::ios::binary) << text << tail;
    }
    std::string LogText() const { return FileText(logPath); }

    std::string logPath;
};

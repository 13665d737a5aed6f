// The replay of a review log of 100,000 reviews over 10,000 cards, beside a plain read of the same
// file: the file read into memory (platform::ReadWholeFile, as the replay reads it) and its line feeds
// counted. Prints the medians of interleaved batches, and the replay's parts: reading the lines, then
// finding each one's card too, then the whole replay through the scheduler in the local time zone.
// The same again with the file dropped from the page cache before each run (posix_fadvise), as at the
// first start after the machine's.
// Usage: review_log_bench [folder] [pairs]
#include "learn/deck.h"
#include "learn/review_log.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCards = 10'000;
constexpr int kReviewsPerCard = 10;

const char* const kRussian[] = {"кот",    "собака", "дом",  "вода",   "солнце", "книга",   "город", "дерево",
                                "машина", "окно",   "друг", "работа", "время",  "человек", "рука"};
const char* const kEnglish[] = {"cat", "dog",    "house",  "water", "sun",  "book",   "city", "tree",
                                "car", "window", "friend", "work",  "time", "person", "hand"};

std::vector<std::string> Dictionary() {
    std::vector<std::string> lines;
    for (int i = 0; i < kCards; ++i)
        lines.push_back(std::string(kRussian[i % 15]) + " " + std::to_string(i) + " = " +
                        kEnglish[i / 15 % 15]);
    return lines;
}

// A learner who answers each card when it falls due, or some hours later, mostly Good, over about a
// year; the lines in the order of time, as the log gets them.
void WriteLog(const std::string& path, const std::vector<std::string>& lines,
              const learn::Scheduler& scheduler) {
    std::mt19937 random(2026);
    const learn::Grade grades[] = {
        learn::Grade::Again, learn::Grade::Hard, learn::Grade::Hard, learn::Grade::Good, learn::Grade::Good,
        learn::Grade::Good,  learn::Grade::Good, learn::Grade::Good, learn::Grade::Good, learn::Grade::Easy};
    std::vector<std::pair<learn::Time, std::string>> reviews;
    for (int c = 0; c < kCards; ++c) {
        learn::CardState card;
        learn::Time time = 1767225600 + static_cast<learn::Time>(random() % (60 * learn::kDay)); // from 2026
        for (int r = 0; r < kReviewsPerCard; ++r) {
            const learn::Grade grade = grades[random() % 10];
            const auto ms = static_cast<std::uint32_t>(800 + random() % 9000);
            reviews.emplace_back(time,
                                 learn::FormatReview({time, grade, ms, lines[static_cast<std::size_t>(c)]}));
            card = scheduler.Review(card, time, grade);
            time = card.due +
                   static_cast<learn::Time>(random() % (card.scheduledDays ? 12 * learn::kHour : 600));
        }
    }
    std::stable_sort(reviews.begin(), reviews.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ofstream out(path, std::ios::binary);
    out << learn::kLogHeader;
    for (const auto& review : reviews)
        out << review.second;
}

// Out of the page cache, so that the next read goes to the disk; written back first, as dirty pages
// stay.
void Evict(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double TimeOnce(const std::function<void()>& body) {
    const auto start = Clock::now();
    body();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds of one run of `body`, as the median of a batch, so that a busy machine's bumps drop out.
double TimeMs(const std::function<void()>& body) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(TimeOnce(body));
    return Median(runs);
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const std::string path = (std::filesystem::path(folder) / "review_log_bench.tsv").string();
    const learn::Scheduler scheduler(learn::Parameters{}, learn::Calendar(platform::LocalUtcOffset));
    const std::vector<std::string> lines = Dictionary();
    WriteLog(path, lines, scheduler);
    const learn::Deck fresh(lines);
    const auto reader = [&](const rtl::BytesArrived& arrived) {
        return platform::ReadWholeFile(path, arrived);
    };

    std::size_t sink = 0;
    const auto plainRead = [&] {
        const rtl::Bytes bytes = platform::ReadWholeFile(path);
        const char* const end = bytes.data() + bytes.size();
        for (const char* p = bytes.data(); (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
            ++sink;
    };
    const auto readLines = [&] {
        learn::LogReader log([&](const learn::Review& review) { sink += review.card.size(); });
        const rtl::Bytes bytes = reader([&](char* data, std::size_t filled) { log.Feed(data, filled); });
        log.Finish(bytes.data(), bytes.size());
    };
    const auto findCards = [&] {
        learn::LogReader log([&](const learn::Review& review) { sink += fresh.Find(review.card) >= 0; });
        const rtl::Bytes bytes = reader([&](char* data, std::size_t filled) { log.Feed(data, filled); });
        log.Finish(bytes.data(), bytes.size());
    };
    learn::Deck deck = fresh;
    const auto replay = [&] {
        deck = fresh;
        sink += learn::ReplayLogFile(deck, scheduler, reader);
    };

    std::vector<double> readMs, linesMs, findMs, replayMs, ratios;
    for (int r = 0; r <= pairs; ++r) {
        const double read = TimeMs(plainRead), parsed = TimeMs(readLines), found = TimeMs(findCards);
        const double replayed = TimeMs(replay);
        if (r == 0) continue; // warms the caches
        readMs.push_back(read);
        linesMs.push_back(parsed);
        findMs.push_back(found);
        replayMs.push_back(replayed);
        ratios.push_back(replayed / read);
    }
    std::vector<double> coldReadMs, coldReplayMs, coldRatios;
    for (int r = 0; r < pairs; ++r) {
        Evict(path);
        const double read = TimeOnce(plainRead);
        Evict(path);
        const double replayed = TimeOnce(replay);
        coldReadMs.push_back(read);
        coldReplayMs.push_back(replayed);
        coldRatios.push_back(replayed / read);
    }
    const double deckMs = TimeMs([&] { sink += learn::Deck(lines).size(); });
    std::size_t reviewed = 0;
    for (const learn::Card& card : deck.cards())
        reviewed += card.state.reps;

    std::printf("review log: %d reviews of %d cards, %.2f MB (%s)\n", kCards * kReviewsPerCard, kCards,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6, path.c_str());
    std::printf("medians of %d interleaved rounds (each the median of 5 runs)\n", pairs);
    std::printf("  plain read (read into memory, count lines) %8.2f ms\n", Median(readMs));
    std::printf("  read and cut into reviews                  %8.2f ms\n", Median(linesMs));
    std::printf("  ... and each review's card found           %8.2f ms\n", Median(findMs));
    std::printf("  replay through the scheduler               %8.2f ms  (%.2fx the plain read)\n",
                Median(replayMs), Median(ratios));
    std::printf("from the disk, out of the page cache (medians of %d rounds)\n", pairs);
    std::printf("  plain read                                 %8.2f ms\n", Median(coldReadMs));
    std::printf("  replay through the scheduler               %8.2f ms  (%.2fx the plain read)\n",
                Median(coldReplayMs), Median(coldRatios));
    std::printf("  making the deck of the dictionary's lines  %8.2f ms\n", deckMs);
    std::printf("  (%zu reviews replayed)\n", reviewed);
    std::filesystem::remove(path);
    return sink == 42 ? 1 : 0;
}

/*
 * Reads a dictionary file and cuts its lines into halves. Load fills a list of its own and swaps
 * it in only after the check, so a failure leaves both the lines and the path as they were.
 */
#include "learner/dictionary.h"

#include "platform/files.h"
#include "platform/system.h"

#include <utility>

namespace learner {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

// Both halves are views into `line` and last no longer than its text.
WordPair SplitPair(std::string_view line) {
    const auto sign = line.find(kPairSign);
    // npos + 1 is 0, so without this case the whole line would be the translation as well.
    if (sign == std::string_view::npos) return {Trimmed(line), {}};
    return {Trimmed(line.substr(0, sign)), Trimmed(line.substr(sign + 1))};
}

int Dictionary::Load(const std::string& path) {
    rtl::LineList loaded;
    loaded.LoadFromFile([&](const rtl::BytesArrived& arrived) { return platform::ReadWholeFile(path, arrived); },
                        platform::AnsiToUtf8);
    if (const int bad = loaded.FirstLineWithout(kPairSign); bad >= 0) return bad;
    // The old lines go with `loaded`.
    std::swap(WordList, loaded);
    Path = path;
    return -1;
}

} // namespace learner

#pragma once
// The dictionary the learner picked: its lines in file order, the file they came from, and how a line
// splits into a word and its translation.
#include "rtl/linelist.h"

#include <string>
#include <string_view>

namespace learner {

// The sign between a word and its translation; a dictionary has it on every line.
inline constexpr char kPairSign = rtl::kPairSign;

struct WordPair {
    std::string_view word;        // before the first sign, trimmed
    std::string_view translation; // after it, trimmed; empty for a line without the sign
};

// The two halves of a line.
WordPair SplitPair(std::string_view line);

class Dictionary {
  public:
    // Reads and checks the file. One that cannot be read raises its error; one with a line without the
    // sign returns that line's number (counted from 0). Either way the lines that were there stay, so
    // that the modes go on showing them. -1 once the file's lines are in.
    int Load(const std::string& path);

    // One entry a line, in file order; a load swaps its lines in place, so its address stays what
    // the modes know.
    rtl::LineList WordList;
    // Full path of the dictionary loaded last, in this run or before.
    std::string Path;
};

} // namespace learner

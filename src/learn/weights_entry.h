#pragma once
// The learner's own FSRS weights: the `Weights=` entry of the settings' [Review] section, which the
// optimizer's result is copied into.
#include "learn/fsrs.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace learn {

struct WeightsChoice {
    Weights weights = kDefaultWeights;
    bool own = false;    // the entry's weights are in use
    std::string refusal; // why the entry was refused, when it was
};

// An entry with no text but blanks leaves the default weights. Any other is 21 numbers written with a
// decimal point and separated by commas, blanks or both, each within the optimizer's bounds
// (CheckWeights); an entry that is not falls back to the default weights with the reason.
WeightsChoice ChooseWeights(std::string_view entry, std::size_t relearningSteps = 1);

} // namespace learn

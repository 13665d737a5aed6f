/*
 * Holds two desktop-wide keys while mode one's timer runs and the learner's Chosen() is true, and
 * gives them back otherwise. A press passes the shown word, its generation and the time it has
 * been up to the learner; if the learner takes the grade, the mode acknowledges it in that grade's
 * colour.
 */
#include "shell/floating_grades.h"

#include "platform/system.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

// The word's colour for a moment after its grade.
constexpr platform::TColor kAgainColor = platform::clWhite;
constexpr platform::TColor kGoodColor = platform::clLime;

} // namespace

FloatingGrades::FloatingGrades(FloatingWordMode& mode, learner::Learner& learner,
                               std::function<void(const std::string&)> notice)
    : mode_(mode), learner_(learner), notice_(std::move(notice)) {
    Again.OnPress = [this] { Grade(learn::Grade::Again); };
    Good.OnPress = [this] { Grade(learn::Grade::Good); };
}

void FloatingGrades::Update() {
    if (!mode_.Timer.Enabled() || !learner_.Chosen()) return Release();
    std::string refused;
    for (platform::TGlobalKey* key : {&Again, &Good})
        if (!key->Register())
            refused += std::string(refused.empty() ? "" : ", ") + "Ctrl+Alt+" + static_cast<char>(key->Key);
    // Each Update tries both keys again, but told_ is never cleared, so the notice appears once.
    if (refused.empty() || told_) return;
    told_ = true;
    // A comma stands in the text just when both keys were refused, as in "Ctrl+Alt+1, Ctrl+Alt+2".
    const bool both = refused.find(',') != std::string::npos;
    notice_((both ? "клавиши " : "клавиша ") + refused +
                             (both ? " недоступны" : " недоступна"));
}

void FloatingGrades::Release() {
    Again.Unregister();
    Good.Unregister();
}

void FloatingGrades::Grade(learn::Grade grade) {
    if (!mode_.Shown || !mode_.Timer.Enabled()) return;
    // Capped at UINT32_MAX below, so a very long wait cannot wrap round to a short one.
    const std::uint64_t taken = platform::TickCount() - mode_.ShownAt;
    if (!learner_.GradeShown(*mode_.Shown, mode_.ShownGeneration, grade,
                                 static_cast<std::uint32_t>(std::min<std::uint64_t>(taken, UINT32_MAX))))
        return;
    mode_.Acknowledge(grade == learn::Grade::Again ? kAgainColor : kGoodColor);
}

/*
 * Holds two desktop-wide keys while mode one's timer runs and the review order is chosen, and
 * turns a press into a grade for the word on screen. Update takes or gives back the keys, so it
 * has to be called after either condition changes; Grade checks the state anew at each press.
 */
#include "shell/floating_grades.h"

#include "platform/system.h"
#include "shell/main_window.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The word's colour for a moment after its grade.
constexpr platform::TColor kAgainColor = platform::clWhite;
constexpr platform::TColor kGoodColor = platform::clLime;

} // namespace

FloatingGrades::FloatingGrades(TForm1& form) : form_(form) {
    Again.OnPress = [this] { Grade(learn::Grade::Again); };
    Good.OnPress = [this] { Grade(learn::Grade::Good); };
}

void FloatingGrades::Update() {
    if (!form_.ModeOne.Timer.Enabled() || !form_.Review.Chosen()) return Release();
    std::string refused;
    // Both keys are tried even when the first is refused, so the notice can name both:
    // "Ctrl+Alt+1, Ctrl+Alt+2". The comma then picks the plural wording.
    for (platform::TGlobalKey* key : {&Again, &Good})
        if (!key->Register())
            refused += std::string(refused.empty() ? "" : ", ") + "Ctrl+Alt+" + static_cast<char>(key->Key);
    if (refused.empty() || told_) return;
    told_ = true;
    const bool both = refused.find(',') != std::string::npos;
    form_.Label28.SetCaption((both ? "клавиши " : "клавиша ") + refused +
                             (both ? " недоступны" : " недоступна"));
    form_.Label28.SetVisible(true);
}

void FloatingGrades::Release() {
    Again.Unregister();
    Good.Unregister();
}

void FloatingGrades::Grade(learn::Grade grade) {
    const FloatingWordMode& mode = form_.ModeOne;
    if (!mode.Shown || !mode.Timer.Enabled()) return;
    const std::uint64_t taken = platform::TickCount() - mode.ShownAt;
    // The time is capped before it is narrowed to 32 bits, so a very long wait does not wrap round
    // to a short one.
    if (!form_.Review.GradeShown(*mode.Shown, mode.ShownGeneration, grade,
                                 static_cast<std::uint32_t>(std::min<std::uint64_t>(taken, UINT32_MAX))))
        return;
    form_.ModeOne.Acknowledge(grade == learn::Grade::Again ? kAgainColor : kGoodColor);
}

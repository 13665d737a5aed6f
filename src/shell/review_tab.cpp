// The review tab: the learner's cards asked in the order of their memory, every grade kept in the log.
#include "shell/review_tab.h"

#include "learner/captions.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/system.h"
#include "rtl/errors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <utility>

using namespace platform;

namespace {

// The answer is read as mode three reads its lines.
constexpr int kVoiceRate = -3;

// The question and the answer stand left of the column of lists; a text too long for that room at
// its own size is shown smaller, down to the size of the window's other texts, before it runs on.
constexpr int kTextRoom = 215;
constexpr int kSmallestFontHeight = 11;

void ShowFitted(TLabel& label, std::string text, int largest) {
    TFont font = label.Font();
    font.Height = largest;
    while (font.Height > kSmallestFontHeight && LabelExtent(font, text).cx > kTextRoom)
        --font.Height;
    label.SetFont(font);
    label.SetCaption(std::move(text));
}

} // namespace

ReviewTab::ReviewTab(Controls controls, learner::Learner& learner) : c_(std::move(controls)), learner_(learner) {
    learner_.OnCardsReset = [this] { CardsReset(); };
    learner_.OnCardsChanged = [this] { Present(); };
    learner_.OnGradeKept = [this](std::size_t card) { GradeKept(card); };
    learner_.OnFailure = [this](const std::string& what, const std::exception& error) { TellFailure(what, error); };
    learner_.OnFailureCleared = [this] { HideFailure(); };
}

bool ReviewTab::InFront() const { return c_.pages.ActivePage() == &c_.page; }

void ReviewTab::CardsReset() {
    card_.reset();
    c_.timer.SetEnabled(false);
    if (InFront()) Present();
}

void ReviewTab::UserChanged(bool newRetention) {
    // The answer's time counts from when the learner can see the question.
    const bool inFront = InFront();
    if (inFront && !inFront_ && card_ && !answerShown_) askedAt_ = TickCount();
    inFront_ = inFront;
    if (learner_.Pending() && inFront) return Present();
    // Only the tab's own fields change what it shows; typing in a mode's costs it nothing.
    if (learner_.Pending() || learner_.Cards().Empty()) return;
    if (newRetention || learner_.parameters().newPerDay != newPerDay_) Present();
}

void ReviewTab::Present() {
    const learn::Memory& memory = learner_.Cards();
    if (memory.Empty()) return NoDictionary();
    const learn::Time now = UtcNow();
    newPerDay_ = learner_.parameters().newPerDay;
    if (!card_) {
        const learn::Pick pick = memory.Next(now, newPerDay_);
        if (pick.card)
            Ask(*pick.card);
        else
            NothingDue(now, pick.later);
    }
    c_.counts.SetCaption(learner::CountsText(memory.Count(now, newPerDay_)));
    ShowIntervals(now);
    ArmTimer(now);
}

void ReviewTab::ShowQuestion(std::string text) { ShowFitted(c_.question, std::move(text), c_.questionFontHeight); }

void ReviewTab::ShowAnswerText(std::string text) { ShowFitted(c_.answer, std::move(text), c_.answerFontHeight); }

void ReviewTab::Ask(std::size_t card) {
    card_ = card;
    answerShown_ = false;
    askedAt_ = TickCount();
    ShowQuestion(learner_.Question(card));
    ShowAnswerText("");
}

void ReviewTab::NothingDue(learn::Time now, std::optional<learn::Time> later) {
    ShowQuestion("на сегодня всё");
    ShowAnswerText(later ? learner::NextCardText(*later, now, learner_.Cards().scheduler().calendar(),
                                                 platform::LocalUtcOffset)
                         : "");
}

void ReviewTab::NoDictionary() {
    card_.reset();
    c_.timer.SetEnabled(false);
    c_.counts.SetCaption(learner::CountsText({}));
    ShowQuestion("выберите словарь");
    ShowAnswerText("");
    ShowIntervals(0);
}

void ReviewTab::ShowIntervals(learn::Time now) {
    std::array<learn::CardState, 4> outcomes{};
    if (card_) outcomes = learner_.Cards().Preview(*card_, now);
    for (std::size_t i = 0; i < learn::kGrades.size(); ++i) {
        std::string caption = learner::GradeCaption(learn::kGrades[i]);
        if (card_) caption += " " + learner::IntervalText(outcomes[i].due - now);
        c_.grades[i]->SetCaption(std::move(caption));
    }
}

// The timer counts afresh from now: the next change may come sooner than the one it waited for.
void ReviewTab::ArmTimer(learn::Time now) {
    constexpr learn::Time kLongest = std::numeric_limits<std::int32_t>::max() / 1000;
    const learn::Time wait = std::clamp<learn::Time>(learner_.Cards().NextChange(now) - now, 1, kLongest);
    c_.timer.SetEnabled(false);
    c_.timer.SetInterval(static_cast<std::uint32_t>(wait * 1000));
    c_.timer.SetEnabled(true);
}

void ReviewTab::TimeCame() {
    c_.timer.SetEnabled(false);
    Present();
}

void ReviewTab::ShowAnswer() {
    if (!card_ || answerShown_) return;
    answerShown_ = true;
    const std::string answer = learner_.Answer(*card_);
    ShowAnswerText(answer);
    if (c_.readAloud.Checked()) Speak(answer);
}

// A reading that fails (no sound device, no voice) is told in the tab's red line; the review goes on.
void ReviewTab::Speak(std::string text) {
    try {
        // Opened at the first reading, so that a learner who never ticks the box never waits for it.
        if (!voice_) {
            std::unique_ptr<TVoice> voice = OpenVoice();
            voice->SetRate(kVoiceRate);
            voice_ = std::move(voice);
        }
        voice_->Speak(text);
    } catch (const std::exception& error) {
        TellFailure("перевод не прочитан вслух", error);
    }
}

// A grade the log does not take leaves the card on the screen with its answer, to grade again.
void ReviewTab::Grade(learn::Grade grade) {
    if (!card_ || !answerShown_) return;
    const std::uint64_t taken = TickCount() - askedAt_;
    learner_.Grade(*card_, grade, static_cast<std::uint32_t>(std::min<std::uint64_t>(taken, UINT32_MAX)));
}

// The card asked here, if it was the one graded, has its grade: the next one comes.
void ReviewTab::GradeKept(std::size_t card) {
    if (card_ == card) card_.reset();
    Present();
}

void ReviewTab::ShowStatistics() {
    const learn::Statistics statistics = learner_.Statistics();
    if (c_.showStatistics) c_.showStatistics(statistics, learner_.parameters().weights);
}

void ReviewTab::ExportHistory() {
    TSaveDialog& dialog = c_.saveDialog;
    dialog.Title = "экспорт истории";
    // First offered in the learner's documents, never wherever the dialog happens to start.
    if (dialog.InitialDir.empty()) dialog.InitialDir = DocumentsFolder();
    if (dialog.FileName.empty()) dialog.FileName = "tolvik-reviews.csv";
    if (!dialog.Execute()) return;
    try {
        WriteWholeFile(dialog.FileName, learner_.OptimizerExport());
    } catch (const std::exception& error) {
        TellFailure("история не сохранена", error);
        return;
    }
    HideFailure();
}

bool ReviewTab::Shortcut(char32_t key, const TControl* focus) {
    if (!InFront() || !card_) return false;
    if (key >= U'1' && key <= U'4') {
        if (!answerShown_) return false;
        Grade(learn::kGrades[key - U'1']);
        return true;
    }
    if (key == U' ' || key == U'\r') {
        // A check box or a list with the keyboard takes these keys for itself.
        if (answerShown_ ||
            (focus && (focus->Kind == ControlKind::CheckBox || focus->Kind == ControlKind::ComboBox)))
            return false;
        ShowAnswer();
        return true;
    }
    return false;
}

void ReviewTab::Close() {
    c_.timer.SetEnabled(false);
    voice_.reset();
}

// The whole reason goes to stderr; the tab shows what went wrong and the system's reason, not the path.
void ReviewTab::TellFailure(const std::string& what, const std::exception& error) {
    const std::string reason = error.what();
    std::fprintf(stderr, "tolvik: %s: %s\n", what.c_str(), reason.c_str());
    c_.failure.SetCaption(what + ": " + rtl::ReasonOf(reason));
    c_.failure.SetVisible(true);
}

void ReviewTab::HideFailure() { c_.failure.SetVisible(false); }

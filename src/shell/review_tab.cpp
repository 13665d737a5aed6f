// The review tab: the learner's cards asked in the order of their memory, every grade kept in the log.
#include "shell/review_tab.h"

#include "learn/captions.h"
#include "learn/memory_round.h"
#include "learn/optimizer_export.h"
#include "learn/review_log.h"
#include "learn/statistics.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/system.h"
#include "rtl/errors.h"
#include "shell/main_window.h"
#include "shell/statistics_window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// The answer is read as mode three reads its lines.
constexpr int kVoiceRate = -3;

// The day's limit of new words and the retention in per cent. The fields have no bounds of their own,
// as no field of the window has; a value outside these ranges is used as the nearer end of its range.
constexpr int kMaxNewPerDay = 9999;
constexpr int kLeastRetention = 70;
constexpr int kMostRetention = 99;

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

// The review log as it is on the disk; none when it is not there yet, which is no error.
learn::LogFileReader LogFile() {
    const std::string path = platform::ReviewLogPath();
    if (path.empty() || !platform::FileExists(path)) return {};
    return [path](const rtl::BytesArrived& arrived) { return platform::ReadWholeFile(path, arrived); };
}

// The review log's text; empty when there is none yet.
std::string LogText() {
    const learn::LogFileReader read = LogFile();
    return read ? std::string(read({}).view()) : std::string();
}

void WriteToLog(std::string_view line) {
    const std::string path = platform::ReviewLogPath();
    if (path.empty()) throw rtl::Exception("there is no folder for the review log");
    platform::AppendLine(path, learn::kLogHeader, line);
}

// When the next card comes, in the learner's local time: "в 14:05" today, "завтра" when tomorrow
// begins, "завтра в 00:07", or the date.
std::string NextCardText(learn::Time later, learn::Time now, const learn::Calendar& calendar) {
    const std::string local = learn::FormatTime(later + platform::LocalUtcOffset(later)); // ISO 8601
    const std::string clock = "в " + local.substr(11, 5);
    const std::int64_t day = calendar.Day(later);
    if (day == calendar.Day(now)) return "следующее слово " + clock;
    std::string when = day == calendar.Day(now) + 1
                           ? "завтра"
                           : local.substr(8, 2) + "." + local.substr(5, 2) + "." + local.substr(0, 4);
    if (later != calendar.StartOfDay(day)) when += " " + clock;
    return "следующее слово " + when;
}

std::string CountsText(const learn::Counts& counts) {
    const std::array<std::string, 3> texts = learn::CountTexts(counts);
    return texts[0] + ", " + texts[1] + ", " + texts[2];
}

} // namespace

ReviewTab::ReviewTab(TForm1& form, learn::Memory& memory) : form_(form), memory_(memory) {}

int ReviewTab::NewPerDay() const { return std::clamp(form_.SpinEdit8.Value(), 0, kMaxNewPerDay); }

int ReviewTab::RetentionPercent() const {
    return std::clamp(form_.SpinEdit9.Value(), kLeastRetention, kMostRetention);
}

learn::Scheduler ReviewTab::SchedulerFor(int retentionPercent) const {
    learn::Parameters parameters;
    parameters.weights = weights_.weights;
    parameters.retention = retentionPercent / 100.0;
    return learn::Scheduler(parameters, learn::Calendar(platform::LocalUtcOffset));
}

void ReviewTab::SetWeightsEntry(std::string_view entry) {
    weights_ = learn::ChooseWeights(entry);
    if (!weights_.refusal.empty())
        std::fprintf(stderr, "tolvik: свои веса не приняты: %s\n", weights_.refusal.c_str());
    // Cards built before recompute what the learner knows with the weights.
    if (!dictionary_ && !memory_.Empty()) {
        Replay();
        Present();
    }
}

void ReviewTab::ShowStatistics() {
    BuildCards();
    std::string log;
    try {
        log = LogText();
    } catch (const std::exception& error) {
        TellFailure("журнал повторений не прочитан", error);
    }
    // The window is made when first asked for: most runs never show it.
    if (!Form4) Application.CreateForm(Form4);
    Form4->ShowFigures(learn::ComputeStatistics(memory_.deck(), memory_.scheduler(), log, platform::UtcNow()),
                       weights_);
}

void ReviewTab::ExportHistory() {
    TSaveDialog& dialog = form_.SaveDialog1;
    dialog.Title = "экспорт истории";
    if (dialog.FileName.empty()) dialog.FileName = "tolvik-reviews.csv";
    if (!dialog.Execute()) return;
    try {
        platform::WriteWholeFile(dialog.FileName,
                                 learn::ExportForOptimizer(LogText(), SchedulerFor(RetentionPercent())));
    } catch (const std::exception& error) {
        TellFailure("история не сохранена", error);
        return;
    }
    HideFailure();
}

void ReviewTab::DictionaryLoaded(const rtl::LineList& dictionary) {
    card_.reset();
    HideFailure();
    loaded_ = &dictionary;
    AskingChanged();
}

void ReviewTab::AskingChanged() {
    if (!loaded_) return;
    card_.reset();
    dictionary_ = loaded_;
    ++generation_;
    form_.Timer5.SetEnabled(false);
    if (form_.PageControl1.ActivePage() == &form_.TabSheet4) Present();
}

void ReviewTab::ChooseAsking(learn::Asking asking) {
    form_.ComboBox2.SetItemIndex(static_cast<int>(asking));
    AskingChanged();
}

learn::Asking ReviewTab::Asking() const {
    return static_cast<learn::Asking>(std::clamp(form_.ComboBox2.ItemIndex(), 0, 2));
}

void ReviewTab::BuildCards() {
    if (!dictionary_) return;
    memory_.SetDictionary(*dictionary_, Asking());
    dictionary_ = nullptr;
    Replay();
}

const learn::Memory& ReviewTab::Cards() {
    BuildCards();
    return memory_;
}

void ReviewTab::ChooseModesOrder(int order) {
    form_.ComboBox1.SetItemIndex(order);
    ShowModesOrder();
}

// The note that the start fields do not count shows only while they do not.
void ReviewTab::ShowModesOrder() { form_.Label27.SetVisible(Chosen()); }

bool ReviewTab::Chosen() const { return form_.ComboBox1.ItemIndex() == 1; }

std::vector<std::size_t> ReviewTab::NewRound() {
    BuildCards();
    return learn::MemoryRound(memory_.deck(), memory_.scheduler(), platform::UtcNow(), NewPerDay());
}

std::int32_t ReviewTab::LineOf(std::size_t card) const { return memory_.deck()[card].line; }

std::string ReviewTab::TextOf(std::size_t card) const { return memory_.Shown(card); }

void ReviewTab::Replay() {
    retentionPercent_ = RetentionPercent();
    std::size_t skipped = 0;
    try {
        skipped = memory_.Replay(SchedulerFor(retentionPercent_), LogFile());
    } catch (const std::exception& error) {
        // Every card new then; grades given now are still appended, and the next load replays them
        // with the rest.
        memory_.Replay(SchedulerFor(retentionPercent_), {});
        TellFailure("журнал повторений не прочитан", error);
        return;
    }
    if (skipped > 0) std::fprintf(stderr, "tolvik: в журнале повторений пропущено строк: %zu\n", skipped);
}

void ReviewTab::UserChanged() {
    // The answer's time counts from when the learner can see the question.
    const bool inFront = form_.PageControl1.ActivePage() == &form_.TabSheet4;
    if (inFront && !inFront_ && card_ && !answerShown_) askedAt_ = platform::TickCount();
    inFront_ = inFront;
    ShowModesOrder();
    if (dictionary_ && inFront) return Present();
    // Only the tab's own fields change what it shows; typing in a mode's costs it nothing.
    if (dictionary_ || memory_.Empty()) return;
    const bool newRetention = RetentionPercent() != retentionPercent_;
    if (newRetention) Replay();
    if (newRetention || NewPerDay() != newPerDay_) Present();
}

void ReviewTab::Present() {
    BuildCards();
    if (memory_.Empty()) return NoDictionary();
    const learn::Time now = platform::UtcNow();
    newPerDay_ = NewPerDay();
    if (!card_) {
        const learn::Pick pick = memory_.Next(now, newPerDay_);
        if (pick.card)
            Ask(*pick.card);
        else
            NothingDue(now, pick.later);
    }
    ShowCounts(now);
    ShowIntervals(now);
    ArmTimer(now);
}

void ReviewTab::ShowQuestion(std::string text) {
    ShowFitted(form_.Label21, std::move(text), TForm1::kQuestionFontHeight);
}

void ReviewTab::ShowAnswerText(std::string text) {
    ShowFitted(form_.Label22, std::move(text), TForm1::kAnswerFontHeight);
}

void ReviewTab::Ask(std::size_t card) {
    card_ = card;
    answerShown_ = false;
    askedAt_ = platform::TickCount();
    ShowQuestion(memory_.Question(card));
    ShowAnswerText("");
}

void ReviewTab::NothingDue(learn::Time now, std::optional<learn::Time> later) {
    ShowQuestion("на сегодня всё");
    ShowAnswerText(later ? NextCardText(*later, now, memory_.scheduler().calendar()) : "");
}

void ReviewTab::NoDictionary() {
    card_.reset();
    form_.Timer5.SetEnabled(false);
    form_.Label20.SetCaption(CountsText({}));
    ShowQuestion("выберите словарь");
    ShowAnswerText("");
    ShowIntervals(0);
}

void ReviewTab::ShowCounts(learn::Time now) {
    form_.Label20.SetCaption(CountsText(memory_.Count(now, newPerDay_)));
}

void ReviewTab::ShowIntervals(learn::Time now) {
    TButton* const buttons[] = {&form_.Button19, &form_.Button20, &form_.Button21, &form_.Button22};
    std::array<learn::CardState, 4> outcomes{};
    if (card_) outcomes = memory_.Preview(*card_, now);
    for (std::size_t i = 0; i < learn::kGrades.size(); ++i) {
        std::string caption = learn::GradeCaption(learn::kGrades[i]);
        if (card_) caption += " " + learn::IntervalText(outcomes[i].due - now);
        buttons[i]->SetCaption(std::move(caption));
    }
}

// The timer counts afresh from now: the next change may come sooner than the one it waited for.
void ReviewTab::ArmTimer(learn::Time now) {
    constexpr learn::Time kLongest = std::numeric_limits<std::int32_t>::max() / 1000;
    const learn::Time wait = std::clamp<learn::Time>(memory_.NextChange(now) - now, 1, kLongest);
    TTimer& timer = form_.Timer5;
    timer.SetEnabled(false);
    timer.SetInterval(static_cast<std::uint32_t>(wait * 1000));
    timer.SetEnabled(true);
}

void ReviewTab::TimeCame() {
    form_.Timer5.SetEnabled(false);
    Present();
}

void ReviewTab::ShowAnswer() {
    if (!card_ || answerShown_) return;
    answerShown_ = true;
    const std::string answer = memory_.Answer(*card_);
    ShowAnswerText(answer);
    if (form_.CheckBox4.Checked()) Speak(answer);
}

void ReviewTab::Speak(std::string text) {
    // Opened at the first reading, so that a learner who never ticks the box never waits for it.
    if (!voice_) {
        std::unique_ptr<platform::TVoice> voice = platform::OpenVoice();
        voice->SetRate(kVoiceRate);
        voice_ = std::move(voice);
    }
    voice_->Speak(text);
}

void ReviewTab::Grade(learn::Grade grade) {
    if (!card_ || !answerShown_) return;
    const std::uint64_t taken = platform::TickCount() - askedAt_;
    // A grade the log does not take leaves the card on the screen with its answer, to grade again.
    if (!Keep(*card_, grade, static_cast<std::uint32_t>(std::min<std::uint64_t>(taken, learn::kMaxAnswerMs))))
        return;
    card_.reset();
    Present();
}

bool ReviewTab::GradeShown(std::size_t card, std::uint64_t generation, learn::Grade grade,
                           std::uint32_t answerMs) {
    if (generation != generation_ || dictionary_ || card >= memory_.deck().size()) return false;
    if (!Keep(card, grade, std::min(answerMs, learn::kMaxAnswerMs))) return false;
    // The card asked here, if it was that one, has its grade: the next one comes.
    if (card_ == card) card_.reset();
    Present();
    return true;
}

bool ReviewTab::Keep(std::size_t card, learn::Grade grade, std::uint32_t answerMs) {
    try {
        memory_.Grade(card, grade, platform::UtcNow(), answerMs, WriteToLog);
    } catch (const std::exception& error) {
        TellFailure("оценка не записана", error);
        return false;
    }
    HideFailure();
    return true;
}

bool ReviewTab::Shortcut(char32_t key, const TControl* focus) {
    if (form_.PageControl1.ActivePage() != &form_.TabSheet4 || !card_) return false;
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
    form_.Timer5.SetEnabled(false);
    voice_.reset();
}

// The whole reason goes to stderr; the tab shows what went wrong and the system's reason, not the path.
void ReviewTab::TellFailure(const std::string& what, const std::exception& error) {
    const std::string reason = error.what();
    std::fprintf(stderr, "tolvik: %s: %s\n", what.c_str(), reason.c_str());
    const auto colon = reason.rfind(": ");
    form_.Label25.SetCaption(what + ": " + (colon == std::string::npos ? reason : reason.substr(colon + 2)));
    form_.Label25.SetVisible(true);
}

void ReviewTab::HideFailure() { form_.Label25.SetVisible(false); }

// ---- The main window's handlers of the tab

void TForm1::Button18Click() { Review.ShowAnswer(); }
void TForm1::Button19Click() { Review.Grade(learn::Grade::Again); }
void TForm1::Button20Click() { Review.Grade(learn::Grade::Hard); }
void TForm1::Button21Click() { Review.Grade(learn::Grade::Good); }
void TForm1::Button22Click() { Review.Grade(learn::Grade::Easy); }
void TForm1::Timer5Timer() { Review.TimeCame(); }
void TForm1::ComboBox1Change() { Grades.Update(); }
void TForm1::ComboBox2Change() { Review.AskingChanged(); }
void TForm1::Button23Click() { Review.ShowStatistics(); }
void TForm1::Button24Click() { Review.ExportHistory(); }
bool TForm1::FormShortcut(char32_t key, const TControl* focus) { return Review.Shortcut(key, focus); }

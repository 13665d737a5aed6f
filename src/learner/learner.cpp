/*
 * Keeps the cards in step with the dictionary, the review log and the parameters. Load and
 * SetAsking only mark the cards as pending and raise the generation; Build, reached through Cards,
 * Statistics and NewRound, then makes the deck and replays the log. A new retention or new weights
 * replay cards that are already built. Failures to read or append to the log while replaying,
 * grading or computing figures go to OnFailure, while OptimizerExport lets them raise.
 */
#include "learner/learner.h"

#include "learn/memory_round.h"
#include "learn/optimizer_export.h"
#include "learner/captions.h"
#include "platform/local_time.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace learner {

namespace {

// "не прочитано 16 строк", "не прочитана 1 строка", "не прочитаны 3 строки"
std::string UnreadLinesText(std::size_t count) {
    // Participle and noun are chosen by the same number, so they agree: 21 gives "не прочитана 21
    // строка".
    const auto n = static_cast<long long>(count);
    return std::string("не ") + PluralForm(n, "прочитана", "прочитаны", "прочитано") + " " + std::to_string(n) +
           " " + PluralForm(n, "строка", "строки", "строк");
}

} // namespace

Learner::Learner(std::unique_ptr<ReviewStore> store) : store_(std::move(store)) {}

int Learner::Load(const std::string& path) {
    // A refused or unreadable file leaves here before the cards or the generation are touched, so
    // they still match the old lines.
    if (const int bad = Words.Load(path); bad >= 0) return bad;
    loaded_ = true;
    Cleared();
    ResetCards();
    return -1;
}

bool Learner::SetNewPerDay(int typed) {
    const int value = std::clamp(typed, 0, Parameters::kMaxNewPerDay);
    // Compared after clamping: 20000 typed twice is 9999 both times, and the second call reports
    // no change. The limit is no part of the scheduler, so no replay follows.
    if (value == parameters_.newPerDay) return false;
    parameters_.newPerDay = value;
    return true;
}

bool Learner::SetRetentionPercent(int typed) {
    const int value = std::clamp(typed, Parameters::kLeastRetention, Parameters::kMostRetention);
    if (value == parameters_.retentionPercent) return false;
    parameters_.retentionPercent = value;
    // Pending cards need nothing here, as Build replays them with whatever parameters stand by
    // then.
    if (!pending_ && !memory_.Empty()) Replay();
    return true;
}

void Learner::SetWeightsEntry(std::string_view entry) {
    // A refused entry still sets weights, the defaults, so the replay below is due either way.
    parameters_.weights = learn::ChooseWeights(entry);
    if (!parameters_.weights.refusal.empty())
        std::fprintf(stderr, "tolvik: свои веса не приняты: %s\n", parameters_.weights.refusal.c_str());
    // Cards built before recompute what the learner knows with the weights.
    if (!pending_ && !memory_.Empty()) {
        Replay();
        if (OnCardsChanged) OnCardsChanged();
    }
}

void Learner::SetAsking(learn::Asking asking) {
    parameters_.asking = asking;
    // Before the first load the choice is only stored; Build hands it to the deck later.
    if (loaded_) ResetCards();
}

// The new generation makes GradeShown refuse rounds drawn earlier, whose numbers index the old
// deck. `memory_` keeps that deck until Build. Both fields are set before the callback, so a
// listener that calls Cards() gets the new cards.
void Learner::ResetCards() {
    pending_ = true;
    ++generation_;
    if (OnCardsReset) OnCardsReset();
}

learn::Scheduler Learner::SchedulerFor(int retentionPercent) const {
    learn::Parameters parameters;
    parameters.weights = parameters_.weights.weights;
    parameters.retention = retentionPercent / 100.0;
    return learn::Scheduler(parameters, learn::Calendar(platform::LocalUtcOffset));
}

void Learner::Build() {
    if (!pending_) return;
    memory_.SetDictionary(Words.WordList, parameters_.asking);
    // Cleared before Replay, whose callbacks may ask for Cards(): that call must not start a
    // second build.
    pending_ = false;
    Replay();
}

const learn::Memory& Learner::Cards() {
    Build();
    return memory_;
}

void Learner::Replay() {
    const learn::Scheduler scheduler = SchedulerFor(parameters_.retentionPercent);
    std::size_t skipped = 0;
    try {
        skipped = memory_.Replay(scheduler, store_->History());
    } catch (const std::exception& error) {
        // Every card new then; grades given now are still appended, and the next load replays them
        // with the rest.
        memory_.Replay(scheduler, {});
        // Told only after the replay with an empty history, so a listener finds the cards in a
        // settled state.
        Fail("журнал повторений не прочитан", error);
        return;
    }
    if (skipped == 0) return;
    std::fprintf(stderr, "tolvik: в журнале повторений пропущено строк: %zu\n", skipped);
    // Each replay reads the same lines again: they are told once.
    if (skippedTold_) return;
    skippedTold_ = true;
    Notice("в журнале повторений " + UnreadLinesText(skipped));
}

bool Learner::AsksTranslation(std::size_t card) const {
    return memory_.deck()[card].direction == learn::Direction::Reverse;
}

std::string Learner::Question(std::size_t card) const {
    const WordPair pair = SplitPair(memory_.deck().Text(card));
    return std::string(AsksTranslation(card) ? pair.translation : pair.word);
}

std::string Learner::Answer(std::size_t card) const {
    const WordPair pair = SplitPair(memory_.deck().Text(card));
    return std::string(AsksTranslation(card) ? pair.word : pair.translation);
}

bool Learner::Grade(std::size_t card, learn::Grade grade, std::uint32_t answerMs) {
    try {
        // The review's moment is the time of grading. Append runs inside this call, so a log that
        // cannot be written ends in the catch and OnGradeKept stays silent.
        memory_.Grade(card, grade, platform::UtcNow(), std::min(answerMs, learn::kMaxAnswerMs),
                      [this](std::string_view line) { store_->Append(line); });
    } catch (const std::exception& error) {
        Fail("оценка не записана", error);
        return false;
    }
    // The old failure is cleared before the listener runs, so that one it reports itself is not
    // wiped.
    Cleared();
    if (OnGradeKept) OnGradeKept(card);
    return true;
}

bool Learner::GradeShown(std::size_t card, std::uint64_t generation, learn::Grade grade, std::uint32_t answerMs) {
    // A round of generation 3 is refused once a load has made it 4. `pending_` covers a generation
    // read after the reset but before the build, when `memory_` still holds the old deck.
    if (generation != generation_ || pending_ || card >= memory_.deck().size()) return false;
    return Grade(card, grade, answerMs);
}

learn::Statistics Learner::Statistics() {
    // Without this the figures could be those of the dictionary before.
    Build();
    std::string log;
    try {
        log = store_->HistoryText();
    } catch (const std::exception& error) {
        // The log text stays empty, so the counts still come from the deck while the work done
        // reads as zero.
        Fail("журнал повторений не прочитан", error);
    }
    return learn::ComputeStatistics(memory_.deck(), memory_.scheduler(), log, platform::UtcNow());
}

std::string Learner::OptimizerExport() const {
    // The scheduler is made from the parameters and not taken from `memory_`, so an export does
    // not need the cards built.
    return learn::ExportForOptimizer(store_->HistoryText(), SchedulerFor(parameters_.retentionPercent));
}

// The numbers returned index the present deck and hold until the generation changes.
std::vector<std::size_t> Learner::NewRound() {
    Build();
    return learn::MemoryRound(memory_.deck(), memory_.scheduler(), platform::UtcNow(), parameters_.newPerDay);
}

std::int32_t Learner::LineOf(std::size_t card) const { return memory_.deck()[card].line; }

std::string Learner::TextOf(std::size_t card) const {
    // A forward card shows its line untouched; a reverse one is put together from the trimmed
    // halves, translation first.
    if (!AsksTranslation(card)) return std::string(memory_.deck().Text(card));
    return Question(card) + " = " + Answer(card);
}

void Learner::CheckStore() {
    if (const std::string problem = store_->Problem(); !problem.empty())
        Notice("журнал повторений не открывается: " + problem);
}

void Learner::Notice(const std::string& text) {
    // Calling an empty std::function throws, so each callback is tested and a window may leave it
    // unset.
    if (OnNotice) OnNotice(text);
}

void Learner::Fail(const std::string& what, const std::exception& error) {
    if (OnFailure) OnFailure(what, error);
}

void Learner::Cleared() {
    if (OnFailureCleared) OnFailureCleared();
}

} // namespace learner

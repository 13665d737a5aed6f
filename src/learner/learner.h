#pragma once
// What the learner knows, apart from every window: the dictionary, the review log, the parameters
// the scheduler works with, the cards with what the log says of each, and the order the modes take
// them in when they follow the learner's memory. Windows take it by reference and only show it; it
// tells them of changes through its callbacks.
#include "learn/fsrs.h"
#include "learn/memory.h"
#include "learn/statistics.h"
#include "learn/weights_entry.h"
#include "learner/dictionary.h"
#include "learner/review_store.h"
#include "modes/line_source.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace learner {

// What the learner chose: the day's limit of new words, the retention in per cent (both used within
// their ranges whatever was typed), the learner's own weights, and which way round the cards ask.
struct Parameters {
    static constexpr int kMaxNewPerDay = 9999;
    static constexpr int kLeastRetention = 70;
    static constexpr int kMostRetention = 99;

    int newPerDay = 20;
    int retentionPercent = 90;
    learn::WeightsChoice weights;
    learn::Asking asking = learn::Asking::Forward;
};

class Learner : public MemoryOrder {
  public:
    explicit Learner(std::unique_ptr<ReviewStore> store = std::make_unique<LocalReviewLog>());

    // ---- The dictionary
    Dictionary Words;
    // Reads the file and takes it as the dictionary; the number of its first line without the sign
    // (the old dictionary kept), or -1. The cards are built from the log when first needed, so that a
    // load for the modes alone does not wait for them.
    int Load(const std::string& path);

    // ---- The parameters; each setter tells whether it changed anything.
    const Parameters& parameters() const { return parameters_; }
    bool SetNewPerDay(int typed);
    // A new retention replays the log into the cards, when they are built.
    bool SetRetentionPercent(int typed);
    // The `Weights=` entry of the settings: the learner's own weights, or the defaults when it has none
    // or a bad one. Built cards are replayed with them.
    void SetWeightsEntry(std::string_view entry);
    // Each direction a card of its own: a change builds the cards afresh, when next needed.
    void SetAsking(learn::Asking asking);
    // Whether the modes follow the learner's memory ("по памяти") or the dictionary's order.
    void SetModesFollowMemory(bool memory) { modesFollowMemory_ = memory; }

    // ---- The cards
    // Whether the cards of the dictionary loaded last are still to be built.
    bool Pending() const { return pending_; }
    // The cards of the loaded dictionary, built now if they are not yet.
    const learn::Memory& Cards();
    // The cards as they stand, without building them: those of the dictionary before while the loaded
    // one's are still to be built.
    const learn::Memory& Built() const { return memory_; }
    // What a card asks and what answers it: its line's word and translation, the other way round for a
    // card that asks the translation.
    std::string Question(std::size_t card) const;
    std::string Answer(std::size_t card) const;

    // Keeps the grade in the log and then in the card, and tells OnGradeKept; false after telling
    // OnFailure why the log did not take it.
    bool Grade(std::size_t card, learn::Grade grade, std::uint32_t answerMs);
    // A grade given to the card a mode shows, of a round of `generation`: false, and nothing kept, when
    // the cards are no longer those of that round.
    bool GradeShown(std::size_t card, std::uint64_t generation, learn::Grade grade, std::uint32_t answerMs);

    // ---- Figures and the export
    learn::Statistics Statistics();
    // The review log as the optimizer reads it; raises when the log cannot be read.
    std::string OptimizerExport() const;

    // ---- The modes' memory order
    bool Chosen() const override { return modesFollowMemory_; }
    std::uint64_t Generation() const override { return generation_; }
    std::vector<std::size_t> NewRound() override;
    std::int32_t LineOf(std::size_t card) const override;
    std::string TextOf(std::size_t card) const override;

    // Tells OnNotice when the review log is there but cannot be read and added to, so that the learner
    // knows before the first grade fails.
    void CheckStore();

    // ---- What the windows hear
    // What the learner should know of the history, once a run: its lines that did not read, a log that
    // cannot be opened.
    std::function<void(const std::string& text)> OnNotice;
    // The cards are to be built afresh (another dictionary, another way round).
    std::function<void()> OnCardsReset;
    // What the learner knows changed without a grade (other weights).
    std::function<void()> OnCardsChanged;
    // A grade went into the log and the card.
    std::function<void(std::size_t card)> OnGradeKept;
    // Something the learner should know went wrong ("оценка не записана", "журнал повторений не
    // прочитан"), with the reason; and the all-clear once a grade is kept or a dictionary loads.
    std::function<void(const std::string& what, const std::exception& error)> OnFailure;
    std::function<void()> OnFailureCleared;

  private:
    learn::Scheduler SchedulerFor(int retentionPercent) const;
    // Whether the card asks the translation for its word.
    bool AsksTranslation(std::size_t card) const;
    void Build();
    // Every card's state replayed from the log through the scheduler of the parameters; a log that
    // cannot be read leaves every card new and is told.
    void Replay();
    void ResetCards();
    void Fail(const std::string& what, const std::exception& error);
    void Cleared();
    void Notice(const std::string& text);

    std::unique_ptr<ReviewStore> store_;
    Parameters parameters_;
    learn::Memory memory_;
    bool pending_ = false;       // a dictionary whose cards are not built yet
    bool loaded_ = false;        // a dictionary was loaded in this run
    std::uint64_t generation_ = 0; // of the cards the modes' rounds name
    bool modesFollowMemory_ = false;
    bool skippedTold_ = false;
};

} // namespace learner

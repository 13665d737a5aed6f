#pragma once
// The review tab "Повторение": asks the cards of the loaded dictionary in the order the learner's
// memory needs them, shows each answer on request, and keeps every grade in the review log before the
// next card comes. Its controls are the main window's; what the learner knows is the main window's
// learn::Memory, which this tab reads and grades. It also holds the order the modes take the lines in
// ("порядок в режимах"), and makes their rounds when the learner's memory is chosen.
#include "learn/fsrs.h"
#include "learn/memory.h"
#include "learn/weights_entry.h"
#include "modes/line_source.h"
#include "platform/controls.h"
#include "platform/voice.h"
#include "rtl/linelist.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TForm1;

class ReviewTab : public MemoryOrder {
  public:
    ReviewTab(TForm1& form, learn::Memory& memory);

    // A dictionary was loaded. Its cards are built from the log when first needed: at once when the
    // page is in front, otherwise when it comes to the front or a mode or the statistics ask for them,
    // so that a load for the modes alone does not wait for them.
    void DictionaryLoaded(const rtl::LineList& dictionary);
    // The cards of the loaded dictionary, built now if they are not yet.
    const learn::Memory& Cards();
    // The `Weights=` entry of the settings: the learner's own weights, or the defaults when it has
    // none or a bad one.
    void SetWeightsEntry(std::string_view entry);
    // "статистика": the statistics window with the figures of now.
    void ShowStatistics();
    // "экспорт истории": the review log, as the optimizer reads it, to a file the learner picks.
    void ExportHistory();
    // "спрашивать": which cards there are, each direction a card of its own. A change builds the cards
    // afresh, when next needed.
    void ChooseAsking(learn::Asking asking);
    learn::Asking Asking() const;
    void AskingChanged();
    // "порядок в режимах": 0 the dictionary's, 1 the learner's memory.
    void ChooseModesOrder(int order);

    // The modes' memory order.
    bool Chosen() const override;
    std::uint64_t Generation() const override { return generation_; }
    std::vector<std::size_t> NewRound() override;
    std::int32_t LineOf(std::size_t card) const override;
    std::string TextOf(std::size_t card) const override;
    // The learner changed something in the window. The page brought to the front shows its question
    // from now; a new retention recomputes the cards from the log, a new daily limit the counts and
    // the card to ask.
    void UserChanged();
    // "показать перевод", Space, Enter
    void ShowAnswer();
    // A grade button or its key, once the answer shows.
    void Grade(learn::Grade grade);
    // A grade given to the card a mode shows, of a round of `generation`: logged as the tab logs its
    // own. False when the cards are no longer those of that round, or when the log did not take the
    // grade, which the tab tells as it tells its own.
    bool GradeShown(std::size_t card, std::uint64_t generation, learn::Grade grade, std::uint32_t answerMs);
    // The moment came at which a learning step falls due or a new day begins.
    void TimeCame();
    // A key typed in the window outside its fields; true when the tab took it.
    bool Shortcut(char32_t key, const platform::TControl* focus);
    // The window closes: no more ticks, and the voice goes before the system's speech services do.
    void Close();

  private:
    // Builds the cards of the dictionary loaded last when they are not built yet.
    void BuildCards();
    void ShowModesOrder();
    // Builds the deck's states through the scheduler of the retention in the field; a log that cannot
    // be read leaves every card new and is told.
    void Replay();
    // Puts the tab up to date at this moment: the card asked (a new one when none is), the counts,
    // the grade buttons' intervals, and the timer for the next change.
    void Present();
    void Ask(std::size_t card);
    // The question and the answer (or what stands in their place), smaller when long.
    void ShowQuestion(std::string text);
    void ShowAnswerText(std::string text);
    // Keeps the grade in the log and then in the card; false after telling why the log did not take it.
    bool Keep(std::size_t card, learn::Grade grade, std::uint32_t answerMs);
    void NothingDue(learn::Time now, std::optional<learn::Time> later);
    void NoDictionary();
    void ShowCounts(learn::Time now);
    void ShowIntervals(learn::Time now);
    void ArmTimer(learn::Time now);
    void Speak(std::string text);
    void TellFailure(const std::string& what, const std::exception& error);
    void HideFailure();
    int NewPerDay() const;
    int RetentionPercent() const;
    learn::Scheduler SchedulerFor(int retentionPercent) const;

    TForm1& form_;
    learn::Memory& memory_;
    const rtl::LineList* loaded_ = nullptr;     // the dictionary loaded last
    const rtl::LineList* dictionary_ = nullptr; // the same while its cards are not built yet
    std::uint64_t generation_ = 0;              // of the cards the modes' rounds name
    learn::WeightsChoice weights_;
    std::optional<std::size_t> card_; // the card asked now
    bool answerShown_ = false;
    std::uint64_t askedAt_ = 0; // TickCount when its question showed
    bool inFront_ = false;      // the page, when the learner last changed something
    int retentionPercent_ = 0;  // the retention the states were replayed with
    int newPerDay_ = 0;         // the day's limit the tab was last put up to date with
    std::unique_ptr<platform::TVoice> voice_;
};

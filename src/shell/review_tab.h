#pragma once
// The review tab "Повторение": asks the learner's cards in the order their memory needs them, shows
// each answer on request, and hands every grade to the learner before the next card comes. It only
// shows the learner: what it knows, the parameters and the log are the learner's.
#include "learn/fsrs.h"
#include "learn/statistics.h"
#include "learn/weights_entry.h"
#include "learner/learner.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/timer.h"
#include "platform/voice.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ReviewTab {
  public:
    struct Controls {
        platform::TPageControl& pages;
        platform::TTabSheet& page;
        platform::TLabel& counts;   // "новые: 0, изучаемые: 0, к повторению: 0"
        platform::TLabel& question; // or what stands in its place
        platform::TLabel& answer;
        platform::TLabel& failure;    // red, hidden while all is well
        platform::TButton* grades[4]; // "снова", "трудно", "хорошо", "легко"
        platform::TCheckBox& readAloud;
        platform::TTimer& timer;
        platform::TSaveDialog& saveDialog;
        int questionFontHeight;
        int answerFontHeight;
        // Puts the statistics window up with these figures.
        std::function<void(const learn::Statistics&, const learn::WeightsChoice&)> showStatistics;
    };

    ReviewTab(Controls controls, learner::Learner& learner);

    // The learner changed something in the window, the choices of the tab already taken. The page
    // brought to the front shows its question from now; a new retention (the cards recomputed) or a
    // new daily limit changes the counts and the card to ask.
    void UserChanged(bool newRetention);
    // "показать перевод", Space, Enter
    void ShowAnswer();
    // A grade button or its key, once the answer shows.
    void Grade(learn::Grade grade);
    // The moment came at which a learning step falls due or a new day begins.
    void TimeCame();
    // "статистика" and "экспорт истории"
    void ShowStatistics();
    void ExportHistory();
    // A key typed in the window outside its fields; true when the tab took it.
    bool Shortcut(char32_t key, const platform::TControl* focus);
    // The window closes: no more ticks, and the voice goes before the system's speech services do.
    void Close();

  private:
    bool InFront() const;
    // Puts the tab up to date at this moment: the card asked (a new one when none is), the counts,
    // the grade buttons' intervals, and the timer for the next change.
    void Present();
    void Ask(std::size_t card);
    void ShowQuestion(std::string text);
    void ShowAnswerText(std::string text);
    void NothingDue(learn::Time now, std::optional<learn::Time> later);
    void NoDictionary();
    void ShowIntervals(learn::Time now);
    void ArmTimer(learn::Time now);
    void CardsReset();
    void GradeKept(std::size_t card);
    void Speak(std::string text);
    void TellFailure(const std::string& what, const std::exception& error);
    void HideFailure();

    Controls c_;
    learner::Learner& learner_;
    std::optional<std::size_t> card_; // the card asked now
    bool answerShown_ = false;
    std::uint64_t askedAt_ = 0; // TickCount when its question showed
    bool inFront_ = false;      // the page, when the learner last changed something
    int newPerDay_ = 0;         // the day's limit the tab was last put up to date with
    std::unique_ptr<platform::TVoice> voice_;
};

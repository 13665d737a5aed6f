#pragma once
// What the learner chooses on the review tab: the day's limit of new words, the retention, the order
// the modes take the words in ("порядок в режимах") and which cards are asked ("спрашивать"). The
// fields show the choices as typed; the learner works with them within their ranges.
#include "learn/deck.h"
#include "learner/learner.h"
#include "platform/controls.h"

class ReviewChoices {
  public:
    struct Controls {
        platform::TSpinEdit& newPerDay;
        platform::TSpinEdit& retention;
        platform::TComboBox& modesOrder;
        platform::TComboBox& asking;
        platform::TLabel& modesNote; // "поле «с какого слово начать» не нужно"
    };

    ReviewChoices(Controls controls, learner::Learner& learner) : c_(controls), learner_(learner) {}

    // The fields as they stand go to the learner; true when the retention changed.
    bool TakeFields();
    // 0 the dictionary's order, 1 the learner's memory.
    void ChooseModesOrder(int order);
    void ModesOrderChanged();
    void ChooseAsking(learn::Asking asking);
    void AskingChanged();

  private:
    Controls c_;
    learner::Learner& learner_;
};

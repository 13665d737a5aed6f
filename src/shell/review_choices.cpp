/*
 * Carries the review tab's fields to the learner; the Choose methods set a list's item and then
 * run the same update as its Changed method.
 */
#include "shell/review_choices.h"

#include <algorithm>

// The asking list is not read here; AskingChanged passes it on.
bool ReviewChoices::TakeFields() {
    const bool newRetention = learner_.SetRetentionPercent(c_.retention.Value());
    learner_.SetNewPerDay(c_.newPerDay.Value());
    ModesOrderChanged();
    return newRetention;
}

void ReviewChoices::ChooseModesOrder(int order) {
    c_.modesOrder.SetItemIndex(order);
    ModesOrderChanged();
}

// The note that the start fields do not count shows only while they do not.
void ReviewChoices::ModesOrderChanged() {
    learner_.SetModesFollowMemory(c_.modesOrder.ItemIndex() == 1);
    c_.modesNote.SetVisible(learner_.Chosen());
}

void ReviewChoices::ChooseAsking(learn::Asking asking) {
    c_.asking.SetItemIndex(static_cast<int>(asking));
    AskingChanged();
}

void ReviewChoices::AskingChanged() {
    // An index of -1 becomes 0, so the cast gets 0 to 2.
    learner_.SetAsking(static_cast<learn::Asking>(std::clamp(c_.asking.ItemIndex(), 0, 2)));
}

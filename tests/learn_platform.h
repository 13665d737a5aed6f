#pragma once
// What the learner's loop tests need of the system, on each platform.
#include <string>

// Sets this process's time zone to Eastern European Time (UTC+2, UTC+3 in summer); false where a test
// cannot set the zone.
bool UseEasternEuropeanTime();
// Points the platform's folder for the program's data at `folder`, and returns where the review log
// is then to be.
std::string ReviewLogPathIn(const std::string& folder);
// Keeps the review log of a program that a test starts in `folder`, away from the user's own. On
// Windows it lives beside the settings file, which the headless front end has only where a test
// names one.
void KeepReviewLogIn(const std::string& folder);

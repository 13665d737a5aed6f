#pragma once
// What the learner's loop tests need of the system, on each platform.
#include <string>

// Sets this process's time zone to Eastern European Time (UTC+2, UTC+3 in summer); false where a test
// cannot set the zone.
bool UseEasternEuropeanTime();
// Points the platform's folder for the program's data at `folder`, and returns where the review log
// is then to be.
std::string ReviewLogPathIn(const std::string& folder);

/*
 * Sets the process's time zone and data folder through environment variables.
 */
#include "learn_platform.h"

#include <cstdlib>
#include <ctime>

// POSIX offsets count westward, so EET-2 is two hours east of UTC.
bool UseEasternEuropeanTime() {
    ::setenv("TZ", "EET-2EEST,M3.5.0/3,M10.5.0/4", 1);
    ::tzset();
    return true;
}

std::string ReviewLogPathIn(const std::string& folder) {
    KeepReviewLogIn(folder);
    return folder + "/tolvik/reviews.tsv";
}

void KeepReviewLogIn(const std::string& folder) { ::setenv("XDG_DATA_HOME", folder.c_str(), 1); }

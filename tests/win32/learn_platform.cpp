#include "learn_platform.h"
#include "platform/headless/headless.h"

// The zone is the machine's: Windows takes it from the system's settings, not from the process.
bool UseEasternEuropeanTime() { return false; }

// The log lives beside the settings file.
std::string ReviewLogPathIn(const std::string& folder) {
    headless::SetSettingsPath(folder + "\\tolvik.ini");
    return folder + "\\reviews.tsv";
}

void KeepReviewLogIn(const std::string&) {}

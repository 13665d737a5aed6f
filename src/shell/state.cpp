/*
 * Defines the single copy of the state that state.h declares extern; WordList and Voice start
 * null, so code running before they are set must not dereference them.
 */
#include "shell/state.h"

std::unique_ptr<rtl::LineList> WordList;
std::int32_t WordIndex = -1;
std::int32_t ScatterIndex = 0;
std::int32_t RightGap = 0;
std::int32_t BottomGap = 0;
std::int32_t WordBoxWidth = 0;
std::int32_t WordBoxHeight = 0;
std::unique_ptr<platform::TVoice> Voice;
bool SpeechStopped = false;
std::string VersionText;
std::string SiteUrl;
bool UpdateChecked = false;
std::string DictionaryPath;
std::optional<std::int32_t> ModeOneNextLine;
std::optional<std::int32_t> ModeThreeNextLine;

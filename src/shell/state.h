#pragma once
// The state that the handlers of all three windows share, for one run.
#include "platform/voice.h"
#include "rtl/linelist.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

extern std::unique_ptr<rtl::LineList> WordList; // the dictionary, one entry a line, in file order
extern std::int32_t WordIndex;     // line shown last by modes one and three; -1: the next tick shows line 0
extern std::int32_t ScatterIndex;  // line painted last by mode two
extern std::int32_t RightGap;      // floating window's left edge is the screen width less this
extern std::int32_t BottomGap;     // floating window's top edge is the screen height less this
extern std::int32_t WordBoxWidth;  // width reserved for the line in a mode-one tick
extern std::int32_t WordBoxHeight; // height reserved for the line in a mode-one tick
extern std::unique_ptr<platform::TVoice> Voice; // mode three's voice, replaced at each start
extern bool SpeechStopped;                      // mode three stopped since its last start
extern std::string VersionText;                 // the running version, names the update probe's file
extern std::string SiteUrl;                     // the maker's site: scheme and host, no trailing slash
extern bool UpdateChecked;                      // an update check has reached the site in this run
extern std::string DictionaryPath; // full path of the dictionary loaded last, in this run or before
extern std::optional<std::int32_t> ModeOneNextLine;   // line after the one mode one showed last in this run
extern std::optional<std::int32_t> ModeThreeNextLine; // line after the one mode three showed last in this run

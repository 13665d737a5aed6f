#pragma once
// Appending to a file that several programs may write at once, so that every line that was appended
// survives a crash or a power cut whole: the review log.
#include <string>
#include <string_view>

namespace platform {

// Appends one line (`line` ends with its line end) to the file at `path` and puts it on the disk
// before it returns. The file is locked meanwhile, so that lines of two programs never mix. `header`
// goes first when the file is new or empty; a last line that was cut short (by a crash while it was
// written) is ended first, so that the new line stays whole. A missing file, and missing folders on
// its path, are made. Raises rtl::Exception with the path and the reason when the line cannot be
// written; the file then holds none of it.
void AppendLine(const std::string& path, std::string_view header, std::string_view line);

// Where the review log lives: $XDG_DATA_HOME/tolvik/reviews.tsv (~/.local/share when that is not
// set) on Linux; on Windows beside the settings file, which is %APPDATA%\Tolvik, or the program's
// own folder when a portable tolvik.ini is in use. Empty where there is no such folder.
std::string ReviewLogPath();

} // namespace platform

#pragma once
// Files: reading a whole one, where one is, and appending to one that several programs may write at
// once. (The settings file's own reading and safe writing are in settings.h.)
#include "rtl/bytes.h"

#include <string>
#include <string_view>

namespace platform {

// The whole of an existing file, opened for reading and shared for reading only, as long as it was
// when it was opened. Raises EFOpenError with the system's message when it cannot be opened, and
// with rtl::NotRegularFileText, before anything is read, when the path names no regular file (a
// FIFO, a device or a device name, a socket, a folder). `arrived`, when given, is told each time
// more of it is in, so that it can be worked on while it is still in the cache.
rtl::Bytes ReadWholeFile(const std::string& path, const rtl::BytesArrived& arrived = {});
// Whether a regular file exists at the path: a folder, a FIFO or a device is none.
bool FileExists(const std::string& path);
// The path made absolute against the current folder.
std::string ExpandFileName(const std::string& path);
// The folder part of a full path, with its trailing separator.
std::string ExtractFilePath(const std::string& path);

// Writes the file whole: a new file in its folder, renamed over it, so that a failure leaves the
// file that was there as it was. The name the user chose gets the new file: a symbolic link there is
// replaced, never followed into the file it points to, which may be anyone's. Raises rtl::Exception
// with the reason.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// Appends one line (`line` ends with its line end) to the file at `path` and puts it on the disk
// before it returns. The file is locked meanwhile, so that lines of two programs never mix. `header`
// goes first when the file is new or empty; a last line that was cut short (by a crash while it was
// written) is ended first, so that the new line stays whole. A missing file, and missing folders on
// its path, are made. Raises rtl::Exception with the path and the reason when the line cannot be
// written (a path that names no regular file included); the file then holds none of it.
void AppendLine(const std::string& path, std::string_view header, std::string_view line);

// Why a file that AppendLine is to write could not be read and appended to, when something that
// cannot is at `path` (a folder, a device, a file without the rights); empty when all is well or
// nothing is there yet. Makes nothing.
std::string AppendProblem(const std::string& path);

// The learner's documents folder, where a file the learner saves is first offered: on Linux
// $XDG_DOCUMENTS_DIR when it names a folder, else the home folder; on Windows "Documents". Empty where
// there is none.
std::string DocumentsFolder();

// Where the review log lives: $XDG_DATA_HOME/tolvik/reviews.tsv (~/.local/share when that is not
// set) on Linux; on Windows beside the settings file, which is %APPDATA%\Tolvik, or the program's
// own folder when a portable tolvik.ini is in use. Empty where there is no such folder.
std::string ReviewLogPath();

} // namespace platform

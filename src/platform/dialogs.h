#pragma once
#include "platform/types.h"

#include <string>
#include <string_view>

namespace platform {

// The open-file dialog: every file listed, no title or default extension, read-only box hidden,
// resizable, and a typed name of a file that does not exist is accepted. FileName keeps the file
// chosen last and stands in the name box at the next showing.
class TOpenDialog {
  public:
    std::string InitialDir;
    std::string FileName;
    // Shows the dialog modally; true with FileName set to the full path when the user chose a file.
    bool Execute();
};

// The save-file dialog: every file listed, the title given, a name already there is overwritten only
// once the user has said so. FileName stands in the name box at the showing.
class TSaveDialog {
  public:
    std::string Title;
    std::string InitialDir;
    std::string FileName;
    // Shows the dialog modally; true with FileName set to the full path when the user chose one.
    bool Execute();
};

// The font dialog with its effects group, so that a colour is chosen with the face and size. Font
// keeps the last choice for the next showing.
class TFontDialog {
  public:
    TFont Font;
    // Shows the dialog modally; true with Font set when the user confirms.
    bool Execute();
};

// The program's notice: caption the application title, no icon, one "OK".
void ShowMessage(std::string_view text);
// The box in which an error raised inside a handler is shown: the stop icon, and the text closed
// with a period.
void ShowErrorBox(std::string_view message);

} // namespace platform

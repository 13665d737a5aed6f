#pragma once
// What a front end provides: each front end folder implements these functions over its toolkit.
// The portable classes hold the state and the rules and call these only to mirror them.
#include "platform/controls.h"
#include "platform/settings.h"
#include "platform/types.h"

#include "rtl/bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TTimer;
class TOpenDialog;
class TSaveDialog;
class TGlobalKey;
class TFontDialog;
} // namespace platform

namespace platform::native {

// Application
void Initialize();    // before the first window is created
void ReleaseSystem(); // what Initialize took of the system, once the voices are gone
void RunLoop();       // until Terminate
void ProcessMessages();
void Terminate();
std::string ExeName();

// Native windows and controls: the peers are made parent first (controls.h, CreatePeer) and told of
// each later change.
void Changed(TControl& control, Change what);
// Orders keyboard focus among a container's children by their TabOrder.
void ApplyTabOrder(TWinControl& container);
// Shows a form, brings it to the front and activates it; hiding is Changed(Visible).
void ShowForm(TForm& form);
// Asks the window for its picture again soon (TForm::OnPaint).
void InvalidateForm(TForm& form);
// Size of a text shown in a label with that font.
TSize MeasureText(const TFont& font, std::string_view text);
char32_t DecimalSeparator();
void Beep();

// Timers: a native timer that calls timer.Tick() every ms milliseconds; false when none can be had.
bool ArmTimer(TTimer& timer, std::uint32_t ms);
void DisarmTimer(TTimer& timer);

// Modal dialogs and boxes; messages go on being handled while they are open.
bool ExecuteOpenDialog(TOpenDialog& dialog);
bool ExecuteSaveDialog(TSaveDialog& dialog);
void MessageBox(std::string_view caption, std::string_view text, TBoxIcon icon);
// The font dialog: face, size, effects and colour; true with dialog.Font set when the user confirms.
bool ExecuteFontDialog(TFontDialog& dialog);

// System
// The pieces a file is read in when its bytes are worked on as they arrive: well inside a core's
// second-level cache.
constexpr std::size_t kArrivingPiece = 256 * 1024;
rtl::Bytes ReadWholeFile(const std::string& path, const rtl::BytesArrived& arrived);
std::string AnsiToUtf8(std::string_view bytes);
TSize ScreenSize();
int PixelsPerInch();
int ScreenDpi();
// The whole desktop's left and top edge (the virtual screen's origin), which lies left of or above
// the primary screen's origin when another monitor does.
int DesktopLeft();
int DesktopTop();
void Sleep(std::uint32_t ms);
std::uint64_t TickCount();

// Files (posix/file.cpp, win32/file.cpp)
bool FileExists(const std::string& path);
std::string ExpandFileName(const std::string& path);
// What a reading of a file's start got: its first bytes, and whether that is the whole file.
struct FileStart {
    std::string bytes;
    bool whole = true;
    std::string error; // the system's reason when a failure ended the reading; empty at the limit
};
// The file's bytes, at most `limit` of them: whole when it is missing (nothing is there to keep),
// not whole with what was read when it is larger, cannot be opened or read, or is no plain file.
// Never waits for a writer, as at a FIFO.
FileStart ReadFileStart(const std::string& path, std::size_t limit);
// Writes the bytes to a new file in the path's folder, then renames it over the path; raises
// rtl::Exception with the reason, leaving the old file as it was and no new file behind. The name
// itself gets the new file: a symbolic link there is replaced, never the file it points to. A plain
// file there keeps its rights.
void ReplaceFileContents(const std::string& path, std::string_view bytes);
// The file a path names once its symbolic links are followed, for a file whose link the user made
// and keeps (the settings file behind a dotfile manager's link); on Windows the path itself.
std::string FollowLinks(std::string path);
// Renames `from` over `to` in one step; raises rtl::Exception with the reason.
void RenameOver(const std::string& from, const std::string& to);
// A file that lines are appended to (the rule is platform::AppendLine's, in append_line.cpp): opened,
// or made together with the folders missing on its path, and locked against other appenders for as
// long as it lives. Raises rtl::Exception with the path and the reason.
class AppendFile {
  public:
    explicit AppendFile(const std::string& path);
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile(); // lets go of the lock and the file

    std::uint64_t Size() const;
    // The last of the file's first `size` bytes; a line end when the file no longer has it.
    char LastByte(std::uint64_t size) const;
    // Writes the bytes at the end of the file and puts them on the disk: 0, or the system's error.
    std::uint32_t Append(std::string_view bytes);
    // Cuts the file back to `size` bytes and puts that on the disk, as far as the system lets it.
    void CutBackTo(std::uint64_t size);
    // Puts the name of a file that was just made on the disk too, where the system keeps it apart.
    void KeepName();
    // Raises rtl::Exception with the path and the system's text for the error.
    [[noreturn]] void Fail(std::uint32_t error) const;

  private:
    std::string path_;
    std::intptr_t handle_ = -1;
};
// Holds other programs' read-change-write of the file at `path` off while it lives, so that their
// changes and this program's are merged, never lost. Waits for a holder elsewhere to let go.
class FileLock {
  public:
    explicit FileLock(const std::string& path);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

  private:
    std::intptr_t handle_ = -1;
};

// Settings between runs (platform/settings.h)
std::string SettingsPath();
TSettings ReadSettings();
// Puts the settings file's new text in place, its folder made first where the front end keeps one
// of its own; raises rtl::Exception with the reason, the old file then as it was.
void WriteSettingsText(std::string_view text);
// The line end of the system's text files, for a settings file that has none of its own yet.
std::string_view SettingsLineEnd();
std::vector<std::string> CommandLineArguments(int argc, char** argv);
// The INI file as the program itself reads and writes it, for the front ends without a settings
// library (platform/settings.cpp): what can be read of it, and its new text written in place of
// the old, through a symbolic link to the file it names.
TSettings ReadIniFile(const std::string& path);
void WriteIniFile(const std::string& path, std::string_view text);

// Keys the whole desktop hands to the program (platform/global_key.h): false when another program
// holds the key or the window system lets none be had.
bool RegisterGlobalKey(TGlobalKey& key);
void UnregisterGlobalKey(TGlobalKey& key);

// Internet: the update probe and the site link (platform/internet.h)
std::optional<std::string> HttpStatus(const std::string& url, const std::string& userAgent,
                                      std::uint32_t timeoutMs);
void OpenUrl(TForm& owner, const std::string& url);

} // namespace platform::native

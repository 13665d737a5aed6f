// Drives the setup program and the program it installs, as a user and "Apps & features" would.
// --silent: a silent install and what it puts where, the program started from its Start-menu
// shortcut and with a file as "Open with" starts it, an install over the first that keeps the user's
// settings, and a silent uninstall that leaves nothing of the program but the user's data.
// --pages: the setup program's pages in Russian, the desktop shortcut chosen on them, the program
// started from the last page, and an uninstall through its page that is told to remove the user's
// data too.
// Usage: installer_driver --silent SETUP_EXE TOLVIK_EXE   (TOLVIK_EXE: the built program it carries)
//        installer_driver --pages SETUP_EXE
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include "drive.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace drive;

// Plays a user from outside: starts the setup program, then compares files, registry values,
// shortcuts and windows with what Places and the constants here lead it to expect. The readers
// return an empty result for what is absent, so a missing item becomes a failed check and the run
// goes on where it can. The stages build on one another, since state read before or after one
// stage is compared after a later one, and their order matters. They work on the current user's
// real folders and registry, and the shared failure count decides the exit code.
const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tolvik";
const std::wstring kClasses = L"Software\\Classes\\";
// Built from kClasses, which must stay above it: objects in one source file are initialised from
// top to bottom.
const std::wstring kApplicationKey = kClasses + L"Applications\\tolvik.exe";
const std::wstring kProgId = L"Tolvik.Dictionary";
const std::wstring kShortcut = L"Толвик.lnk";

// Asks for the folder's current place, which the user may have moved, not its default. The path
// has no backslash at its end, so callers add one.
std::wstring Folder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// Where the setup program puts things, and where the program keeps the user's data.
struct Places {
    // Members are initialised in the order they are declared, so folder must come before the three
    // paths made from it, and data before settings and reviews.
    std::wstring folder = Folder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\Tolvik";
    std::wstring exe = folder + L"\\tolvik.exe";
    std::wstring dictionary = folder + L"\\slovar.txt";
    std::wstring uninstaller = folder + L"\\uninstall.exe";
    std::wstring startMenu = Folder(CSIDL_PROGRAMS) + L"\\" + kShortcut;
    std::wstring desktop = Folder(CSIDL_DESKTOPDIRECTORY) + L"\\" + kShortcut;
    std::wstring data = Folder(CSIDL_APPDATA) + L"\\Tolvik";
    std::wstring settings = data + L"\\tolvik.ini";
    std::wstring reviews = data + L"\\reviews.tsv";
};

// True for folders as well as files; CheckRemoved relies on this for the program's folder.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A file that cannot be opened reads as empty, just like a file with nothing in it. Two missing
// files therefore compare equal, and a caller that needs real content must also ask that it is not
// empty.
std::string FileBytes(const std::wstring& path) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    // Keeps only what was really read; after a failed read that is nothing.
    bytes.resize(read);
    return bytes;
}

// ---- The registry

struct Key {
    // Stays null when the key cannot be opened; the functions below test it before they read a
    // value.
    HKEY handle = nullptr;
    Key(HKEY root, const std::wstring& path) { RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &handle); }
    ~Key() {
        if (handle) RegCloseKey(handle);
    }
    // A copy would close the same handle a second time.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};

bool KeyExists(HKEY root, const std::wstring& path) { return Key(root, path).handle != nullptr; }

// Asks only whether the name is there, whatever its type and data, for entries such as
// OpenWithProgids where the name itself carries the meaning.
bool ValueExists(HKEY root, const std::wstring& path, const std::wstring& name) {
    const Key key(root, path);
    return key.handle && RegQueryValueExW(key.handle, name.c_str(), nullptr, nullptr, nullptr, nullptr) == 0;
}

// An empty name reads the key's default value. A value of another type, REG_EXPAND_SZ included, or
// one too long for the buffer counts as absent.
std::optional<std::wstring> RegString(HKEY root, const std::wstring& path, const std::wstring& name) {
    const Key key(root, path);
    wchar_t text[1024] = {};
    // The registry may hand back a string without its terminating null. The call is offered 2048 -
    // 2 = 2046 bytes, so the last of the 1024 zeroed characters stays zero and ends the text.
    DWORD type = 0, size = sizeof text - sizeof(wchar_t);
    if (!key.handle ||
        RegQueryValueExW(key.handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            0 ||
        type != REG_SZ)
        return std::nullopt;
    return std::wstring(text);
}

std::optional<DWORD> RegDword(HKEY root, const std::wstring& path, const std::wstring& name) {
    const Key key(root, path);
    DWORD value = 0, type = 0, size = sizeof value;
    if (!key.handle ||
        RegQueryValueExW(key.handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            0 ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

void CheckString(HKEY root, const std::wstring& path, const std::wstring& name,
                 const std::wstring& expected) {
    // An optional without a value equals no string, so an absent value fails even where the
    // expected text is empty.
    const auto value = RegString(root, path, name);
    const std::string what = Utf8(path) + (name.empty() ? "" : " " + Utf8(name));
    Check(value == expected, what + ": " + (value ? "\"" + Utf8(*value) + "\"" : std::string("none")) +
                                 (value == expected ? "" : " expected \"" + Utf8(expected) + "\""));
}

// ---- Processes

struct Process {
    PROCESS_INFORMATION info{};
    bool started = false;
    // The command is taken by value because CreateProcessW may write into the buffer it is given.
    // With no separate program name passed, the program is the first word of the command, so a
    // path with spaces needs its quotes. An empty folder lets the new process start in this one's
    // current folder.
    explicit Process(std::wstring command, const std::wstring& folder = L"") {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 folder.empty() ? nullptr : folder.c_str(), &startup, &info);
        Check(started, "starts: " + Utf8(command));
    }
    // Ends a process that is still running, so that an early return or a timed-out wait does not
    // leave it behind for the next step. The wait of 0 ms only asks whether it has ended.
    ~Process() {
        if (!started) return;
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit code, or nothing if it did not end within `ms`.
    std::optional<DWORD> Wait(DWORD ms) {
        DWORD code = 0;
        if (!started || WaitForSingleObject(info.hProcess, ms) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(info.hProcess, &code))
            return std::nullopt;
        return code;
    }
};

// Allows two minutes. A setup still running then has no exit code, which differs from 0 and fails
// the check, and the destructor of `setup` ends it.
void RunSetup(const std::wstring& command, const std::string& what) {
    Process setup(command);
    const auto code = setup.Wait(120000);
    Check(code == 0u,
          what + ": ends with code " + (code ? std::to_string(*code) : std::string("- (still running)")));
}

// The caption alone could belong to another running copy, so the window must also be owned by this
// process. With no window found the owner stays 0 and the result is null.
HWND MainWindowOf(const Process& process) {
    const HWND main = FindWindowW(nullptr, kCaption);
    DWORD owner = 0;
    if (main) GetWindowThreadProcessId(main, &owner);
    return owner == process.info.dwProcessId && IsWindowVisible(main) ? main : nullptr;
}

// The program's main window appears; `then` runs on it, and closing it ends the program.
void WithMainWindow(Process& tolvik, const std::string& what, const std::function<void(HWND)>& then) {
    HWND main = nullptr;
    Check(WaitFor([&] { return (main = MainWindowOf(tolvik)) != nullptr; }, 30000),
          what + ": the main window \"" + Utf8(kCaption) + "\" appears");
    // Without a window `then` is not run; the caller's Process ends the program when it goes out
    // of scope.
    if (!main) return;
    then(main);
    PostMessageW(main, WM_CLOSE, 0, 0);
    Check(tolvik.Wait(15000) == 0u, what + ": closing the main window ends the program with code 0");
}

// GetTempPathW ends its path with a backslash, unlike Folder. Callers append a file name directly,
// and RunsFrom needs that backslash to stop its comparison at a folder boundary.
std::wstring TempFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

// Compares the start of the process's image path with `folder`, ignoring case. With "C:\Temp\" a
// program in C:\Temp\a matches and one in C:\Temp2 does not. A process that cannot be opened
// counts as running from elsewhere.
bool RunsFrom(DWORD processId, const std::wstring& folder) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return false;
    wchar_t path[MAX_PATH] = {};
    // Goes in as the buffer's capacity and comes back as the path's length without its null. The
    // test against folder.size() keeps the comparison within the path.
    DWORD size = MAX_PATH;
    const bool inside = QueryFullProcessImageNameW(process, 0, path, &size) && size > folder.size() &&
                        CompareStringOrdinal(path, static_cast<int>(folder.size()), folder.c_str(),
                                             static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
    CloseHandle(process);
    return inside;
}

// The uninstaller runs on from a copy of itself in the temporary folder after the one started has
// ended, and clears its own temporary files last.
bool UninstallerRuns() {
    // Any process whose image lies under the temporary folder counts, whatever its name. This
    // driver must therefore not be started from there, or the waits for the uninstaller to end
    // would run out.
    const std::wstring temp = TempFolder();
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is filled in first.
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry))
        found = RunsFrom(entry.th32ProcessID, temp);
    CloseHandle(snapshot);
    return found;
}

// ---- Shortcuts

struct Shortcut {
    std::wstring target, arguments, folder;
};

// Needs COM, which main initialises before either mode runs. The result stays empty unless the
// file loads, so a missing shortcut and an unreadable one look the same to callers.
std::optional<Shortcut> ReadShortcut(const std::wstring& path) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return std::nullopt;
    std::optional<Shortcut> result;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            wchar_t target[MAX_PATH] = {}, arguments[MAX_PATH] = {}, folder[MAX_PATH] = {};
            link->GetPath(target, MAX_PATH, nullptr, 0);
            link->GetArguments(arguments, MAX_PATH);
            link->GetWorkingDirectory(folder, MAX_PATH);
            result = Shortcut{target, arguments, folder};
        }
        // QueryInterface and CoCreateInstance each gave a reference of their own, so both
        // interfaces are released, whether or not the file loaded.
        file->Release();
    }
    link->Release();
    return result;
}

// Compares the letters without regard to case and nothing more: a short 8.3 name or a relative
// path does not match the full path of the same file.
bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// ---- What an install leaves

// .txt's own default program, which the install must leave alone.
std::optional<std::wstring> TextFileDefault() { return RegString(HKEY_CLASSES_ROOT, L".txt", L""); }

void CheckFiles(const Places& at, const std::wstring& program) {
    for (const auto& path : {at.exe, at.dictionary, at.uninstaller})
        Check(Exists(path), "installed: " + Utf8(path));
    const std::string built = FileBytes(program);
    // Compared byte for byte. The test for emptiness is needed because FileBytes would give two
    // equal empty strings if both files were missing.
    Check(!built.empty() && FileBytes(at.exe) == built, "the installed tolvik.exe is the built one");
    Check(!Exists(at.folder + L"\\tolvik.ini"),
          "no tolvik.ini beside the installed program, which would make it a portable copy");
    Check(Exists(at.startMenu), "the Start-menu shortcut: " + Utf8(at.startMenu));
    // Holds only if the account had no such shortcut before the run.
    Check(!Exists(at.desktop), "no desktop shortcut, which is off unless chosen");
}

void CheckUninstallEntry(const Places& at) {
    CheckString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName", L"Толвик");
    CheckString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion", TOLVIK_VERSION_W);
    CheckString(HKEY_CURRENT_USER, kUninstallKey, L"Publisher", L"Tolvik");
    CheckString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayIcon", at.exe + L",0");
    CheckString(HKEY_CURRENT_USER, kUninstallKey, L"InstallLocation", at.folder);
    // The path is quoted because a user's folder may contain spaces, which would otherwise split
    // the command.
    CheckString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString", L"\"" + at.uninstaller + L"\"");
    CheckString(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString", L"\"" + at.uninstaller + L"\" /S");
    // In KiB, the program and the dictionary each rounded up.
    const auto size = RegDword(HKEY_CURRENT_USER, kUninstallKey, L"EstimatedSize");
    const std::size_t files = FileBytes(at.exe).size() + FileBytes(at.dictionary).size();
    // Rounding two files up separately gives at most 2 more than rounding their sum down. Two
    // files of 1025 bytes take 2 + 2 = 4 KiB, while 2050 / 1024 is 2, so 2 to 4 is accepted.
    Check(size && *size >= files / 1024 && *size <= files / 1024 + 2,
          "EstimatedSize: " + (size ? std::to_string(*size) : std::string("none")) + " KiB for " +
              std::to_string(files) + " bytes");
}

// Both the program and %1 are quoted in the expected command, so a dictionary path with spaces
// still arrives as one argument.
void CheckOpenWith(const Places& at, const std::optional<std::wstring>& textDefault) {
    const std::wstring command = L"\"" + at.exe + L"\" \"%1\"";
    CheckString(HKEY_CURRENT_USER, kApplicationKey + L"\\shell\\open\\command", L"", command);
    CheckString(HKEY_CURRENT_USER, kApplicationKey, L"FriendlyAppName", L"Толвик");
    Check(ValueExists(HKEY_CURRENT_USER, kApplicationKey + L"\\SupportedTypes", L".txt"),
          "the application lists .txt among its types");
    CheckString(HKEY_CURRENT_USER, kClasses + kProgId + L"\\shell\\open\\command", L"", command);
    Check(ValueExists(HKEY_CURRENT_USER, kClasses + L".txt\\OpenWithProgids", kProgId),
          ".txt's OpenWithProgids names " + Utf8(kProgId));
    Check(KeyExists(HKEY_CURRENT_USER, kClasses + L".txt\\OpenWithList\\tolvik.exe"),
          ".txt's OpenWithList names tolvik.exe");
    Check(TextFileDefault() == textDefault,
          "text files keep their default program: " + Utf8(TextFileDefault().value_or(L"none")));
    // HKEY_CLASSES_ROOT merges the user's classes with the machine's, so it does not tell where a
    // default comes from. This looks at the user's part alone, where the account must have had no
    // default before the install.
    Check(!RegString(HKEY_CURRENT_USER, kClasses + L".txt", L""), "no default for .txt under HKCU");
}

// Runs after the first install and again after the second, so it may only ask for what both must
// leave. `textDefault` has to be read before the first of them.
void CheckInstalled(const Places& at, const std::wstring& program,
                    const std::optional<std::wstring>& textDefault) {
    CheckFiles(at, program);
    CheckUninstallEntry(at);
    CheckOpenWith(at, textDefault);
}

// The user's .txt key may be older than the install. It must then survive, and otherwise be gone,
// so its presence is compared with `hadUserTextKey`. The folder's own absence shows that no other
// file was left in it.
void CheckRemoved(const Places& at, bool hadUserTextKey, const std::optional<std::wstring>& textDefault) {
    for (const auto& path : {at.exe, at.dictionary, at.uninstaller, at.folder, at.startMenu, at.desktop})
        Check(!Exists(path), "removed: " + Utf8(path));
    for (const auto& key :
         {kUninstallKey, kApplicationKey, kClasses + kProgId, kClasses + L".txt\\OpenWithList"})
        Check(!KeyExists(HKEY_CURRENT_USER, key), "removed: HKCU\\" + Utf8(key));
    Check(KeyExists(HKEY_CURRENT_USER, kClasses + L".txt") == hadUserTextKey,
          "HKCU's .txt key is as it was before the install");
    Check(TextFileDefault() == textDefault, "text files keep their default program");
}

// ---- The steps

// The shortcut's target, started as the Start menu starts it.
void StartFromShortcut(const Places& at) {
    const auto shortcut = ReadShortcut(at.startMenu);
    Check(shortcut.has_value(), "the Start-menu shortcut reads");
    if (!shortcut) return;
    Check(SamePath(shortcut->target, at.exe), "the shortcut starts " + Utf8(shortcut->target));
    // Target, arguments and working folder all come from the shortcut, so a wrong one among them
    // shows here as it would for the user.
    Process tolvik(L"\"" + shortcut->target + L"\" " + shortcut->arguments, shortcut->folder);
    WithMainWindow(tolvik, "started from the shortcut", [](HWND) {});
}

// Matches by the start of the text, as the number changes. The spelling is the one the label takes
// once a dictionary is loaded; before that it is written differently, so null is a normal answer
// while a file loads.
HWND CountLabel(HWND main) {
    for (HWND child : Children(main))
        if (TextOf(child).rfind(L"кооличество слов в словаре", 0) == 0) return child;
    return nullptr;
}

// The file opened with the command that "Open with" runs for it.
void OpenWith(const Places& at, const std::wstring& file, int lines) {
    // Taken from the registry, not built here, so the very command that was registered is tried. A
    // missing command becomes empty, has no placeholder and fails the next check.
    std::wstring command =
        RegString(HKEY_CURRENT_USER, kApplicationKey + L"\\shell\\open\\command", L"").value_or(L"");
    const auto placeholder = command.find(L"%1");
    Check(placeholder != std::wstring::npos, "the \"Open with\" command takes the file: " + Utf8(command));
    if (placeholder == std::wstring::npos) return;
    // Replaces only the two characters %1; the quotes around them stay and enclose the path.
    command.replace(placeholder, 2, file);
    Process tolvik(command);
    const std::wstring counted = L"кооличество слов в словаре " + std::to_wstring(lines);
    WithMainWindow(tolvik, "opened with a file", [&](HWND main) {
        // The window can appear before the file is read, so the label is looked up afresh on each
        // try.
        const bool loaded = WaitFor([&] { return TextOf(CountLabel(main)) == counted; });
        Check(loaded, "the file is loaded: \"" + Utf8(TextOf(CountLabel(main))) + "\"");
    });
    Check(!Exists(at.folder + L"\\tolvik.ini"),
          "the installed program keeps its settings in the user's data");
}

int Silent(const std::wstring& setup, const std::wstring& program) {
    const Places at;
    // This and hadUserTextKey record the state before the install, so they must be read before
    // RunSetup.
    const auto textDefault = TextFileDefault();
    const bool hadUserTextKey = KeyExists(HKEY_CURRENT_USER, kClasses + L".txt");
    const std::wstring silent = L"\"" + setup + L"\" /S";

    std::printf("== A silent install\n");
    RunSetup(silent, "the silent install");
    CheckInstalled(at, program, textDefault);

    std::printf("== The installed program\n");
    StartFromShortcut(at);
    const std::wstring dictionary = TempFolder() + L"мой словарь.txt"; // a path to quote, in Russian
    WriteFileBytes(dictionary, Cp1251(L"кот = cat\r\nпёс = dog\r\nёж = hedgehog\r\n"));
    OpenWith(at, dictionary, 3);
    // Read after OpenWith has waited for the program to end. The search for the dictionary's path
    // also proves that the text is not empty, so the later comparisons with it are about real
    // settings.
    const std::string settings = FileBytes(at.settings);
    Check(settings.find(Utf8(dictionary)) != std::string::npos,
          "the program saved its settings in " + Utf8(at.settings));
    const std::string reviews = "2025-01-01T00:00:00Z\tкот\t3\n"; // stands for the review log
    WriteFileBytes(at.reviews, reviews);

    std::printf("== An install over the first\n");
    // Kept before both files are overwritten with "damaged". An install that skipped files already
    // present would leave that word in them and fail the check below.
    const std::string exe = FileBytes(at.exe), sample = FileBytes(at.dictionary);
    WriteFileBytes(at.exe, "damaged");
    WriteFileBytes(at.dictionary, "damaged");
    RunSetup(silent, "the install over the first");
    Check(FileBytes(at.exe) == exe && FileBytes(at.dictionary) == sample, "the program's files are replaced");
    Check(FileBytes(at.settings) == settings, "the user's tolvik.ini is kept");
    Check(FileBytes(at.reviews) == reviews, "the user's review log is kept");
    CheckInstalled(at, program, textDefault);

    std::printf("== A silent uninstall, as \"Apps & features\" runs it\n");
    // The command comes from the registry entry the install wrote, as "Apps & features" would take
    // it.
    const auto quiet = RegString(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString");
    RunSetup(quiet.value_or(L"uninstall.exe"), "the silent uninstall");
    // RunSetup waits only for the process it started, while the removal goes on in the temporary
    // copy. Checking before that copy ends could find files it has yet to delete.
    Check(WaitFor([&] { return !UninstallerRuns(); }, 60000), "the uninstall finishes");
    CheckRemoved(at, hadUserTextKey, textDefault);
    // Both texts were read or written before the second install, so this shows that they came
    // through that install and the uninstall unchanged.
    Check(FileBytes(at.settings) == settings && FileBytes(at.reviews) == reviews,
          "the user's settings and review log stay");

    DeleteFileW(dictionary.c_str());
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

// ---- The pages

struct CaptionSearch {
    std::wstring caption;
    HWND found = nullptr;
};

// Returning TRUE goes on to the next window. FALSE stops the search, which also makes EnumWindows
// return 0; WizardWindow takes that as "found".
BOOL CALLBACK MatchCaption(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<CaptionSearch*>(param);
    if (!IsWindowVisible(window) || TextOf(window).rfind(search.caption, 0) != 0) return TRUE;
    search.found = window;
    return FALSE;
}

// The setup program's or the uninstaller's window, by the start of its caption (the pages add to it).
HWND WizardWindow(const std::wstring& caption) {
    // Sets only the caption; `found` stays null until MatchCaption stores a window, and is what
    // the caller gets if the time runs out.
    CaptionSearch search{caption};
    const bool shown =
        WaitFor([&] { return !EnumWindows(MatchCaption, reinterpret_cast<LPARAM>(&search)); }, 30000);
    Check(shown, "the window \"" + Utf8(caption) + "\" appears");
    return search.found;
}

// Passes over hidden controls, so one that belongs to a page not on show is not taken for the
// current page's.
HWND ChildOfClass(HWND parent, const std::wstring& name) {
    for (HWND child : Children(parent))
        if (ClassOf(child) == name && IsWindowVisible(child)) return child;
    return nullptr;
}

// Presses the button that leads on once it reads `label` ("&Далее >", "&Установить", ...).
void PressOn(HWND window, const std::wstring& label) {
    // The same button, with the id IDOK, serves page after page and only its label changes.
    // Waiting for the label is thus what keeps the driver in step with the pages, and the long
    // limit leaves time for files to be copied.
    const HWND button = GetDlgItem(window, IDOK);
    const bool ready = WaitFor([&] { return TextOf(button) == label && IsWindowEnabled(button); }, 60000);
    Check(ready, "the button \"" + Utf8(label) + "\": \"" + Utf8(TextOf(button)) + "\"");
    // Posted, so it returns before the page has changed; the next step has to wait for something
    // on the new page.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// A components page's line: its text (read through the other process's memory, where the tree
// control writes it) and its tick, the number of NSIS's state image.
constexpr LRESULT kUnticked = 1, kTicked = 2;

struct Component {
    // A handle that means something only to the tree control it came from; it is passed back in
    // messages and not followed here.
    HTREEITEM item;
    std::wstring text;
    LRESULT tick;
};

// Windows does not carry the structure behind TVM_GETITEMW across processes, so the pointer must
// be valid in the tree's own process. The request is copied into memory allocated there, filled by
// the control and copied back. Both programs need the same pointer size, as the layout of TVITEMW
// depends on it. If a step fails, the text stays empty.
std::wstring ItemText(HWND tree, HTREEITEM item) {
    DWORD owner = 0;
    GetWindowThreadProcessId(tree, &owner);
    const HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, owner);
    if (!process) return L"";
    // Structure and text share one block, so one allocation and one copy each way are enough.
    struct Request {
        TVITEMW item;
        wchar_t text[256];
    } request{};
    auto* remote =
        static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof request, MEM_COMMIT, PAGE_READWRITE));
    request.item.mask = TVIF_TEXT;
    request.item.hItem = item;
    // Must be the text's address in the other process, hence the remote block plus the member's
    // offset and not request.text.
    request.item.pszText = reinterpret_cast<wchar_t*>(remote + offsetof(Request, text));
    // One less than the 256 characters of the buffer, so the last one stays zero.
    request.item.cchTextMax = 255;
    if (remote && WriteProcessMemory(process, remote, &request, sizeof request, nullptr) &&
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote)))
        ReadProcessMemory(process, remote, &request, sizeof request, nullptr);
    // MEM_RELEASE demands a size of 0 and frees the whole block.
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return request.text;
}

// Walks the top level only, from the root item to its next siblings. The tick is the state image's
// number, held in bits 12 to 15 of the state: 0x2000 shifted right by 12 is 2, which is kTicked.
std::vector<Component> Components(HWND tree) {
    std::vector<Component> list;
    for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
         item = reinterpret_cast<HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
        list.push_back(
            {item, ItemText(tree, item),
             SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK) >>
                 12});
    return list;
}

// The components page: the first line is the program, which cannot be left out, and the second
// the choice, which starts unticked; the user ticks it with the keyboard, as the page allows.
void TickChoice(HWND window, const std::wstring& choice) {
    HWND tree = nullptr;
    Check(WaitFor([&] { return (tree = ChildOfClass(window, L"SysTreeView32")) != nullptr; }),
          "the components page shows its list");
    if (!tree) return;
    const auto before = Components(tree);
    std::string seen;
    for (const auto& line : before)
        seen += " \"" + Utf8(line.text) + "\" (" + std::to_string(line.tick) + ")";
    // The program's line is only required not to be kUnticked, because a component that cannot be
    // left out may show a tick image other than kTicked.
    Check(before.size() == 2 && before[0].text == L"Толвик" && before[0].tick != kUnticked &&
              before[1].text == choice && before[1].tick == kUnticked,
          "the list holds the program, ticked for good, and \"" + Utf8(choice) + "\" unticked:" + seen);
    // The lines below use the second entry, which exists only if the list has the expected length.
    if (before.size() != 2) return;
    // The space key acts on the selected line, so the choice must be selected first.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(before[1].item));
    PostMessageW(tree, WM_KEYDOWN, VK_SPACE, 1);
    // A key release as Windows reports it: a repeat count of 1, with bits 30 and 31 set for a key
    // that was down and is now let go.
    PostMessageW(tree, WM_KEYUP, VK_SPACE, 0xC0000001);
    Check(WaitFor([&] { return Components(tree)[1].tick == kTicked; }), "a space ticks the choice");
}

int Pages(const std::wstring& setup) {
    const Places at;
    std::printf("== An install through the pages, with the desktop shortcut chosen\n");
    Process installer(L"\"" + setup + L"\"");
    const HWND window = WizardWindow(L"Установка Толвик");
    // Returning here destroys `installer`, which ends the setup program if it is still running.
    if (!window) return 1;
    TickChoice(window, L"Ярлык на рабочем столе");
    PressOn(window, L"&Далее >");
    // Waits for the folder page itself, so that the next press is not made on the page before it.
    Check(WaitFor([&] { return VisibleChildWithText(window, at.folder) != nullptr; }),
          "the folder page offers " + Utf8(at.folder));
    PressOn(window, L"&Установить");
    HWND run = nullptr;
    Check(
        WaitFor([&] { return (run = VisibleChildWithText(window, L"&Запустить Толвик")) != nullptr; }, 60000),
        "the last page offers \"Запустить Толвик\"");
    Check(run && SendMessageW(run, BM_GETCHECK, 0, 0) == BST_CHECKED, "\"Запустить Толвик\" is ticked");
    PressOn(window, L"&Готово");
    Check(installer.Wait(30000) == 0u, "the setup program ends with code 0");
    HWND main = nullptr;
    // The setup program starts this one, so its process id is not known here and MainWindowOf
    // cannot be used; the caption has to do.
    Check(WaitFor([&] { return (main = FindWindowW(nullptr, kCaption)) != nullptr; }, 30000),
          "\"Готово\" starts the program");
    if (main) PostMessageW(main, WM_CLOSE, 0, 0);
    // The window must be gone before the uninstall begins, as Windows does not delete the file of
    // a running program.
    Check(WaitFor([&] { return !IsWindow(main); }), "the program closes");
    const auto desktop = ReadShortcut(at.desktop);
    Check(desktop && SamePath(desktop->target, at.exe),
          "the desktop shortcut starts " + Utf8(desktop ? desktop->target : L"(no shortcut)"));
    Check(Exists(at.settings), "the program keeps the user's settings in " + Utf8(at.settings));

    std::printf("== An uninstall through its page, with the user's data\n");
    Process uninstaller(
        RegString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").value_or(L"uninstall.exe"));
    // It goes on from a copy of itself in the temporary folder.
    const HWND remover = WizardWindow(L"Удаление Толвик");
    if (!remover) return 1;
    TickChoice(remover, L"удалить также мои настройки и историю повторений");
    PressOn(remover, L"Уд&алить");
    // The label changes to this one when the removal is done, so PressOn waits for that as well.
    PressOn(remover, L"&Закрыть");
    // The window can vanish before the temporary copy has ended, so both are awaited before the
    // files are looked for.
    Check(WaitFor([&] { return !IsWindow(remover) && !UninstallerRuns(); }), "the uninstaller ends");
    // Here at.data must be gone too, unlike in Silent, because the choice to remove the user's
    // data was ticked. The program's files need no lines of their own, since they lie in
    // at.folder.
    for (const auto& path : {at.folder, at.startMenu, at.desktop, at.data})
        Check(!Exists(path), "removed: " + Utf8(path));
    Check(!KeyExists(HKEY_CURRENT_USER, kUninstallKey), "removed: the \"Apps & features\" entry");
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main() {
    int count = 0;
    // Takes the arguments as wide text, so that paths in Russian arrive whole whatever the
    // system's code page.
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring mode = count > 1 ? arguments[1] : L"";
    // Stays 2 when the arguments fit neither mode; Silent and Pages return 0 or 1.
    int result = 2;
    // ReadShortcut creates a COM object, so this must come before either mode.
    CoInitialize(nullptr);
    // The count includes the program's own name: name, mode, setup and built program make 4.
    if (mode == L"--silent" && count == 4)
        result = Silent(arguments[2], arguments[3]);
    else if (mode == L"--pages" && count == 3)
        result = Pages(arguments[2]);
    else
        std::fprintf(stderr, "usage: installer_driver --silent SETUP_EXE TOLVIK_EXE | --pages SETUP_EXE\n");
    CoUninitialize();
    // Frees the array and its strings, which are one block. Both modes have returned by now, and
    // they were given std::wstring copies.
    LocalFree(arguments);
    return result;
}

// Drives mode one of the real tolvik.exe from outside: another program's window lies beneath and
// holds the keyboard; the floating word must float over it borderless and on top, see-through but
// for its text, at the place and size its formulas give, and leave the keyboard where it was.
#include <windows.h>

#include "drive.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace drive;

const std::wstring kLines[] = {L"кот = cat", L"дом = house", L"вода = water"};
constexpr COLORREF kKey = RGB(255, 128, 128);

// ---- The window beneath: a checkerboard across the screen, so that the see-through shows.

LRESULT CALLBACK BoardProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const HBRUSH dark = CreateSolidBrush(RGB(90, 90, 90)), light = CreateSolidBrush(RGB(200, 200, 200));
    for (int y = 0; y < client.bottom; y += 16)
        for (int x = 0; x < client.right; x += 16) {
            const RECT cell{x, y, x + 16, y + 16};
            FillRect(dc, &cell, ((x + y) / 16) % 2 ? dark : light);
        }
    DeleteObject(dark);
    DeleteObject(light);
    EndPaint(window, &paint);
    return 0;
}

HWND MakeBoard() {
    WNDCLASSW board{};
    board.lpfnWndProc = BoardProc;
    board.hInstance = GetModuleHandleW(nullptr);
    board.lpszClassName = L"Board";
    RegisterClassW(&board);
    const HWND window = CreateWindowExW(0, L"Board", L"behind", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(window);
    return window;
}

SIZE SizeFor(const std::wstring& line, int points = 28) {
    const int boxWidth = static_cast<int>(line.size()) * points + 40, boxHeight = (23 * points + 5) / 10;
    return {(10 * boxWidth + 8) / 17, (10 * boxHeight + 6) / 13};
}

void CheckWord(HWND main, DWORD processId, HWND board, bool hold) {
    const HWND start = Await([&] { return ChildWithText(main, L"старт"); }, "the button \"старт\"");
    const HWND stop = Await([&] { return ChildWithText(main, L"стоп"); }, "the button \"стоп\"");
    const HWND pause = Await([&] { return ChildWithText(main, L"1000"); }, "the pause field at 1000");
    Check(start && stop && pause, "mode one's start, stop and pause are found");
    if (!start || !stop || !pause) return;
    SendMessageW(pause, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"700"));
    PostMessageW(start, BM_CLICK, 0, 0);

    // The line is read in the same look that finds the window: the next tick may come soon after.
    HWND word = nullptr;
    std::wstring first;
    Check(WaitFor([&] {
              word = OtherWindow(processId, main);
              return word && !(first = WordOf(word)).empty();
          }),
          "the floating word appears");
    if (!word) return;
    Check(first == kLines[0], "the first tick shows line 0: " + Utf8(first));

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(word, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(word, GWL_EXSTYLE));
    Check((style & WS_POPUP) && !(style & WS_CAPTION) && !(style & WS_THICKFRAME),
          "it has no border or title bar");
    Check(exStyle & WS_EX_TOPMOST, "it stays on top");
    Check(exStyle & WS_EX_NOACTIVATE, "it takes no activation");
    Check((exStyle & WS_EX_APPWINDOW) && GetWindow(word, GW_OWNER) == nullptr,
          "it is a window of its own, owned by no other, with its own task-bar entry");
    COLORREF key = 0;
    DWORD flags = 0;
    Check((exStyle & WS_EX_LAYERED) && GetLayeredWindowAttributes(word, &key, nullptr, &flags) &&
              (flags & LWA_COLORKEY) && key == kKey,
          "it is layered with the colour key 8421631");

    // The place and size of the first line; later lines keep the place and take their own size.
    RECT rect{};
    std::wstring shown;
    const SIZE size = SizeFor(kLines[0]);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
              top = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    CheckSoon(
        [&] {
            shown = WordOf(word);
            GetWindowRect(word, &rect);
            return shown == kLines[0] && rect.right - rect.left == size.cx &&
                   rect.bottom - rect.top == size.cy;
        },
        "its size follows its line at 28 points: " + std::to_string(size.cx) + " x " +
            std::to_string(size.cy),
        [&] {
            return std::to_string(rect.right - rect.left) + " x " + std::to_string(rect.bottom - rect.top) +
                   " showing \"" + Utf8(shown) + "\"";
        });
    Check(rect.left == left && rect.top == top,
          "the first showing centres it: " + std::to_string(rect.left) + "," + std::to_string(rect.top));

    // What the user sees is taken by the X server's own screenshot: the script waits for the
    // marker, photographs the screen and checks it while the word stays up over the other window.
    if (hold) {
        const std::wstring marker = ExeFolder() + L"screenshots\\floating_word.ready";
        CreateDirectoryW((ExeFolder() + L"screenshots").c_str(), nullptr);
        RECT now{};
        GetWindowRect(word, &now);
        WriteFileBytes(marker, std::to_string(now.left) + " " + std::to_string(now.top) + " " +
                                   std::to_string(now.right - now.left) + " " +
                                   std::to_string(now.bottom - now.top));
        WaitFor([&] { return GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES; }, 30000);
    }

    // The window beneath takes the keyboard; the ticks go on and leave it there.
    SetForegroundWindow(board);
    CheckSoon([&] { return GetForegroundWindow() == board; }, "the other window has the keyboard",
              [&] {
                  const HWND front = GetForegroundWindow();
                  return front ? Utf8(ClassOf(front)) + " \"" + Utf8(TextOf(front)) + "\""
                               : std::string("none");
              });
    // Only the lines count: a look that got no answer reads as an empty text.
    std::map<std::wstring, int> seen;
    WaitFor([&] {
        const std::wstring line = WordOf(word);
        if (std::find(std::begin(kLines), std::end(kLines), line) != std::end(kLines)) ++seen[line];
        return seen.size() >= 3;
    });
    std::string lines;
    for (const auto& [line, looks] : seen)
        lines += (lines.empty() ? "" : ", ") + Utf8(line);
    Check(seen.size() == 3,
          "the lines come one a tick: " + std::to_string(seen.size()) + " seen (" + lines + ")");
    Check(GetForegroundWindow() == board, "the window that had the keyboard still has it after the ticks");

    // The counter beside "слово номер" names the line on show.
    const HWND heading =
        Await([&] { return ChildWithText(main, L"слово номер"); }, "the heading \"слово номер\"");
    HWND counter = nullptr;
    if (heading)
        for (HWND child = GetWindow(heading, GW_HWNDFIRST); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT a{}, b{};
            GetWindowRect(heading, &a);
            GetWindowRect(child, &b);
            if (child != heading && b.top == a.top && b.left > a.left) counter = child;
        }
    Check(counter && WaitFor([&] {
              const std::wstring line = WordOf(word), number = TextOf(counter);
              for (int i = 0; i < 3; ++i)
                  if (line == kLines[i]) return number == std::to_wstring(i);
              return false;
          }),
          "the main window's counter follows the floating word");

    PostMessageW(stop, BM_CLICK, 0, 0);
    Check(WaitFor([&] { return !IsWindowVisible(word); }), "\"стоп\" hides the floating word");
}

// OK in the font dialog without a change keeps the font as it was: the layout's face, which this
// machine may show with a substitute, is not swapped for it, so nothing changed is saved.
void CheckFontDialogOk(HWND main, DWORD processId) {
    PostMessageW(Await([&] { return ChildWithText(main, L"шрифт цвет"); }, "the button \"шрифт цвет\""),
                 BM_CLICK, 0, 0);
    HWND dialog = nullptr;
    Check(WaitFor([&] { return (dialog = FindDialog(processId)) != nullptr && IsWindowVisible(dialog); }),
          "the font dialog opens");
    if (!dialog) return;
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    Check(WaitFor([&] { return !IsWindow(dialog); }), "OK closes it");
    // A changed font would be saved two seconds later.
    WaitFor([] { return false; }, 3500);
    const std::string saved = ReadFileBytes(SavedStatePath());
    const auto name = saved.find("FontName=");
    const std::string face =
        name == std::string::npos ? "" : saved.substr(name + 9, saved.find_first_of("\r\n", name) - name - 9);
    Check(face.empty() || face == "Times New Roman",
          "OK without a change keeps the face: " + (face.empty() ? std::string("nothing saved") : face));
}

// A line of capitals wider than the box its length makes: the window grows to the text, and the
// letters' red pixels reach as far as the text measures in the word's font.
void CheckLongLine(HWND main, DWORD processId, const HWND count, const std::wstring& dictionary) {
    const std::wstring line = L"ЖЁЛТЫЙ ШМЕЛЬ = YELLOW BUMBLEBEE";
    WriteFileBytes(dictionary, Cp1251(line + L"\r\n"));
    PostMessageW(
        Await([&] { return ChildWithText(main, L"Выбрать словарь"); }, "the button \"Выбрать словарь\""),
        BM_CLICK, 0, 0);
    ChooseInDialog(processId, dictionary);
    CheckSoon([&] { return TextOf(count) == L"кооличество слов в словаре 1"; }, "the long line is loaded",
              [&] { return "the count label shows \"" + Utf8(TextOf(count)) + "\""; });
    PostMessageW(Await([&] { return ChildWithText(main, L"старт"); }, "the button \"старт\""), BM_CLICK, 0,
                 0);
    HWND word = nullptr;
    Check(WaitFor([&] { return (word = OtherWindow(processId, main)) != nullptr && WordOf(word) == line; }),
          "the long line floats");
    if (!word) return;
    // The window stands where the first, shorter line was centred; the user moves it left until
    // the long line is on the screen: from the centre, nine steps of 50 pixels.
    const HWND left = Await([&] { return ChildWithText(main, L"в лево"); }, "the button \"в лево\"");
    for (int i = 0; i < 9 && left; ++i)
        SendMessageW(left, BM_CLICK, 0, 0);

    const SIZE text = ScreenTextSize(WordFont(37), line); // 28 points at 96 pixels per inch

    RECT box{};
    int right = -1;
    CheckSoon(
        [&] {
            // As the screen shows it, where the layered window's picture is put together: taken in
            // one piece, as a look pixel by pixel takes long enough on a busy machine to use up the wait.
            GetClientRect(word, &box);
            POINT origin{0, 0};
            ClientToScreen(word, &origin);
            RECT part{origin.x, origin.y, origin.x + box.right, origin.y + box.bottom};
            const RECT screen = WholeScreen();
            IntersectRect(&part, &part, &screen);
            const std::vector<COLORREF> pixels = ScreenPixels(part);
            const int width = part.right - part.left;
            right = -1;
            for (std::size_t i = 0; width > 0 && i < pixels.size(); ++i)
                if (pixels[i] == RGB(255, 0, 0))
                    right = std::max<int>(right, part.left - origin.x +
                                                     static_cast<int>(i % static_cast<std::size_t>(width)));
            // The formula's box is (31 x 28 + 40) / 1.7 = 534 across.
            return box.right >= std::max(534L, 4 + text.cx) && right >= 4 + text.cx - 4 && right < box.right;
        },
        "the whole line shows: red up to " + std::to_string(4 + text.cx) + " in a box that holds it",
        [&] {
            return "red up to " + std::to_string(right) + " in a box " + std::to_string(box.right) +
                   " across";
        });
    PostMessageW(Await([&] { return ChildWithText(main, L"стоп"); }, "the button \"стоп\""), BM_CLICK, 0, 0);
    Check(WaitFor([&] { return !IsWindowVisible(word); }), "\"стоп\" hides it");
}

int Drive(bool hold) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dictionary = std::wstring(temp) + L"tolvik-mode-one.txt";
    WriteFileBytes(dictionary, Cp1251(kLines[0] + L"\r\n" + kLines[1] + L"\r\n" + kLines[2] + L"\r\n"));
    const HWND board = MakeBoard();

    ForgetSavedState();
    const Run run = StartTolvik();
    if (!run.process.hProcess) return 1;
    const PROCESS_INFORMATION& process = run.process;
    const HWND main = run.main;
    if (main) {
        // Looked for until found: a program just started on a busy machine may not answer at once.
        const HWND count =
            Await([&] { return ChildWithText(main, L"количество слов в словаре 0"); }, "the count label");
        PostMessageW(
            Await([&] { return ChildWithText(main, L"Выбрать словарь"); }, "the button \"Выбрать словарь\""),
            BM_CLICK, 0, 0);
        ChooseInDialog(process.dwProcessId, dictionary);
        CheckSoon([&] { return TextOf(count) == L"кооличество слов в словаре 3"; },
                  "the dictionary is loaded",
                  [&] { return "the count label shows \"" + Utf8(TextOf(count)) + "\""; });
        CheckWord(main, process.dwProcessId, board, hold);
        if (!hold) {
            CheckFontDialogOk(main, process.dwProcessId);
            CheckLongLine(main, process.dwProcessId, count, dictionary);
        }
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    const bool ended = WaitForSingleObject(process.hProcess, 15000) == WAIT_OBJECT_0;
    Check(ended, "closing the main window ends the program, the floating word with it");
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    DestroyWindow(board);
    DeleteFileW(dictionary.c_str());
    ForgetSavedState();
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

} // namespace

// --hold: keeps the word up for a screenshot of the screen, until the marker file is gone.
int main(int argc, char** argv) { return Drive(argc > 1 && std::string(argv[1]) == "--hold"); }

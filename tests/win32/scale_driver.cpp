// Drives the real tolvik.exe on a screen of the DPI given (the Wine prefix's LogPixels, set by
// scale_test.sh): the main window at 577 x 209 times DPI/96, the floating word whole in a box and a
// font of the same scale and moved by 50 pixels times the scale, the board maximised and drawn.
// Saves each of them, as the screen shows it, in screenshots\scale-DPI-*.bmp.
#include <windows.h>

#include <commctrl.h>

#include "drive.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace drive;

// The line the program cut at 144 DPI while it sized the box for 96 and the font for the screen.
const std::wstring kLine = L"дочь = daughter";

// A layout number (96-DPI pixels) on the screen of `dpi`, rounded once, halves away from zero.
int Scaled(int layout, int dpi) { return MulDiv(layout, dpi, 96); }

std::string Size(LONG width, LONG height) { return std::to_string(width) + " x " + std::to_string(height); }

// The line's width and height in the word's font, 28 points on the screen of `dpi`.
SIZE TextSize(int dpi) {
    // 28 points at 96 pixels per inch, 37 pixels, times the scale
    return ScreenTextSize(WordFont(Scaled(37, dpi)), kLine);
}

void CheckMainWindow(HWND main, int dpi) {
    RECT client{};
    const LONG width = Scaled(577, dpi), height = Scaled(209, dpi);
    CheckSoon(
        [&] { return GetClientRect(main, &client) && client.right == width && client.bottom == height; },
        "the main window's client area is 577 x 209 times " + std::to_string(dpi) +
            "/96: " + Size(width, height),
        [&] { return Size(client.right, client.bottom); });
}

// The floating word: its box at least the formula's at 28 points times the scale (it grows to a
// text that needs more), its label inside it, its red letters across the width the line measures,
// and a step of 50 pixels times the scale.
void CheckWord(HWND main, DWORD processId, int dpi, const std::wstring& shots) {
    PostMessageW(ChildWithText(main, L"старт"), BM_CLICK, 0, 0);
    HWND word = nullptr;
    Check(WaitFor([&] { return (word = OtherWindow(processId, main)) != nullptr; }),
          "the floating word appears");
    if (!word) return;
    // (15 x 28 + 40) / 1.7 = 271 across and 64 / 1.3 = 49 down, at 96 DPI.
    const LONG width = Scaled(271, dpi), height = Scaled(49, dpi);
    RECT client{};
    CheckSoon(
        [&] { return GetClientRect(word, &client) && client.right >= width && client.bottom >= height; },
        "the word's box is at least 271 x 49 times the scale: " + Size(width, height),
        [&] { return Size(client.right, client.bottom); });

    const SIZE text = TextSize(dpi);
    const std::vector<HWND> labels = Children(word);
    RECT label{};
    if (!labels.empty()) {
        GetWindowRect(labels.front(), &label);
        MapWindowPoints(nullptr, word, reinterpret_cast<POINT*>(&label), 2);
    }
    Check(!labels.empty() && label.right - label.left >= text.cx && label.bottom - label.top >= text.cy &&
              label.right <= client.right && label.bottom <= client.bottom,
          "the line's label holds the text measured in the word's font (" + Size(text.cx, text.cy) +
              ") and lies inside the box: " + Size(label.right, label.bottom) + " of " +
              Size(client.right, client.bottom));

    RECT onScreen{};
    int left = 0, right = -1;
    CheckSoon(
        [&] {
            GetWindowRect(word, &onScreen);
            const std::vector<COLORREF> pixels = ScreenPixels(onScreen);
            const int across = onScreen.right - onScreen.left;
            left = across, right = -1;
            for (std::size_t i = 0; i < pixels.size(); ++i)
                if (pixels[i] == RGB(255, 0, 0)) {
                    const int x = static_cast<int>(i % static_cast<std::size_t>(across));
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            // The letters' ink lies within their advance widths, less a little at each end.
            return right >= 0 && right - left + 1 >= text.cx - Scaled(6, dpi) && right < across - 1;
        },
        "the red letters span the measured " + std::to_string(text.cx) +
            " pixels, short of the box's right edge",
        [&] {
            return "red from " + std::to_string(left) + " to " + std::to_string(right) + " in " +
                   Size(onScreen.right - onScreen.left, onScreen.bottom - onScreen.top);
        });
    RECT around = onScreen;
    InflateRect(&around, Scaled(40, dpi), Scaled(40, dpi));
    SaveScreen(shots + L"\\scale-" + std::to_wstring(dpi) + L"-word.bmp", around);

    // The first step puts the word where the steps count from; the second is one step.
    const HWND step = ChildWithText(main, L"в право");
    SendMessageW(step, BM_CLICK, 0, 0);
    RECT moved{};
    GetWindowRect(word, &moved);
    const LONG before = moved.left;
    SendMessageW(step, BM_CLICK, 0, 0);
    CheckSoon(
        [&] {
            GetWindowRect(word, &moved);
            return std::abs(moved.left - before - Scaled(50, dpi)) <= 1;
        },
        "\"в право\" moves the word 50 pixels times the scale: " + std::to_string(Scaled(50, dpi)),
        [&] { return std::to_string(moved.left - before); });
    PostMessageW(ChildWithText(main, L"стоп"), BM_CLICK, 0, 0);
    Check(WaitFor([&] { return !IsWindowVisible(word); }), "\"стоп\" hides the word");
}

// The board: maximised over the screen, with lines in several colours drawn on it.
void CheckBoard(HWND main, DWORD processId, int dpi, const std::wstring& shots) {
    HWND tabs = nullptr;
    for (HWND child : Children(main))
        if (ClassOf(child) == WC_TABCONTROLW) tabs = child;
    Check(tabs != nullptr, "the main window has its pages");
    if (!tabs) return;
    // As a click on the second tab does: the tab control tells its parent.
    SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
    Check(WaitFor([&] { return VisibleChildWithText(main, L"стирать предыдущие слова") != nullptr; }),
          "page two is in front");
    HWND start = nullptr;
    for (HWND child : Children(main))
        if (IsWindowVisible(child) && TextOf(child) == L"старт") start = child;
    if (!start) return;
    PostMessageW(start, BM_CLICK, 0, 0);
    HWND board = nullptr;
    Check(WaitFor([&] { return (board = OtherWindow(processId, main)) != nullptr; }), "the board comes up");
    if (!board) return;
    CheckSoon([&] { return IsZoomed(board) != FALSE; }, "the board is maximised",
              [] { return std::string("not maximised"); });
    std::size_t colours = 0;
    RECT area{};
    CheckSoon(
        [&] {
            GetWindowRect(board, &area);
            std::vector<COLORREF> pixels = ScreenPixels(area);
            std::sort(pixels.begin(), pixels.end());
            colours = static_cast<std::size_t>(std::unique(pixels.begin(), pixels.end()) - pixels.begin());
            return colours >= 4;
        },
        "lines in several colours on the board", [&] { return std::to_string(colours) + " colours"; });
    SaveScreen(shots + L"\\scale-" + std::to_wstring(dpi) + L"-board.bmp", area);
    PostMessageW(board, WM_CLOSE, 0, 0);
    Check(WaitFor([&] { return !IsWindowVisible(board); }), "closing the board hides it");
}

int Drive(int dpi) {
    // Aware of the DPI itself, so that the system gives it the screen's own pixels.
    SetProcessDPIAware();
    const HDC screen = GetDC(nullptr);
    const int prefixDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    Check(prefixDpi == dpi, "the screen is at " + std::to_string(dpi) + " DPI: " + std::to_string(prefixDpi));
    if (prefixDpi != dpi) return 1;

    const std::wstring shots = ExeFolder() + L"screenshots";
    CreateDirectoryW(shots.c_str(), nullptr);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dictionary = std::wstring(temp) + L"tolvik-scale.txt";
    WriteFileBytes(dictionary, Cp1251(kLine + L"\r\n"));

    ForgetSavedState();
    const Run run = StartTolvik(L"\"" + dictionary + L"\"");
    if (!run.process.hProcess) return 1;
    const HWND main = run.main;
    if (main) {
        Check(WaitFor([&] { return ChildWithText(main, L"кооличество слов в словаре 1") != nullptr; }),
              "the dictionary named on the command line is loaded");
        CheckMainWindow(main, dpi);
        RECT window{};
        GetWindowRect(main, &window);
        SaveScreen(shots + L"\\scale-" + std::to_wstring(dpi) + L"-main.bmp", window);
        CheckWord(main, run.process.dwProcessId, dpi, shots);
        CheckBoard(main, run.process.dwProcessId, dpi, shots);
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    const bool ended = WaitForSingleObject(run.process.hProcess, 15000) == WAIT_OBJECT_0;
    Check(ended, "closing the main window ends the program");
    if (!ended) TerminateProcess(run.process.hProcess, 1);
    CloseHandle(run.process.hThread);
    CloseHandle(run.process.hProcess);
    DeleteFileW(dictionary.c_str());
    ForgetSavedState();
    std::printf("%d failure(s) at %d DPI\n", failures, dpi);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) { return Drive(argc > 1 ? std::atoi(argv[1]) : 96); }

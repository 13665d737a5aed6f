// Drives the learner's features of the real tolvik.exe from outside. Mode one in the order of the
// learner's memory: the due word floats first, and Ctrl+Alt+2 and Ctrl+Alt+1 grade it into the review
// log while a window of the driver's keeps the keyboard; a key that the driver holds itself is told in
// the main window; in the dictionary's order the keys stay the window in front's. With --statistics:
// the statistics window over a made-up month of reviews, its texts, its charts, and its picture in
// screenshots\statistics.bmp.
#include <windows.h>

#include "drive.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace drive;

const std::wstring kHouse = L"дом = house", kCat = L"кот = cat", kDog = L"пёс = dog",
                   kForest = L"лес = forest";
constexpr ULONGLONG kDay = 24 * 3600 * kSecond;
constexpr WORD kAgainKey = '1', kGoodKey = '2';

std::wstring TempFile(const wchar_t* name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return temp + std::wstring(name);
}

std::wstring LogFolder() {
    const std::wstring log = ReviewLogPath();
    return log.substr(0, log.find_last_of(L'\\'));
}

// Starts the program on a dictionary with a review log of its own from an earlier time.
Run StartWith(const std::wstring& dictionary, const std::string& log, std::size_t words) {
    ForgetSavedState();
    CreateDirectoryW(LogFolder().c_str(), nullptr);
    WriteFileBytes(ReviewLogPath(), log);
    Run run = StartTolvik(L"\"" + dictionary + L"\"");
    const std::wstring loaded = L"кооличество слов в словаре " + std::to_wstring(words);
    Check(run.main && WaitFor([&] { return ChildWithText(run.main, loaded) != nullptr; }),
          "the dictionary named on the command line is loaded");
    return run;
}

// ---- Another program's window in front: it keeps the keyboard, and notes the keys and hot keys that
// reach it.

std::vector<WPARAM> keysDown, hotKeys;

LRESULT CALLBACK ElsewhereProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        keysDown.push_back(wParam);
        return 0;
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        return 0; // no system menu for Alt
    case WM_HOTKEY:
        hotKeys.push_back(wParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// In the screen's bottom right corner, clear of the main window and the word in the middle.
HWND MakeElsewhere() {
    WNDCLASSW elsewhere{};
    elsewhere.lpfnWndProc = ElsewhereProc;
    elsewhere.hInstance = GetModuleHandleW(nullptr);
    elsewhere.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    elsewhere.lpszClassName = L"Elsewhere";
    RegisterClassW(&elsewhere);
    const RECT screen = WholeScreen();
    return CreateWindowExW(0, L"Elsewhere", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           screen.right - 260, screen.bottom - 140, 240, 120, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

bool Reached(const std::vector<WPARAM>& seen, WPARAM key) {
    return std::find(seen.begin(), seen.end(), key) != seen.end();
}

std::string Describe(HWND window) {
    return window ? Utf8(ClassOf(window)) + " \"" + Utf8(TextOf(window)) + "\"" : std::string("none");
}

// Ctrl+Alt and the key, typed on the system's keyboard with the window in front.
void PressWithCtrlAlt(HWND front, WORD key) {
    keysDown.clear();
    hotKeys.clear();
    Type(front, {VK_CONTROL, VK_MENU, key});
}

// ---- Mode one

// The red notice right of the word count that a desktop key is refused.
HWND KeysNotice(HWND main) { return ChildStartingWith(main, L"клавиш"); }

// A word shows this long: time enough to read it and press its key at once. A restart of mode one
// keeps the pause of the last word shown, as the program always did, so the pause is never changed.
constexpr wchar_t kPause[] = L"4000";

// Starts mode one, and waits for the word's first showing.
HWND StartModeOne(const Run& run) {
    ShowPage(run.main, 0);
    HWND pause = nullptr;
    for (HWND child : Children(run.main))
        if (IsWindowVisible(child) && ClassOf(child) == L"Edit" &&
            (TextOf(child) == L"1000" || TextOf(child) == kPause))
            pause = child;
    const HWND start = VisibleChildWithText(run.main, L"старт");
    Check(pause && start, "mode one's pause and start are found");
    if (!pause || !start) return nullptr;
    SendMessageW(pause, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kPause));
    PostMessageW(start, BM_CLICK, 0, 0);
    HWND word = nullptr;
    Check(WaitFor([&] { return (word = OtherWindow(run.process.dwProcessId, run.main)) != nullptr; }),
          "the floating word appears");
    return word;
}

void StopModeOne(const Run& run, HWND word) {
    PostMessageW(VisibleChildWithText(run.main, L"стоп"), BM_CLICK, 0, 0);
    Check(WaitFor([&] { return !word || !IsWindowVisible(word); }), "\"стоп\" hides the floating word");
}

// The word first shown is the line, and the counter beside "слово номер" tells its line in the file.
void ExpectFirst(const Run& run, HWND word, const std::wstring& line, int number, const std::string& why) {
    const HWND counter = LineNumberLabel(run.main);
    const std::wstring shown = WordOf(word), at = counter ? TextOf(counter) : L"(none)";
    Check(shown == line && at == std::to_wstring(number),
          "\"" + Utf8(shown) + "\", line " + Utf8(at) + ", floats first: " + why);
}

// Waits for the next word to show, and tells it.
std::wstring NextWord(HWND word) {
    const std::wstring before = WordOf(word);
    std::wstring now;
    CheckSoon([&] { return (now = WordOf(word)) != before && !now.empty(); }, "the next word shows",
              [&] { return Utf8(now); });
    return now;
}

void ChooseMemoryOrder(const Run& run) {
    ShowPage(run.main, 3);
    HWND order = nullptr;
    for (HWND child : Children(run.main))
        if (ClassOf(child) == L"ComboBox" && TextOf(child) == L"по словарю") order = child;
    Check(order != nullptr, "the list \"порядок в режимах\" shows \"по словарю\"");
    if (!order) return;
    // As a choice with the keys or the mouse does: the item, then the list tells its window.
    SendMessageW(order, CB_SETCURSEL, 1, 0);
    SendMessageW(GetParent(order), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(order), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(order));
    CheckSoon(
        [&] {
            return TextOf(order) == L"по памяти" &&
                   VisibleChildWithText(run.main, L"поле «с какого слово начать» не нужно");
        },
        "\"по памяти\" is chosen, with its note that the start fields are not used",
        [&] { return Utf8(TextOf(order)); });
}

// Waits for the log's next line: the grade of the card.
void ExpectGraded(const std::wstring& log, std::size_t before, char grade, const std::wstring& card,
                  const std::string& how) {
    std::vector<std::string> lines;
    CheckSoon(
        [&] {
            lines = LogLines(log);
            return lines.size() == before + 1 && IsGrade(lines.back(), grade, card);
        },
        how + " logs grade " + grade + " for \"" + Utf8(card) + "\"",
        [&] {
            return std::to_string(lines.size()) +
                   " line(s), the last: " + (lines.empty() ? "" : lines.back());
        });
}

// A grade with a desktop key for the word on show, pressed while it shows: the program logs it, the
// window in front keeps the keyboard and never sees the key.
void GradeElsewhere(HWND elsewhere, HWND word, WORD key, char grade, const std::wstring& log) {
    const std::size_t before = LogLines(log).size();
    const std::wstring card = WordOf(word);
    PressWithCtrlAlt(elsewhere, key);
    const std::string how = "Ctrl+Alt+" + std::string(1, static_cast<char>(key));
    ExpectGraded(log, before, grade, card, how + " with another window in front");
    Check(GetForegroundWindow() == elsewhere,
          "the window in front keeps the keyboard: " + Describe(GetForegroundWindow()));
    Check(!Reached(keysDown, key), "the program took " + how + ": the window in front never saw it");
}

// The dictionary's order: the first line floats first, and the keys are the window in front's.
void DictionaryOrder(const Run& run, HWND elsewhere, const std::wstring& log) {
    const HWND word = StartModeOne(run);
    if (!word) return;
    ExpectFirst(run, word, kHouse, 0, "the dictionary's order is the default");
    const std::string before = ReadFileBytes(log);
    PressWithCtrlAlt(elsewhere, kGoodKey);
    CheckSoon([] { return Reached(keysDown, kGoodKey); },
              "in the dictionary's order Ctrl+Alt+2 reaches the window in front",
              [] { return std::to_string(keysDown.size()) + " key(s) down seen"; });
    Check(ReadFileBytes(log) == before, "and nothing is logged");
    StopModeOne(run, word);
}

// The learner's order: the due word first, graded with both keys from elsewhere.
void MemoryOrder(const Run& run, HWND elsewhere, const std::wstring& log) {
    ChooseMemoryOrder(run);
    const HWND word = StartModeOne(run);
    if (!word) return;
    ExpectFirst(run, word, kDog, 2, "the one word due");
    GradeElsewhere(elsewhere, word, kGoodKey, '3', log);
    NextWord(word);
    GradeElsewhere(elsewhere, word, kAgainKey, '1', log);
    const HWND notice = KeysNotice(run.main);
    Check(!notice || !IsWindowVisible(notice), "no key is told as refused");
    StopModeOne(run, word);
}

// A key that another program holds (here the driver): told in the main window, with no box; mode one
// runs on and the other key grades.
void HeldKey(const Run& run, HWND elsewhere, const std::wstring& log) {
    Check(RegisterHotKey(elsewhere, kAgainKey, MOD_CONTROL | MOD_ALT, kAgainKey) != FALSE,
          "the driver holds Ctrl+Alt+1");
    const HWND word = StartModeOne(run);
    HWND notice = nullptr;
    CheckSoon([&] { return (notice = KeysNotice(run.main)) && IsWindowVisible(notice); },
              "the main window tells the held key", [&] { return notice ? "hidden" : "no notice"; });
    if (notice)
        Check(TextOf(notice) == L"клавиша Ctrl+Alt+1 недоступна", "the notice: " + Utf8(TextOf(notice)));
    Check(FindDialog(run.process.dwProcessId) == nullptr, "no box is shown for it");
    if (word) {
        GradeElsewhere(elsewhere, word, kGoodKey, '3', log);
        const std::size_t before = LogLines(log).size();
        PressWithCtrlAlt(elsewhere, kAgainKey);
        CheckSoon([] { return Reached(hotKeys, kAgainKey); }, "Ctrl+Alt+1 stays the driver's",
                  [] { return std::to_string(hotKeys.size()) + " hot key(s) seen"; });
        Check(LogLines(log).size() == before, "and the program logs nothing for it");
        NextWord(word);
        Check(IsWindowVisible(word), "mode one runs on");
    }
    UnregisterHotKey(elsewhere, kAgainKey);
    StopModeOne(run, word);
}

// A dictionary whose third line is due: graded "легко" twenty days ago, eight days its interval. The
// second is known and not due (graded so yesterday); the first and the last are new.
void DriveMemoryOrder() {
    const std::wstring dictionary = TempFile(L"tolvik-memory.txt");
    WriteFileBytes(dictionary,
                   Cp1251(kHouse + L"\r\n" + kCat + L"\r\n" + kDog + L"\r\n" + kForest + L"\r\n"));
    const ULONGLONG now = FileTimeNow();
    const std::wstring log = ReviewLogPath();
    Run run = StartWith(dictionary,
                        kLogHeader + "\n" + LogTime(now - 20 * kDay) + "\t4\t2400\t" + Utf8(kDog) + "\n" +
                            LogTime(now - kDay) + "\t4\t1800\t" + Utf8(kCat) + "\n",
                        4);
    const HWND elsewhere = MakeElsewhere();
    if (run.main) {
        DictionaryOrder(run, elsewhere, log);
        MemoryOrder(run, elsewhere, log);
        HeldKey(run, elsewhere, log);
    }
    CloseTolvik(run);
    DestroyWindow(elsewhere);
    DeleteFileW(dictionary.c_str());
}

// ---- The statistics window

// The made-up month: reviews of 80 words on the last 29 days, today among them, two new words a day
// and up to eight earlier ones again, graded mostly "хорошо". None six and seven days ago, so that
// "за 7 дней" counts the same whatever the time of day and the zone.
struct Month {
    std::string log;
    int learned = 0;  // words reviewed at all
    int lastWeek = 0; // reviews of the last 7 days
    int reviews = 0;
};

Month MadeUpMonth(const std::vector<std::wstring>& words) {
    unsigned seed = 7;
    const auto random = [&seed](unsigned below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    Month month;
    month.log = kLogHeader + "\n";
    const ULONGLONG now = FileTimeNow();
    for (int daysAgo = 28; daysAgo >= 0; --daysAgo) {
        if (daysAgo == 6 || daysAgo == 7) continue;
        std::vector<int> today;
        for (int i = 0; i < 8 && month.learned > 0; ++i) {
            const int again = static_cast<int>(random(static_cast<unsigned>(month.learned)));
            if (std::find(today.begin(), today.end(), again) == today.end()) today.push_back(again);
        }
        for (int i = 0; i < 2 && month.learned < static_cast<int>(words.size()); ++i)
            today.push_back(month.learned++);
        // Ten reviews at most, 5 to 44 seconds apart, all before now.
        ULONGLONG at = now - static_cast<ULONGLONG>(daysAgo) * kDay - 450 * kSecond;
        for (int card : today) {
            at += (5 + random(40)) * kSecond;
            const unsigned draw = random(10);
            const char grade = draw == 0 ? '1' : draw < 3 ? '2' : draw < 9 ? '3' : '4';
            month.log += LogTime(at) + "\t" + grade + "\t" + std::to_string(900 + random(5100)) + "\t" +
                         Utf8(words[static_cast<std::size_t>(card)]) + "\n";
            ++month.reviews;
            if (daysAgo < 7) ++month.lastWeek;
        }
    }
    return month;
}

// The window's lines of text, from the top.
std::vector<std::wstring> LinesOf(HWND window) {
    std::vector<std::pair<LONG, HWND>> labels;
    for (HWND child : Children(window))
        if (IsWindowVisible(child) && ClassOf(child) == L"Static") {
            RECT place{};
            GetWindowRect(child, &place);
            labels.emplace_back(place.top, child);
        }
    std::sort(labels.begin(), labels.end());
    std::vector<std::wstring> lines;
    for (const auto& [top, label] : labels)
        lines.push_back(TextOf(label));
    return lines;
}

bool Begins(const std::wstring& text, const std::wstring& start) { return text.rfind(start, 0) == 0; }

const std::wstring* LineBeginning(const std::vector<std::wstring>& lines, const std::wstring& start) {
    for (const std::wstring& line : lines)
        if (Begins(line, start)) return &line;
    return nullptr;
}

// The number after the label's "name: ", or -1.
int CountIn(const std::wstring& line, const std::wstring& name) {
    if (!Begins(line, name + L": ")) return -1;
    const std::wstring digits = line.substr(name.size() + 2);
    return !digits.empty() && digits.find_first_not_of(L"0123456789") == std::wstring::npos
               ? std::stoi(digits)
               : -1;
}

void CheckFigures(const std::vector<std::wstring>& lines, const Month& month, std::size_t words) {
    const std::wstring names[] = {L"новые", L"изучаемые", L"молодые", L"зрелые", L"всего"};
    int counts[5] = {-1, -1, -1, -1, -1};
    for (std::size_t i = 0; i < 5 && i < lines.size(); ++i)
        counts[i] = CountIn(lines[i], names[i]);
    std::string seen;
    for (std::size_t i = 0; i < 5 && i < lines.size(); ++i)
        seen += (i ? ", " : "") + Utf8(lines[i]);
    Check(counts[0] == static_cast<int>(words) - month.learned && counts[4] == static_cast<int>(words),
          "the counts begin with the new words and end with them all: " + seen);
    Check(counts[1] >= 0 && counts[2] >= 0 && counts[3] >= 0 &&
              counts[0] + counts[1] + counts[2] + counts[3] == counts[4],
          "new, learning, young and mature add up to the total");
    Check(lines.size() > 5 && Begins(lines[5], L"сегодня: "), "then today's work");
    const std::wstring week = L"за 7 дней: " + std::to_wstring(month.lastWeek) + L" повторени";
    Check(lines.size() > 6 && Begins(lines[6], week),
          "then the week's: " + (lines.size() > 6 ? Utf8(lines[6]) : std::string("(none)")));
    const std::wstring* retention = LineBeginning(lines, L"удержание за 30 дней: ");
    Check(retention && retention->find(L"(желаемое 90 %)") != std::wstring::npos,
          "the true retention beside the desired: " + (retention ? Utf8(*retention) : std::string("(none)")));
    Check(LineBeginning(lines, L"к повторению в ближайшие 30 дней: ") != nullptr, "the days ahead in words");
    const std::wstring done = L"повторено за 30 дней: " + std::to_wstring(month.reviews) + L" — ";
    const std::wstring* doneLine = LineBeginning(lines, L"повторено за 30 дней: ");
    Check(doneLine && Begins(*doneLine, done),
          "the month's reviews in words: " + (doneLine ? Utf8(*doneLine) : std::string("(none)")));
    Check(LineBeginning(lines, L"веса по умолчанию") != nullptr, "the weights in use");
}

// Whole on the screen, its texts inside it, and a chart of each colour painted under them.
void CheckDrawn(HWND window) {
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    const RECT screen = WholeScreen();
    Check(outer.left >= 0 && outer.top >= 0 && outer.right <= screen.right && outer.bottom <= screen.bottom,
          "the window lies on the screen");
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    LONG textBottom = client.top;
    std::string outside;
    for (HWND child : Children(window)) {
        if (!IsWindowVisible(child)) continue;
        RECT place{};
        GetWindowRect(child, &place);
        if (outside.empty() &&
            (place.left < client.left || place.right > client.right || place.bottom > client.bottom))
            outside = Utf8(TextOf(child)) + " to " + std::to_string(place.right - client.left) + " of " +
                      std::to_string(client.right - client.left);
        textBottom = std::max(textBottom, place.bottom);
    }
    Check(outside.empty(), "every line of text lies inside the window" +
                               (outside.empty() ? std::string() : " (\"" + outside + "\" sticks out)"));
    const COLORREF due = RGB(0x20, 0x60, 0xC0), done = RGB(0x30, 0x90, 0x30);
    int dueTop = -1, doneTop = -1;
    CheckSoon(
        [&] {
            const std::vector<COLORREF> pixels = ScreenPixels(client);
            const int across = client.right - client.left;
            dueTop = doneTop = -1;
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                const int y = client.top + static_cast<int>(i / static_cast<std::size_t>(across));
                if (pixels[i] == due && dueTop < 0) dueTop = y;
                if (pixels[i] == done && doneTop < 0) doneTop = y;
            }
            return dueTop > textBottom && doneTop > dueTop;
        },
        "the bars of the days ahead, then of the days done, are painted under the text",
        [&] {
            return "text to " + std::to_string(textBottom) + ", blue from " + std::to_string(dueTop) +
                   ", green from " + std::to_string(doneTop);
        });
}

void DriveStatistics() {
    std::vector<std::wstring> words;
    std::wstring text;
    for (int i = 0; i < 80; ++i) {
        words.push_back(L"слово" + std::to_wstring(i) + L" = word" + std::to_wstring(i));
        text += words.back() + L"\r\n";
    }
    const std::wstring dictionary = TempFile(L"tolvik-month.txt");
    WriteFileBytes(dictionary, Cp1251(text));
    const Month month = MadeUpMonth(words);
    std::printf("made-up reviews: %d of %d words\n", month.reviews, month.learned);
    Run run = StartWith(dictionary, month.log, words.size());
    if (run.main) {
        ShowPage(run.main, 3);
        PostMessageW(VisibleChildWithText(run.main, L"статистика"), BM_CLICK, 0, 0);
        HWND window = nullptr;
        Check(WaitFor([&] {
                  return (window = OtherWindow(run.process.dwProcessId, run.main)) &&
                         TextOf(window) == L"Статистика";
              }),
              "\"статистика\" opens the window \"Статистика\"");
        if (window) {
            std::vector<std::wstring> lines;
            WaitFor([&] { return (lines = LinesOf(window)).size() > 5; });
            CheckFigures(lines, month, words.size());
            CheckDrawn(window);
            CreateDirectoryW((ExeFolder() + L"screenshots").c_str(), nullptr);
            RECT outer{};
            GetWindowRect(window, &outer);
            SaveScreen(ExeFolder() + L"screenshots\\statistics.bmp", outer);
            PostMessageW(window, WM_CLOSE, 0, 0);
            Check(WaitFor([&] { return !IsWindowVisible(window); }), "closing it hides it");
        }
    }
    CloseTolvik(run);
    DeleteFileW(dictionary.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--statistics")
        DriveStatistics();
    else
        DriveMemoryOrder();
    ForgetSavedState();
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

// Drives the review tab "Повторение" of the real tolvik.exe from outside: grades given with the keys
// and with the buttons, the review log in the application data with its header and a line a grade, a
// log that cannot be written, the counts after a restart eight days on (made to pass by moving the
// log's times back, as no clock of the program can be set here), and the log beside the program when
// the portable tolvik.ini stands there.
#include <windows.h>

#include "drive.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace drive;

const std::wstring kHouse = L"дом = house", kCat = L"кот = cat", kDog = L"пёс = dog";
const wchar_t* const kGrades[] = {L"снова", L"трудно", L"хорошо", L"легко"};
// How long the program may take to give up on a log that another program holds: it waits ten seconds
// for it to be let go.
constexpr DWORD kUnwritable = 40'000;

std::string Joined(const std::vector<std::wstring>& texts) {
    std::string out;
    for (const std::wstring& text : texts)
        out += (out.empty() ? "" : ", ") + Utf8(text);
    return out;
}

bool Shows(HWND main, const std::wstring& text) { return VisibleChildWithText(main, text) != nullptr; }

// The texts the page in front shows, for a check that failed.
std::string Shown(HWND main) {
    std::vector<std::wstring> texts;
    for (HWND child : Children(main))
        if (IsWindowVisible(child) && ClassOf(child) == L"Static" && !TextOf(child).empty())
            texts.push_back(TextOf(child));
    return Joined(texts);
}

std::wstring CountsOf(HWND main) {
    const HWND counts = ChildStartingWith(main, L"новые: ");
    return counts ? TextOf(counts) : L"(none)";
}

void ExpectCounts(HWND main, const std::wstring& counts, const std::string& why) {
    CheckSoon([&] { return CountsOf(main) == counts; }, Utf8(counts) + ": " + why,
              [&] { return Shown(main); });
}

// The grade buttons' texts, which the system also gives screen readers as their names.
std::vector<std::wstring> GradeButtons(HWND main) {
    std::vector<std::wstring> texts;
    for (const wchar_t* grade : kGrades) {
        const HWND button = ChildStartingWith(main, grade + std::wstring(L" "));
        texts.push_back(button ? TextOf(button) : L"(no " + std::wstring(grade) + L" with an interval)");
    }
    return texts;
}

void ExpectGradeButton(HWND main, const std::wstring& text, const std::string& what) {
    CheckSoon([&] { return ChildWithText(main, text) != nullptr; }, "\"" + Utf8(text) + "\": " + what,
              [&] { return Joined(GradeButtons(main)); });
}

HWND GradeButton(HWND main, const wchar_t* grade) {
    return ChildStartingWith(main, grade + std::wstring(L" "));
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// Waits for the question with its answer hidden, then shows the answer with `show`.
void Ask(HWND main, const std::wstring& question, const std::wstring& answer,
         const std::function<void()>& show, const std::string& how) {
    CheckSoon([&] { return Shows(main, question) && !Shows(main, answer); },
              "the question \"" + Utf8(question) + "\" shows alone", [&] { return Shown(main); });
    show();
    CheckSoon([&] { return Shows(main, question) && Shows(main, answer); },
              how + " shows the answer \"" + Utf8(answer) + "\" under it", [&] { return Shown(main); });
}

// The log as it is now: the states it is checked in come once the program has written or refused.
void ExpectLog(const std::wstring& path, std::size_t grades, const std::string& what) {
    const std::vector<std::string> lines = LogLines(path);
    Check(lines.size() == grades + 1 && lines.front() == kLogHeader,
          "the log " + Utf8(path) + " has its header and " + std::to_string(grades) + " grade(s): " + what +
              " (" + std::to_string(lines.size()) + " line(s))");
}

void ExpectLogged(const std::wstring& path, std::size_t line, char grade, const std::wstring& card) {
    const std::vector<std::string> lines = LogLines(path);
    const std::string seen = line < lines.size() ? lines[line] : "(no line)";
    Check(IsGrade(seen, grade, card), "logged: " + seen);
}

// The same log, every review in it eight days earlier: as the program finds it eight days on.
std::string EightDaysEarlier(const std::vector<std::string>& lines) {
    std::string out = lines.front() + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        std::sscanf(lines[i].c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &y, &mo, &d, &h, &mi, &s);
        const SYSTEMTIME time{
            static_cast<WORD>(y),  static_cast<WORD>(mo), 0, static_cast<WORD>(d), static_cast<WORD>(h),
            static_cast<WORD>(mi), static_cast<WORD>(s),  0};
        FILETIME file{};
        SystemTimeToFileTime(&time, &file);
        const ULONGLONG at = (ULONGLONG{file.dwHighDateTime} << 32) | file.dwLowDateTime;
        out += LogTime(at - 8 * 24 * 3600 * kSecond) + lines[i].substr(20) + "\n";
    }
    return out;
}

// Starts the program on the dictionary with its review page in front.
Run StartReviewing(const std::wstring& dictionary) {
    Run run = StartTolvik(L"\"" + dictionary + L"\"");
    if (!run.main) return run;
    Check(WaitFor([&] { return ChildWithText(run.main, L"кооличество слов в словаре 3") != nullptr; }),
          "the dictionary named on the command line is loaded");
    ShowPage(run.main, 3);
    return run;
}

// Three new words: grades with the keys and the buttons, one of them refused while the log cannot be
// written and given again once it can.
void FirstDay(const std::wstring& dictionary, const std::wstring& log) {
    Run run = StartReviewing(dictionary);
    const HWND main = run.main;
    if (!main) return;
    ExpectCounts(main, L"новые: 3, изучаемые: 0, к повторению: 0", "three new words");
    CheckSoon(
        [&] {
            return GradeButtons(main) == std::vector<std::wstring>{L"снова 1 мин", L"трудно 6 мин",
                                                                   L"хорошо 10 мин", L"легко 8 дн"};
        },
        "each grade button tells the interval of its grade for a new word",
        [&] { return Joined(GradeButtons(main)); });

    Ask(
        main, L"дом", L"house", [&] { Type(main, {VK_SPACE}); }, "Space");
    Type(main, {'3'});
    Ask(
        main, L"кот", L"cat", [&] { Click(ChildWithText(main, L"показать перевод")); },
        "\"показать перевод\"");
    ExpectLog(log, 1, "the key 3's grade is written before the next word shows");
    ExpectLogged(log, 1, '3', kHouse);
    Check(GetFileAttributesW((ExeFolder() + L"reviews.tsv").c_str()) == INVALID_FILE_ATTRIBUTES,
          "nothing is logged beside the program without the portable tolvik.ini");
    ExpectCounts(main, L"новые: 2, изучаемые: 0, к повторению: 0", "one new word started");
    Click(GradeButton(main, L"легко"));

    // The log cannot be written: the grade stays on the screen, told, and goes in once it can. A
    // read-only attribute stops no writer that runs as root, as these tests do under Wine, so the log
    // is held open by another program that lets nobody write to it; the program waits some seconds
    // for such a reader to finish before it gives up.
    Ask(
        main, L"пёс", L"dog", [&] { Type(main, {VK_SPACE}); }, "Space");
    ExpectLog(log, 2, "the button's grade is written");
    ExpectLogged(log, 2, '4', kCat);
    HANDLE holder =
        CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    Check(holder != INVALID_HANDLE_VALUE, "the log is held open against writers");
    Type(main, {'1'});
    HWND notice = nullptr;
    CheckSoon(
        [&] { return (notice = ChildStartingWith(main, L"оценка не записана")) && IsWindowVisible(notice); },
        "a log that cannot be written: \"оценка не записана\" is shown", [&] { return Shown(main); },
        kUnwritable);
    Check(Shows(main, L"пёс") && Shows(main, L"dog"), "the word stays with its answer to be graded again");
    ExpectLog(log, 2, "the refused grade is not in it");
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    Type(main, {'1'});
    CheckSoon([&] { return Shows(main, L"на сегодня всё"); },
              "given again, the grade goes on: \"на сегодня всё\"", [&] { return Shown(main); });
    Check(notice && !IsWindowVisible(notice), "the notice goes once a grade is written");
    ExpectLog(log, 3, "the grade given again is written");
    ExpectLogged(log, 3, '1', kDog);
    CloseTolvik(run);
}

// Eight days on: two learning steps long due and one review due today, from the replayed log.
void EightDaysOn(const std::wstring& dictionary, const std::wstring& log) {
    WriteFileBytes(log, EightDaysEarlier(LogLines(log)));
    Run run = StartReviewing(dictionary);
    const HWND main = run.main;
    if (!main) return;
    ExpectCounts(main, L"новые: 0, изучаемые: 2, к повторению: 1",
                 "the counts after a restart come from the log");
    // The step due first comes first: "пёс" went back to its one-minute step after "дом" took its
    // ten-minute one.
    Ask(
        main, L"пёс", L"dog", [&] { Type(main, {VK_SPACE}); }, "Space");
    ExpectGradeButton(main, L"хорошо 10 мин", "a word in its first learning step goes on to the next");
    Type(main, {'3'});
    Ask(
        main, L"дом", L"house", [&] { Type(main, {VK_SPACE}); }, "Space");
    Type(main, {'3'});
    Ask(
        main, L"кот", L"cat", [&] { Click(ChildWithText(main, L"показать перевод")); },
        "\"показать перевод\"");
    ExpectGradeButton(main, L"снова 10 мин", "a lapse of a word under review relearns it in ten minutes");
    Click(GradeButton(main, L"хорошо"));
    CheckSoon([&] { return Shows(main, L"на сегодня всё"); }, "\"на сегодня всё\" once they are all graded",
              [&] { return Shown(main); });
    ExpectLog(log, 6, "the log read back, and three more grades after it");
    ExpectLogged(log, 4, '3', kDog);
    ExpectLogged(log, 5, '3', kHouse);
    ExpectLogged(log, 6, '3', kCat);
    CloseTolvik(run);
}

// A portable copy keeps its review log beside the program, and reads none from the application data.
void Portable(const std::wstring& dictionary, const std::wstring& log) {
    const std::wstring beside = ExeFolder() + L"reviews.tsv";
    WriteFileBytes(ExeFolder() + L"tolvik.ini", "");
    Run run = StartReviewing(dictionary);
    const HWND main = run.main;
    if (!main) return;
    ExpectCounts(main, L"новые: 3, изучаемые: 0, к повторению: 0", "a portable copy starts its own log");
    Ask(
        main, L"дом", L"house", [&] { Type(main, {VK_RETURN}); }, "Enter");
    Type(main, {'2'});
    CheckSoon([&] { return Shows(main, L"кот"); }, "the next word comes", [&] { return Shown(main); });
    ExpectLog(beside, 1, "beside the program with the portable tolvik.ini");
    ExpectLogged(beside, 1, '2', kHouse);
    ExpectLog(log, 6, "the application data's log is left alone");
    CloseTolvik(run);
}

int Drive() {
    ForgetSavedState();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dictionary = std::wstring(temp) + L"tolvik-review.txt";
    WriteFileBytes(dictionary, Cp1251(kHouse + L"\r\n" + kCat + L"\r\n" + kDog + L"\r\n"));
    const std::wstring log = ReviewLogPath();
    std::printf("the review log: %s\n", Utf8(log).c_str());
    FirstDay(dictionary, log);
    EightDaysOn(dictionary, log);
    Portable(dictionary, log);
    ForgetSavedState();
    DeleteFileW(dictionary.c_str());
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main() { return Drive(); }

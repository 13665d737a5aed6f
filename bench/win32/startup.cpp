// Start-up benchmark of tolvik.exe beside the floor program: the time from starting the process to
// its main window being on the screen, several runs each, alternating, and the median of each.
// Both programs lie beside this one; every run uses the same Wine session.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The result keeps its trailing separator, so a file name can be appended directly:
// `C:\b\startup.exe` gives `C:\b\`. With no separator, `npos + 1` wraps to 0 and the result is
// empty.
std::wstring Folder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    // The high half is widened before the shift, as shifting a 32-bit DWORD by 32 is undefined;
    // high 1 and low 0 give 4294967296.
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Milliseconds on the performance counter, meaningful only as differences. The tick rate is fixed
// while the system runs, so the first call asks for it and later ones reuse it.
double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds from CreateProcess until the window with the caption is visible; -1 on failure.
double StartUp(const std::wstring& exe, const wchar_t* caption) {
    // The quotes keep a path with spaces in one piece. CreateProcessW may write into its command
    // line, so it gets a local, mutable string.
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double start = Now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    HWND window = nullptr;
    double elapsed = -1;
    while (Now() - start < 30000) {
        // The search goes by caption over all top-level windows, not by process, so one run's
        // window must be gone before the next run of that program starts.
        window = FindWindowW(nullptr, caption);
        if (window && IsWindowVisible(window)) {
            elapsed = Now() - start;
            break;
        }
        Sleep(1);
    }
    // The time is already taken, so closing is not measured. A window that was found but never
    // became visible is closed too, and the result stays -1.
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

// Sorts its own copy: the caller's vectors must stay in run order, as the ratios pair them by
// index. Needs at least one value; 1, 2, 4, 9 give 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    // At least one run, even when the argument is not a number and atoi gives 0.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::wstring tolvik = Folder() + L"tolvik.exe", floor = Folder() + L"floor.exe";
    // One run of each first, so that neither pays for loading the system's DLLs into the cache.
    StartUp(tolvik, L"Толвик ver. 1");
    StartUp(floor, L"Floor");
    std::vector<double> tolvikTimes, floorTimes;
    for (int i = 0; i < runs; ++i) {
        tolvikTimes.push_back(StartUp(tolvik, L"Толвик ver. 1"));
        floorTimes.push_back(StartUp(floor, L"Floor"));
    }
    // Comparing exactly is sound here: a failed run returns the literal -1, and a measured time is
    // not negative.
    if (std::count(tolvikTimes.begin(), tolvikTimes.end(), -1.0) ||
        std::count(floorTimes.begin(), floorTimes.end(), -1.0)) {
        std::printf("a program did not show its window\n");
        return 1;
    }
    const double t = Median(tolvikTimes), f = Median(floorTimes);
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i)
        ratios.push_back(tolvikTimes[i] / floorTimes[i]);
    std::printf("tolvik.exe size:      %lld bytes (%.2f MB)\n", FileSize(tolvik),
                FileSize(tolvik) / 1048576.0);
    std::printf("floor.exe size:       %lld bytes\n", FileSize(floor));
    std::printf("start-up, median of %d runs under Wine:\n", runs);
    std::printf("  tolvik.exe          %.1f ms\n", t);
    std::printf("  floor (one window)  %.1f ms\n", f);
    std::printf("  ratio of medians    %.2f\n", t / f);
    // The two minima may come from different rounds.
    const double tMin = *std::min_element(tolvikTimes.begin(), tolvikTimes.end());
    const double fMin = *std::min_element(floorTimes.begin(), floorTimes.end());
    std::printf("  fastest runs        %.1f ms / %.1f ms, ratio %.2f\n", tMin, fMin, tMin / fMin);
    std::printf("  median of the ratios of each pair of runs  %.2f\n", Median(ratios));
    std::printf("  all runs (tolvik/floor ms):");
    for (int i = 0; i < runs; ++i)
        std::printf(" %.0f/%.0f", tolvikTimes[i], floorTimes[i]);
    std::printf("\n");
    return 0;
}

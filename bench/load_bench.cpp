// Loads generated 100 MB dictionaries (Windows-1251, UTF-8, UTF-16) of about 5 million lines through
// the real handler, each beside the floor of any load: one read into fresh memory and a line count.
// Prints the medians of interleaved pairs of runs, the peak memory and the memory held afterwards.
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "rtl/encoding.h"
#include "rtl/linelist.h"
#include "shell/main_window.h"
#include "shell/program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kRussian[] = {"кот",    "собака", "дом",  "вода",   "солнце", "книга",   "город", "дерево",
                                "машина", "окно",   "друг", "работа", "время",  "человек", "рука"};
const char* const kEnglish[] = {"cat", "dog",    "house",  "water", "sun",  "book",   "city", "tree",
                                "car", "window", "friend", "work",  "time", "person", "hand"};

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "load_bench: %s\n", why.c_str());
    std::exit(1);
}

// The folder for the generated files: made when it does not exist yet.
void MakeFolder(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) Fail("cannot make the folder " + dir + ": " + error.message());
    if (!std::filesystem::is_directory(dir)) Fail(dir + " is not a folder");
}

enum class Form { Cp1251, Utf8, Utf16 };

// UTF-16 little-endian, as Notepad saves "Unicode".
std::string Utf16Le(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = rtl::DecodeUtf8(utf8, i); // the generated text stays inside the BMP
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
    }
    return out;
}

// About 20 bytes a line in Windows-1251: 5 million lines make 100 MB.
void Generate(const std::string& path, Form form, std::size_t targetBytes) {
    std::ofstream out(path, std::ios::binary);
    if (!out) Fail("cannot create " + path);
    std::string block;
    std::size_t written = 0;
    unsigned n = 0;
    if (form == Form::Utf16) {
        out << "\xFF\xFE";
        written = 2;
    }
    while (written < targetBytes) {
        block.clear();
        for (int i = 0; i < 4096; ++i, ++n) {
            std::string line = std::string(kRussian[n % 15]) + " " + std::to_string(n % 1000) + " = " +
                               kEnglish[(n / 15) % 15] + "\r\n";
            block += form == Form::Utf8     ? line
                     : form == Form::Cp1251 ? rtl::Utf8ToCp1251(line)
                                            : Utf16Le(line);
        }
        out << block;
        if (!out) Fail("cannot write " + path + " (is the disk full?)");
        written += block.size();
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct ChildRun {
    double ms = 0;    // wall time
    double cpuMs = 0; // user and system time, which other work on a busy machine disturbs less
    long peakKiB = 0;
};

double Ms(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

// Runs a command in a child process and measures it.
ChildRun RunChild(const std::vector<std::string>& argv) {
    std::fflush(stdout);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child %s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return {ms, Ms(usage.ru_utime) + Ms(usage.ru_stime), usage.ru_maxrss};
}

// The floor of any load into memory: one read of the file into fresh memory of its size, then a
// count of its line feeds.
long long Floor(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open " + path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) Fail("cannot stat " + path);
    const auto size = static_cast<std::size_t>(info.st_size);
    const auto bytes = std::make_unique_for_overwrite<char[]>(size);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, bytes.get() + filled, size - filled);
        if (got <= 0) Fail("cannot read " + path);
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // As wc -l counts: memchr from one line feed to the next.
    long long lines = 0;
    const char* const end = bytes.get() + size;
    for (const char* p = bytes.get(); (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        ++lines;
    return lines;
}

// Bytes the allocator hands out at the moment.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The UTF-8 text the list holds: its lines and a CR LF after each, as the generator writes them.
std::size_t TextBytes(const rtl::LineList& list) {
    std::size_t bytes = 0;
    for (int i = 0; i < list.Count(); ++i)
        bytes += list.Raw(i).size() + 2;
    return bytes;
}

// Child mode: start the program, load the file through "Выбрать словарь" (twice when replacing),
// and report the handler's time, the lines and the memory the loaded dictionary holds.
int LoadOnce(const std::string& path, const std::string& timingFile, bool replace) {
    StartUp();
    if (replace) {
        headless::OnNextOpenDialog([&](const headless::OpenRequest&) { return path; });
        headless::Click(Form1->Button7);
    }
    const std::size_t heapBefore = replace ? 0 : HeapInUse();
    headless::OnNextOpenDialog([&](const headless::OpenRequest&) { return path; });
    const auto start = Clock::now();
    headless::Click(Form1->Button7);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!headless::Boxes().empty()) return 2;
    // The text's size takes a walk over every line: only the replacing run, which is not timed, takes it.
    const std::size_t held = HeapInUse() - heapBefore;
    std::ofstream(timingFile) << ms << ' ' << Form1->Learner.Words.WordList.Count() << ' ' << held << ' '
                              << (replace ? TextBytes(Form1->Learner.Words.WordList) : 0) << '\n';
    ShutDown();
    return 0;
}

// A small dictionary is loaded in a fraction of a process start, so it is timed inside one process:
// batches of loads as the handler does them and batches of the floor, in turns.
void SmallFile(const std::string& path, int pairs) {
    constexpr int kBatch = 2000;
    std::vector<double> loadUs, floorUs, ratios;
    long long sink = 0;
    auto timeBatch = [&](auto&& body) {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            body();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kBatch;
    };
    // As "Выбрать словарь" reads it.
    const auto reader = [&](const rtl::BytesArrived& arrived) {
        return platform::ReadWholeFile(path, arrived);
    };
    for (int r = 0; r < pairs + 1; ++r) {
        const double load = timeBatch([&] {
            rtl::LineList list;
            list.LoadFromFile(reader, platform::AnsiToUtf8);
            sink += list.FirstLineWithout('=') + list.Count();
        });
        const double floor = timeBatch([&] { sink += Floor(path); });
        if (r == 0) continue; // the first pair warms the caches
        loadUs.push_back(load);
        floorUs.push_back(floor);
        ratios.push_back(load / floor);
    }
    const std::size_t before = HeapInUse();
    rtl::LineList kept;
    kept.LoadFromFile(reader, platform::AnsiToUtf8);
    const std::size_t held = HeapInUse() - before;
    struct stat info {};
    ::stat(path.c_str(), &info);
    std::printf(
        "%-14s %8lld B %7d lines: load %.1f us, floor %.1f us, ratio %.2fx; held %zu B (%.2fx the file)\n",
        std::filesystem::path(path).filename().c_str(), static_cast<long long>(info.st_size), kept.Count(),
        Median(loadUs), Median(floorUs), Median(ratios), held, double(held) / double(info.st_size));
    if (sink == 42) std::printf(" ");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--load") return LoadOnce(argv[2], argv[3], false);
    if (argc == 4 && std::string(argv[1]) == "--replace") return LoadOnce(argv[2], argv[3], true);
    if (argc == 3 && std::string(argv[1]) == "--floor") return Floor(argv[2]) >= 0 ? 0 : 1;

    const std::string exe = [] {
        char buf[4096];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        return std::string(buf, n > 0 ? n : 0);
    }();
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    MakeFolder(dir);
    // Each load replays the review log: the loads here find none (a folder that holds no log), never
    // this machine's own, whose size would change the figures.
    ::setenv("XDG_DATA_HOME", (std::filesystem::absolute(dir) / "bench-no-review-log").c_str(), 1);
    std::printf("100 MB dictionaries, median of %d interleaved pairs of whole processes\n", pairs);
    std::printf("%-13s %7s %8s %8s %8s %7s %7s %7s %6s %6s %8s\n", "dictionary", "size MB", "lines",
                "load ms", "floor ms", "ratio", "cpu", "handler", "peak", "held", "replace");
    const std::pair<Form, const char*> forms[] = {
        {Form::Cp1251, "Windows-1251"}, {Form::Utf8, "UTF-8"}, {Form::Utf16, "UTF-16 LE"}};
    for (const auto& [form, name] : forms) {
        const std::string path = dir + "/bench-" + std::to_string(static_cast<int>(form)) + ".txt";
        Generate(path, form, 100u * 1000 * 1000);
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const double sizeBytes = static_cast<double>(in.tellg());
        const std::string timing = path + ".timing";

        std::vector<double> loadMs, floorMs, ratios, cpuRatios, handlerMs, peaks, helds, replaces;
        int lines = 0;
        RunChild({exe, "--floor", path}); // warm the page cache
        for (int r = 0; r < pairs; ++r) {
            const ChildRun load = RunChild({exe, "--load", path, timing});
            const ChildRun floor = RunChild({exe, "--floor", path});
            loadMs.push_back(load.ms);
            floorMs.push_back(floor.ms);
            ratios.push_back(load.ms / floor.ms);
            cpuRatios.push_back(load.cpuMs / floor.cpuMs);
            peaks.push_back(load.peakKiB * 1024.0 / sizeBytes);
            double handler = 0, held = 0, text = 0, unused = 0;
            std::ifstream(timing) >> handler >> lines >> held;
            handlerMs.push_back(handler);
            replaces.push_back(RunChild({exe, "--replace", path, timing}).peakKiB * 1024.0 / sizeBytes);
            std::ifstream(timing) >> unused >> unused >> unused >> text;
            helds.push_back(held / text);
        }
        std::printf("%-13s %7.1f %8d %8.1f %8.1f %6.2fx %6.2fx %7.1f %5.2fx %5.2fx %7.2fx\n", name,
                    sizeBytes / 1e6, lines, Median(loadMs), Median(floorMs), Median(ratios),
                    Median(cpuRatios), Median(handlerMs), Median(peaks), Median(helds), Median(replaces));
        for (const std::string& f : {path, timing})
            std::remove(f.c_str());
    }
    std::printf(
        "load ms: the whole process that starts the program and loads the file through \"Выбрать словарь\";\n"
        "floor ms: a process that reads the file into fresh memory of its size and counts its line feeds;\n"
        "ratio: median of load/floor of each pair; cpu: the same of their user and system time, which\n"
        "a busy machine disturbs less; handler: the click alone, in ms; peak: the loading\n"
        "process's peak resident memory over the file size; held: the memory the loaded dictionary holds\n"
        "over its text as UTF-8; replace: the peak when a second load of the file replaces the first\n\n");

    const std::string small = std::string(TOLVIK_SOURCE_DIR) + "/dict/slovar.txt";
    std::printf("small dictionary, in one process, median of %d interleaved pairs of batches\n", pairs);
    SmallFile(small, pairs);
    return 0;
}

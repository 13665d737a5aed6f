// Loads a generated 100 MB dictionary of about 5 million lines through the real handler and prints
// the load time and the peak memory, beside `wc -l` on the same file.
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "rtl/encoding.h"
#include "shell/program.h"
#include "shell/state.h"
#include "shell/main_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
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
    return v[v.size() / 2];
}

// Runs a command in a child process; returns its wall time in ms and peak RSS in KiB.
std::pair<double, long> RunChild(const std::vector<std::string>& argv) {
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
    return {ms, usage.ru_maxrss};
}

// Child mode: start the program, load the file through "Выбрать словарь", report the load time.
int LoadOnce(const std::string& path, const std::string& timingFile) {
    // The file read alone, in a process of its own, is the floor of any load into memory.
    if (timingFile.ends_with(".read")) {
        const auto start = Clock::now();
        const std::string bytes = platform::ReadWholeFile(path);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::ofstream(timingFile) << ms << ' ' << bytes.size() << '\n';
        return 0;
    }
    StartUp();
    // A replace loads the file once first, so the timed load swaps one big dictionary for another.
    if (timingFile.ends_with(".replace")) {
        headless::OnNextOpenDialog([&](const headless::OpenRequest&) { return path; });
        headless::Click(Form1->Button7);
    }
    headless::OnNextOpenDialog([&](const headless::OpenRequest&) { return path; });
    const auto start = Clock::now();
    headless::Click(Form1->Button7);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!headless::Boxes().empty()) return 2;
    std::ofstream(timingFile) << ms << ' ' << WordList->Count() << '\n';
    ShutDown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--load") return LoadOnce(argv[2], argv[3]);

    const std::string exe = [] {
        char buf[4096];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        return std::string(buf, n > 0 ? n : 0);
    }();
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    MakeFolder(dir);
    const int runs = 5;
    std::printf("%-14s %8s %9s %9s %9s %9s %8s %10s %10s\n", "dictionary", "size MB", "lines", "load ms",
                "read ms", "wc -l ms", "ratio", "peak/size", "replace");
    const std::pair<Form, const char*> forms[] = {
        {Form::Cp1251, "Windows-1251"}, {Form::Utf8, "UTF-8"}, {Form::Utf16, "UTF-16 LE"}};
    for (const auto& [form, name] : forms) {
        const std::string path = dir + "/bench-" + std::to_string(static_cast<int>(form)) + ".txt";
        Generate(path, form, 100u * 1000 * 1000);
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const double sizeBytes = static_cast<double>(in.tellg());
        const std::string timing = path + ".timing";

        std::vector<double> loadMs, readMs, wcMs;
        long peakKiB = 0, replaceKiB = 0;
        int lines = 0;
        RunChild({"wc", "-l", path}); // warm the page cache
        for (int r = 0; r < runs; ++r) {
            const auto [childMs, rss] = RunChild({exe, "--load", path, timing});
            (void)childMs;
            std::ifstream t(timing);
            double ms = 0;
            t >> ms >> lines;
            loadMs.push_back(ms);
            peakKiB = std::max(peakKiB, rss);
            wcMs.push_back(RunChild({"wc", "-l", path}).first);
            RunChild({exe, "--load", path, timing + ".read"});
            std::ifstream rt(timing + ".read");
            double readOnly = 0;
            rt >> readOnly;
            readMs.push_back(readOnly);
        }
        replaceKiB = RunChild({exe, "--load", path, timing + ".replace"}).second;
        const double load = Median(loadMs), wc = Median(wcMs);
        std::printf("%-14s %8.1f %9d %9.1f %9.1f %9.1f %7.2fx %9.2fx %9.2fx\n", name, sizeBytes / 1e6, lines,
                    load, Median(readMs), wc, load / wc, peakKiB * 1024.0 / sizeBytes,
                    replaceKiB * 1024.0 / sizeBytes);
        for (const std::string& f : {path, timing, timing + ".read", timing + ".replace"})
            std::remove(f.c_str());
    }
    std::printf(
        "load ms: the handler from click to count shown (median of %d); read ms: reading the file into\n"
        "memory alone; wc -l ms: the whole wc process; ratio: load over wc -l; peak/size: the loading\n"
        "process's peak resident memory over the file size; replace: the same when a second load of the\n"
        "file replaces the first\n",
        runs);
    return 0;
}

// Reads and saves generated settings files of the kinds that once made the program drop the whole
// file, each in a child process of its own: the time to read, the time of a save that merges one
// change into all of it (or refuses, for a file over the limit), and the child's peak memory
// (VmHWM, Linux).
// Usage: settings_bench [FOLDER]   (default: a folder under the system's temporary folder)
#include "platform/headless/headless.h"
#include "platform/settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The program's own entries at the top and the end, and `middle` between.
std::string Around(const std::string& middle) {
    return "[Review]\nNewPerDay=9999\n" + middle + "\n[ModeOne]\nPause=700\n";
}

std::string Repeated(std::size_t bytes, const std::function<std::string(std::size_t)>& line) {
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += line(i);
    return text;
}

// Reads and saves the file in a child, so that each peak is its own; the text is gone from memory
// before.
void Measure(const char* kind, const std::string& path, const std::function<std::string()>& make) {
    std::string text = make();
    std::ofstream(path, std::ios::binary) << text;
    const double megabytes = static_cast<double>(text.size()) / 1e6;
    std::string().swap(text);
    ::malloc_trim(0); // what the parent held is not counted in the child
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        // A child starts with its parent's peak: the mark is set back to what it holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        headless::Reset();
        headless::SetSettingsPath(path);
        const auto readStart = Clock::now();
        const platform::TSettings read = platform::ReadSettings();
        const double readMs = MsSince(readStart);
        const bool both = read.contains({"Review", "NewPerDay"}) && read.contains({"ModeOne", "Pause"});
        const auto saveStart = Clock::now();
        std::string saved = "saved";
        try {
            platform::UpdateSettings({{{"ModeThree", "Pause"}, "2500"}}, {});
        } catch (const std::exception&) {
            saved = "refused";
        }
        const double saveMs = MsSince(saveStart);
        double peakMb = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmHWM:")) peakMb = std::atof(line.c_str() + 6) / 1024;
        std::printf("%-44s %8.1f MB %10zu entries %-5s %8.1f ms read %8.1f ms %-7s %7.1f MB peak\n", kind,
                    megabytes, read.size(), both ? "both" : "NOT", readMs, saveMs, saved.c_str(), peakMb);
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1
                                          ? std::filesystem::path(argv[1])
                                          : std::filesystem::temp_directory_path() / "tolvik-settings-bench";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "tolvik.ini").string();
    const std::size_t limit = platform::kMaxSettingsBytes;

    Measure("a file the program writes", path, [] { return Around(""); });
    Measure("10 MB of other lines between", path, [] {
        return Around(
            Repeated(10 << 20, [](std::size_t i) { return "line " + std::to_string(i) + " of a text\n"; }));
    });
    Measure("one 10 MB line between", path, [] { return Around(std::string(10 << 20, 'x')); });
    Measure("10 MB of distinct entries in one section", path, [] {
        return Around(Repeated(10 << 20, [](std::size_t i) {
            return (i == 0 ? "[Flood]\n" : std::string()) + "k" + std::to_string(i) + "=v\n";
        }));
    });
    Measure("60 MB of distinct sections and entries", path, [] {
        return Around(Repeated(60 << 20, [](std::size_t i) {
            return "[s" + std::to_string(i) + "]\nk" + std::to_string(i) + "=v\n";
        }));
    });
    Measure("60 MB of empty lines", path, [] { return Around(std::string(60 << 20, '\n')); });
    Measure("over the limit: read up to it, never saved", path,
            [&] { return Around(std::string(limit + (1 << 20), '\n')); });
    std::filesystem::remove_all(dir);
}

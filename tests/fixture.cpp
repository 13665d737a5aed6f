#include "fixture.h"
#include "learn_platform.h"

#include "platform/application.h"
#include "rtl/random.h"
#include "shell/program.h"

#include <fstream>
#include <iterator>
#include <random>
#include <string>

void ProgramTest::SetUp() {
    headless::Reset();
    rtl::RandSeed = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A folder of this run's own: other runs of the suites on the same machine, of other builds or
    // checkouts, use the same test names at the same time.
    dir = std::filesystem::temp_directory_path() / "tolvik-tests" /
          (std::string(info->test_suite_name()) + "." + info->name() + "." +
           std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    headless::SetExeName((dir / "tolvik").string());
    // Every load replays the review log: the tests' own, never the user's.
    KeepReviewLogIn(dir.string());
    StartUp();
    RunMessageLoop(); // no session: shows the main window and returns
}

void ProgramTest::TearDown() {
    if (!headless::LoopTerminated() && Form1) headless::CloseWindow(*Form1);
    ShutDown();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::string ProgramTest::FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string ProgramTest::MakeFile(const std::string& name, const std::string& bytes) {
    const auto path = dir / name;
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    file.close();
    // A file cut short (a full disk, a folder emptied under the test) would fail the test later
    // for a reason it does not name.
    std::error_code error;
    const auto written = std::filesystem::file_size(path, error);
    EXPECT_TRUE(file && !error && written == bytes.size())
        << "could not write " << bytes.size() << " bytes to " << path << " (" << written << " there)";
    return path.string();
}

void ProgramTest::Load(std::optional<std::string> path) {
    headless::OnNextOpenDialog([path](const headless::OpenRequest&) { return path; });
    headless::Click(Form1->Button7);
}

std::vector<std::string> ProgramTest::Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < Form1->Learner.Words.WordList.Count(); ++i)
        out.push_back(Form1->Learner.Words.WordList[i]);
    return out;
}

std::vector<std::string> ProgramTest::BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& box : headless::Boxes())
        out.push_back(box.Text);
    return out;
}

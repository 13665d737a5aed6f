// The review tab's statistics window, the export of the review log for the optimizer and the
// learner's own weights from tolvik.ini, on the headless front end and a clock the test sets.
#include "learner_fixture.h"

#include "learn/optimizer_export.h"
#include "learn/review_log.h"
#include "platform/headless/canvas.h"
#include "shell/program.h"
#include "shell/statistics_window.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using learn::kDay;
using learn::kHour;
using learn::Time;
using Texts = std::vector<std::string>;

class StatisticsWindowTest : public LearnerTest {
  protected:
    // A made-up history: "слово 0" answered "легко" twelve days ago and "хорошо" two days ago (then
    // in review: a true-retention review, which makes it mature), "слово 1" "легко" an hour ago in 4
    // seconds; a line of another dictionary counts for nothing.
    void WriteLog() const {
        WriteReviews({
            {kNow - 12 * kDay, learn::Grade::Easy, 2000, Word(0)},
            {kNow - 2 * kDay, learn::Grade::Good, 3000, Word(0)},
            {kNow - kHour, learn::Grade::Easy, 4000, Word(1)},
            {kNow - kHour, learn::Grade::Again, 5000, "другое = other"},
        });
    }
    static Texts ShownLines() {
        Texts lines;
        for (const auto& label : Form4->Lines)
            if (label->Visible()) lines.push_back(label->Caption());
        return lines;
    }
    // Starts the program again on a settings file with that text, as the program starts.
    void StartWithSettings(const std::string& text) {
        const std::string settings = (dir / "tolvik.ini").string();
        std::ofstream(settings, std::ios::binary) << text;
        headless::SetSettingsPath(settings);
        RestoreState();
    }
    static std::vector<headless::Draw> DrawsOf(headless::Draw::Op op) {
        std::vector<headless::Draw> out;
        std::copy_if(headless::Draws().begin(), headless::Draws().end(), std::back_inserter(out),
                     [op](const headless::Draw& d) { return d.What == op && d.Form == "Form4"; });
        return out;
    }
};

TEST_F(StatisticsWindowTest, TheFiguresAreTextForScreenReadersAndTheChartsAreDrawnBelow) {
    WriteLog();
    LoadWords(4);
    EXPECT_EQ(Form4, nullptr) << "made when first asked for";
    headless::Click(Form1->Button23);
    ASSERT_NE(Form4, nullptr);
    EXPECT_TRUE(Form4->Visible());
    EXPECT_EQ(Form4->Caption(), "Статистика");
    const Texts lines = ShownLines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(Texts(lines.begin(), lines.begin() + 5),
              (Texts{"новые: 2", "изучаемые: 0", "молодые: 1", "зрелые: 1", "всего: 4"}));
    EXPECT_EQ(lines[5], "сегодня: 1 повторение, 4 с");
    EXPECT_EQ(lines[6], "за 7 дней: 2 повторения, 7 с");
    EXPECT_EQ(lines[7], "удержание за 30 дней: 100 % (желаемое 90 %)");
    EXPECT_TRUE(lines[9].starts_with("повторено за 30 дней: 3 — ")) << lines[9];
    EXPECT_EQ(lines[10], "веса по умолчанию");
    EXPECT_GE(headless::Invalidations(*Form4), 1);

    // The window's picture: the two titles, and a bar for each day that has reviews, as high as its
    // share of the scale's top.
    headless::ClearDraws();
    Form4->Paint();
    Texts titles;
    for (const auto& draw : DrawsOf(headless::Draw::TextOut))
        titles.push_back(draw.Text);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "к повторению в ближайшие 30 дней"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "повторено за 30 дней"), titles.end());
    std::vector<int> done;
    for (const auto& draw : DrawsOf(headless::Draw::FillRect))
        if (draw.Color == 0x309030) done.push_back(draw.Height);
    // Twelve days ago, two days ago and today, one review each; the scale's top is 1.
    EXPECT_EQ(done, (std::vector<int>{100, 100, 100}));
    // Of the two cards in review only "слово 1" is due within 30 days; "слово 0" is mature.
    const auto due = DrawsOf(headless::Draw::FillRect);
    EXPECT_EQ(std::count_if(due.begin(), due.end(), [](const auto& d) { return d.Color == 0xC06020; }), 1);

    // Closed and asked for again, it shows the figures of the moment.
    Form4->Close();
    EXPECT_FALSE(Form4->Visible());
    headless::Advance(2 * kDay * 1000);
    headless::Click(Form1->Button23);
    EXPECT_TRUE(Form4->Visible());
    EXPECT_EQ(ShownLines()[5], "сегодня: 0 повторений, 0 мин");
}

TEST_F(StatisticsWindowTest, AListOfManyDaysIsBrokenIntoLinesThatFitTheWindow) {
    // A review on each of the last 30 days, each of a word of its own.
    std::vector<std::string> words;
    for (int i = 0; i < 30; ++i)
        words.push_back(Word(i));
    std::vector<learn::Review> reviews;
    for (int day = 0; day < 30; ++day)
        reviews.push_back(
            {kNow - day * kDay, learn::Grade::Good, 1000, words[static_cast<std::size_t>(day)]});
    WriteReviews(reviews);
    LoadWords(30);
    headless::Click(Form1->Button23);

    std::string list;
    int lastBottom = 0;
    for (const auto& label : Form4->Lines) {
        if (!label->Visible()) continue;
        EXPECT_LE(label->Left() + label->Width(), Form4->ClientWidth() - 8) << label->Caption();
        lastBottom = label->Top() + label->Height();
        const std::string& line = label->Caption();
        if (line.starts_with("повторено за 30 дней: ") || (!list.empty() && !line.starts_with("веса")))
            list += (list.empty() ? "" : " ") + line;
    }
    // Read one after the other, the lines give the whole list: all 30 days, none twice.
    EXPECT_TRUE(list.starts_with("повторено за 30 дней: 30 — 29 дней назад 1, 28 дней назад 1, ")) << list;
    EXPECT_TRUE(list.ends_with(", 2 дня назад 1, вчера 1, сегодня 1")) << list;
    std::size_t commas = 0;
    for (std::size_t at = 0; (at = list.find(", ", at)) != std::string::npos; at += 2)
        ++commas;
    EXPECT_EQ(commas, 29u) << list;
    EXPECT_EQ(ShownLines().back(), "веса по умолчанию");

    // The charts start below the text and end inside the window.
    headless::ClearDraws();
    Form4->Paint();
    const auto texts = DrawsOf(headless::Draw::TextOut);
    ASSERT_FALSE(texts.empty());
    for (const auto& draw : texts)
        EXPECT_GE(draw.Y, lastBottom) << draw.Text;
    for (const auto& draw : DrawsOf(headless::Draw::FillRect))
        EXPECT_LE(draw.Y + draw.Height, Form4->ClientHeight());
}

TEST_F(StatisticsWindowTest, TheExportWritesTheOptimizersColumnsToTheFileChosen) {
    WriteLog();
    const std::string target = (dir / "chosen.csv").string();
    headless::OnNextSaveDialog([&](const headless::SaveRequest&) { return target; });
    headless::Click(Form1->Button24);
    ASSERT_EQ(headless::SaveDialogs().size(), 1u);
    EXPECT_EQ(headless::SaveDialogs()[0].Title, "экспорт истории");
    EXPECT_EQ(headless::SaveDialogs()[0].FileName, "tolvik-reviews.csv");
    const std::string csv = FileText(target);
    ASSERT_TRUE(csv.starts_with(learn::kOptimizerHeader)) << csv;
    Texts rows;
    for (std::size_t at = learn::kOptimizerHeader.size(); at < csv.size();) {
        const std::size_t end = csv.find('\n', at);
        rows.push_back(csv.substr(at, end - at));
        at = end + 1;
    }
    const auto id = [](const std::string& card) { return std::to_string(learn::CardId({card})); };
    const auto ms = [](Time t) { return std::to_string(t * 1000); };
    // Every review of the log, whatever dictionary is loaded: the card, the time, the grade, the
    // card's phase before it (0 new, 2 review) and the time taken.
    EXPECT_EQ(rows, (Texts{id(Word(0)) + "," + ms(kNow - 12 * kDay) + ",4,0,2000",
                           id(Word(0)) + "," + ms(kNow - 2 * kDay) + ",3,2,3000",
                           id(Word(1)) + "," + ms(kNow - kHour) + ",4,0,4000",
                           id("другое = other") + "," + ms(kNow - kHour) + ",1,0,5000"}));

    // A cancelled dialog writes nothing; a file that cannot be written is told on the tab.
    std::filesystem::remove(target);
    headless::Click(Form1->Button24);
    EXPECT_FALSE(std::filesystem::exists(target));
    headless::OnNextSaveDialog(
        [&](const headless::SaveRequest&) { return (dir / "no such folder" / "x.csv").string(); });
    testing::internal::CaptureStderr();
    headless::Click(Form1->Button24);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Form1->Label25.Visible());
    EXPECT_TRUE(Form1->Label25.Caption().starts_with("история не сохранена: ")) << Form1->Label25.Caption();
    EXPECT_TRUE(BoxTexts().empty());
}

#ifndef _WIN32
// The export's dialog starts in the learner's documents: $XDG_DOCUMENTS_DIR, the desktop's
// user-dirs.dirs, else home; never the file system's root.
TEST_F(StatisticsWindowTest, TheExportsDialogStartsInTheLearnersDocuments) {
    namespace fs = std::filesystem;
    const fs::path home = dir / "home", documents = home / "Документы", named = dir / "named";
    fs::create_directories(documents);
    fs::create_directories(named);
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# a comment\nXDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n";
    const struct {
        const char* name;
        const char* variable;
        fs::path home, expected;
    } cases[] = {
        {"the variable", named.c_str(), home, named},
        {"the desktop's user folders", nullptr, home, documents},
        {"home without them", nullptr, named, named},
    };
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::unsetenv("XDG_CONFIG_HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.variable)
            ::setenv("XDG_DOCUMENTS_DIR", c.variable, 1);
        else
            ::unsetenv("XDG_DOCUMENTS_DIR");
        ::setenv("HOME", c.home.c_str(), 1);
        Form1->SaveDialog1.InitialDir.clear();
        headless::Click(Form1->Button24); // no answer: cancelled
        ASSERT_FALSE(headless::SaveDialogs().empty());
        EXPECT_EQ(headless::SaveDialogs().back().InitialDir, c.expected.string());
    }
    ::setenv("HOME", oldHome.c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");
}
#endif

#ifndef _WIN32
// The export writes where the learner said. Whatever stands at the name chosen is asked about, a
// link too, whether it points to someone's file or nowhere; "no" leaves the dialog for another name,
// and "yes" puts the export in place of the link, leaving what it pointed to alone.
TEST_F(StatisticsWindowTest, ALinkWhereTheExportGoesIsAskedAboutAndReplacedItself) {
    namespace fs = std::filesystem;
    WriteLog();
    const fs::path others = dir / "someone else's.csv";
    std::ofstream(others) << "not yours\n";
    const struct {
        const char* kind;
        fs::path target;
    } cases[] = {
        {"a link planted to another file", others},
        {"a link that points nowhere", dir / "nothing here.csv"},
    };
    const fs::path target = dir / "chosen.csv";
    const fs::path instead = dir / "another.csv";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        fs::remove(target);
        fs::remove(instead);
        fs::create_symlink(c.target, target);
        const std::size_t asked = headless::ReplaceQuestions().size();

        // "No": the dialog stays for another name, which is free.
        headless::OnNextSaveDialog([&](const headless::SaveRequest&) { return target.string(); });
        headless::OnNextReplaceQuestion([](const std::string&) { return false; });
        headless::OnNextSaveDialog([&](const headless::SaveRequest&) { return instead.string(); });
        headless::Click(Form1->Button24);
        ASSERT_EQ(headless::ReplaceQuestions().size(), asked + 1);
        EXPECT_EQ(headless::ReplaceQuestions().back(), target.string());
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_TRUE(FileText(instead.string()).starts_with(learn::kOptimizerHeader));

        // "Yes": the link itself is replaced.
        headless::OnNextSaveDialog([&](const headless::SaveRequest&) { return target.string(); });
        headless::OnNextReplaceQuestion([](const std::string&) { return true; });
        headless::Click(Form1->Button24);
        ASSERT_EQ(headless::ReplaceQuestions().size(), asked + 2);
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(FileText(target.string()), FileText(instead.string()));
        EXPECT_EQ(FileText(others.string()), "not yours\n");
        EXPECT_FALSE(fs::exists(dir / "nothing here.csv"));
        EXPECT_FALSE(Form1->Label25.Visible()) << Form1->Label25.Caption();
    }

    // Unanswered, the question is "no", and with no other name the dialog is cancelled.
    headless::OnNextSaveDialog([&](const headless::SaveRequest&) { return others.string(); });
    headless::Click(Form1->Button24);
    EXPECT_EQ(headless::ReplaceQuestions().back(), others.string());
    EXPECT_EQ(FileText(others.string()), "not yours\n");
}
#endif

TEST_F(StatisticsWindowTest, AWeightsEntryReplacesTheDefaultsOnlyWhenItIsGood) {
    std::string defaults;
    for (const double w : learn::kDefaultWeights)
        defaults += (defaults.empty() ? "" : ", ") + std::to_string(w);
    // The same with w3, the first stability of "легко", at 20 days rather than 8.3.
    std::string own = defaults;
    own.replace(own.find("8.295600"), 8, "20");
    const struct {
        const char* kind;
        std::string entry;
        const char* weights; // the statistics' line, up to its reason
        bool longerEasy;     // "легко" of a new word is then further off than with the defaults
    } cases[] = {
        {"none", "", "веса по умолчанию", false},
        {"the defaults written out", "Weights=" + defaults + "\n", "свои веса", false},
        {"own", "Weights=" + own + "\n", "свои веса", true},
        {"twenty numbers", "Weights=" + own.substr(0, own.rfind(',')) + "\n",
         "веса по умолчанию: свои (Weights=) не приняты, ", false},
        {"out of the bounds", "Weights=" + std::string("500") + defaults.substr(defaults.find(',')) + "\n",
         "веса по умолчанию: свои (Weights=) не приняты, ", false},
        {"not numbers", "Weights=много\n", "веса по умолчанию: свои (Weights=) не приняты, ", false},
    };
    std::string easyByDefault;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        testing::internal::CaptureStderr();
        StartWithSettings("[Review]\n" + c.entry);
        testing::internal::GetCapturedStderr();
        LoadWords(2);
        headless::SelectPage(Form1->PageControl1, 3);
        headless::Click(Form1->Button18);
        const std::string easy = Form1->Button22.Caption();
        if (easyByDefault.empty()) easyByDefault = easy;
        EXPECT_EQ(easy != easyByDefault, c.longerEasy) << easy;
        headless::Click(Form1->Button23);
        const std::string weights = ShownLines().back();
        EXPECT_TRUE(weights.starts_with(c.weights)) << weights;
        EXPECT_EQ(weights == c.weights, std::string_view(c.weights).back() != ' ') << weights;
        // The entry is the learner's: a save leaves it as it was.
        headless::SetText(Form1->SpinEdit8, "21");
        SaveState();
        EXPECT_NE(FileText((dir / "tolvik.ini").string()).find(c.entry), std::string::npos);
        headless::SelectPage(Form1->PageControl1, 0);
        Form4->Close();
    }
}

} // namespace

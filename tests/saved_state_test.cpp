// State between runs on the headless front end: what a run leaves in the settings file, what the
// next start makes of it, good or bad, and the dictionary opened at start.
#include "deadline.h"
#include "files.h"
#include "fixture.h"

#include "platform/settings.h"
#include "rtl/ini.h"
#include "shell/program.h"
#include "shell/program.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include "failing_read.h"
#include "failing_rename.h"

#include <sys/stat.h>
#endif

namespace {

using Snapshot = std::map<std::string, std::string>;

// Everything the settings file can change, as text, so that a table can name what it expects.
Snapshot Take() {
    const TForm1& f = *Form1;
    const TFont& font = f.FontDialog1.Font;
    return {
        {"SpinEdit1", f.SpinEdit1.Caption()},
        {"SpinEdit2", f.SpinEdit2.Caption()},
        {"SpinEdit3", f.SpinEdit3.Caption()},
        {"SpinEdit4", f.SpinEdit4.Caption()},
        {"SpinEdit5", f.SpinEdit5.Caption()},
        {"SpinEdit6", f.SpinEdit6.Caption()},
        {"SpinEdit7", f.SpinEdit7.Caption()},
        {"CheckBox2", f.CheckBox2.Checked() ? "1" : "0"},
        {"CheckBox3", f.CheckBox3.Checked() ? "1" : "0"},
        {"SpinEdit8", f.SpinEdit8.Caption()},
        {"SpinEdit9", f.SpinEdit9.Caption()},
        {"CheckBox4", f.CheckBox4.Checked() ? "1" : "0"},
        {"ComboBox1", std::to_string(f.ComboBox1.ItemIndex())},
        {"ComboBox2", std::to_string(f.ComboBox2.ItemIndex())},
        {"Page", std::to_string(f.PageControl1.ActivePageIndex())},
        {"FontName", font.Name},
        {"FontHeight", std::to_string(font.Height)},
        {"FontColor", std::to_string(font.Color)},
        {"Place",
         Form2->Placed() ? std::to_string(Form2->Left()) + "," + std::to_string(Form2->Top()) : "none"},
        {"Gaps", std::to_string(Form1->ModeOne.RightGap) + "," + std::to_string(Form1->ModeOne.BottomGap)},
        {"ScatterIndex", std::to_string(Form1->ModeTwo.ScatterIndex)},
        {"Count", f.Label15.Caption()},
        {"Lines", std::to_string(Form1->Learner.Words.WordList.Count())},
    };
}

Snapshot With(Snapshot base, const Snapshot& changes) {
    for (const auto& [name, value] : changes)
        base[name] = value;
    return base;
}

class SavedStateTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        firstStart = Take();
        settings = (dir / "tolvik.ini").string();
    }

    // Ends this run as closing the main window does, then (after `meanwhile`) starts the next one
    // as the program does, with the arguments given, and lets the start's load run.
    void Restart(const std::vector<std::string>& arguments = {},
                 const std::function<void()>& meanwhile = {}) {
        if (!headless::LoopTerminated()) headless::CloseWindow(*Form1);
        ShutDown();
        if (meanwhile) meanwhile();
        headless::SetSettingsPath(settings);
        StartUp();
        RestoreState();
        ChooseStartDictionary(arguments);
        RunMessageLoop();
        headless::Advance(1);
    }
    // The first run of a test, on the settings file as it stands.
    void Begin() {
        headless::SetSettingsPath(settings);
        RestoreState();
        headless::Advance(1);
    }
    void WriteSettings(const std::string& text) const { std::ofstream(settings, std::ios::binary) << text; }
    std::string SettingsText() const { return FileText(settings); }
    // One entry as the file on the disk has it now; "(none)" when it has none.
    std::string OnDisk(const std::string& section, const std::string& name) const {
        const rtl::IniEntries entries = rtl::ParseIni(SettingsText());
        const auto it = entries.find({section, name});
        return it == entries.end() ? "(none)" : it->second;
    }
    std::string Dictionary(int lines, const std::string& name = "dict.txt") {
        std::string bytes;
        for (int i = 0; i < lines; ++i)
            bytes += "w" + std::to_string(i) + "=t" + std::to_string(i) + "\r\n";
        return MakeFile(name, bytes);
    }

    Snapshot firstStart;
    std::string settings;
};

TEST_F(SavedStateTest, FirstStartWithoutAFileHasTheStartingValues) {
    Begin();
    EXPECT_EQ(Take(), firstStart);
    EXPECT_TRUE(BoxTexts().empty());
    // An untouched run saves what the next start turns back into the same values.
    Restart();
    EXPECT_EQ(Take(), firstStart);
    Restart();
    EXPECT_EQ(Take(), firstStart);
}

TEST_F(SavedStateTest, EveryEntrySurvivesARestart) {
    Begin();
    const std::string dictionary = Dictionary(10);
    Load(dictionary);
    TForm1& f = *Form1;
    headless::SetText(f.SpinEdit5, "700");
    headless::SetText(f.SpinEdit6, "-5");
    headless::SetText(f.SpinEdit7, "40");
    headless::SetText(f.SpinEdit4, "2500");
    headless::SetText(f.SpinEdit2, "3");
    headless::Toggle(f.CheckBox2);
    headless::Toggle(f.CheckBox3);
    headless::OnNextFontDialog([](const TFont& font) {
        TFont chosen = font;
        chosen.Name = "Liberation Serif";
        chosen.Height = 53;
        chosen.Color = 0x123456;
        return std::optional<TFont>(chosen);
    });
    headless::Click(f.Button5);
    // Mode one from line 4 for three lines: 4, 5, 6.
    headless::SetText(f.SpinEdit1, "4");
    headless::Click(f.Button17);
    headless::Click(f.Button10); // the floating word 50 pixels left of the centre
    headless::Advance(2500);     // ticks at 1000, then every 700
    headless::Click(f.Button2);
    headless::SetText(f.SpinEdit3, "8"); // mode three never ran: its field is its next line
    headless::SetText(f.SpinEdit8, "35");
    headless::SetText(f.SpinEdit9, "150"); // kept as typed, used as 99
    headless::Toggle(f.CheckBox4);
    headless::Choose(f.ComboBox1, 1);
    headless::Choose(f.ComboBox2, 2);
    headless::SelectPage(f.PageControl1, 3);
    const Snapshot left = Take();
    ASSERT_EQ(f.Label1.Caption(), "6");

    Restart();
    // The gaps are counted from where the window stands, which a start had left unchanged.
    EXPECT_EQ(Take(), With(left, {{"SpinEdit1", "7"}, {"Gaps", "583,420"}}));
    EXPECT_EQ(Form1->OpenDialog1.FileName, dictionary); // the forms are new ones now
    EXPECT_TRUE(BoxTexts().empty());
}

// The floating word's gaps to the screen's right and bottom edges are kept in the screen's own
// pixels: a run at another display scale puts the word as far from those edges on the screen as it
// was, in its own layout pixels, and saves them back unchanged.
TEST_F(SavedStateTest, TheWordsPlaceKeepsItsDistanceToTheEdgesThroughAChangeOfScale) {
    const struct {
        int dpi;
        const char* gaps; // as the program's layout pixels hold them at that scale
    } cases[] = {
        {96, "300,151"},
        {120, "240,121"},
        {144, "200,101"},
        {192, "150,76"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("DPI " + std::to_string(c.dpi));
        Restart({}, [&] {
            WriteSettings("[FloatingWord]\nRightGap=300\nBottomGap=151\n");
            headless::SetScreenDpi(c.dpi);
        });
        EXPECT_EQ(Take()["Gaps"], c.gaps);
        Restart();
        EXPECT_EQ(OnDisk("FloatingWord", "RightGap"), "300");
        EXPECT_EQ(OnDisk("FloatingWord", "BottomGap"), "151");
    }
}

TEST_F(SavedStateTest, EachModeGoesOnAfterItsLastLineAndWrapsAtTheEnd) {
    struct Case {
        const char* mode;
        int start; // in the mode's start field; mode two always begins after line 0
        int ticks;
        const char* next;
    };
    const Case cases[] = {
        {"one", 0, 2, "2"},   {"one", 3, 2, "0"},                       // 3, 4 and the end of five lines
        {"one", 4, 1, "0"},                                             // the last line alone
        {"one", 9, 1, "1"},                                             // beyond the end: line 0 is shown
        {"three", 2, 3, "0"}, {"three", 0, 1, "1"}, {"two", 0, 2, "3"}, // lines 1, 2
        {"two", 0, 4, "0"},                                             // 1, 2, 3, 4: the last one
        {"two", 0, 5, "1"},                                             // and round to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + " from " + std::to_string(c.start) + ", " +
                     std::to_string(c.ticks) + " ticks");
        Restart({}, [&] { std::filesystem::remove(settings); });
        Load(Dictionary(5));
        TForm1& f = *Form1;
        const std::string mode = c.mode;
        if (mode == "one") {
            headless::SetText(f.SpinEdit1, std::to_string(c.start));
            headless::Click(f.Button17);
            headless::Advance(1000 * static_cast<std::uint32_t>(c.ticks));
        } else if (mode == "three") {
            headless::SetText(f.SpinEdit3, std::to_string(c.start));
            headless::Click(f.Button4);
            headless::Advance(2000 * static_cast<std::uint32_t>(c.ticks));
        } else {
            headless::Click(f.Button3);
            headless::Advance(200 * static_cast<std::uint32_t>(c.ticks) - 150); // the first at 50
        }
        Restart();
        if (mode == "one") {
            EXPECT_EQ(Form1->SpinEdit1.Caption(), c.next);
        } else if (mode == "three") {
            EXPECT_EQ(Form1->SpinEdit3.Caption(), c.next);
        } else {
            // The next tick shows the saved line.
            Load(Dictionary(5));
            headless::Click(Form1->Button3);
            headless::Advance(200);
            EXPECT_EQ(Form1->Label18.Caption(), c.next);
        }
    }
}

TEST_F(SavedStateTest, BadFilesNeverStopTheStartAndOnlyTheirBadEntriesFallBack) {
    const std::string good = "[ModeOne]\nPause=500\nNextLine=7\n[ModeThree]\nRepeats=4\n";
    struct Case {
        const char* kind;
        std::string text;
        Snapshot applied;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"binary", std::string("\x00\xFF\xFE[\x01=\x02\n\x89PNG\r\n\x1A\n\x00\x00", 16), {}},
        {"huge",
         good + std::string(2 << 20, 'x'),
         {{"SpinEdit5", "500"}, {"SpinEdit1", "7"}, {"SpinEdit2", "4"}}},
        {"truncated",
         good + "[ModeTwo]\nFontSi",
         {{"SpinEdit5", "500"}, {"SpinEdit1", "7"}, {"SpinEdit2", "4"}}},
        {"no sections, no equals signs", "Pause=100\nlorem ipsum\n=5\n", {}},
        {"hand-mangled",
         "[MainWindow]\nPage=7\n"
         "[ModeOne]\nPause=abc\nNextLine=99999999999\n"
         "[ModeTwo]\nPause=  -20  \nFontSize=$20\nEraseEarlier=yes\nNextLine=\n"
         "[ModeThree]\nRepeats=3\nReadAloud=true\nNextLine=1.5\n"
         "[FloatingWord]\nFontName=Liberation Sans\nFontHeight=big\nFontColor=red\nRightGap=100\n",
         {{"SpinEdit6", "-20"},
          {"SpinEdit7", "32"},
          {"SpinEdit2", "3"},
          {"CheckBox3", "1"},
          {"FontName", "Liberation Sans"}}},
        {"the review's fields",
         "[Review]\nNewPerDay=5\nRetention=abc\nReadAloud=1\nModesOrder=1\n",
         {{"SpinEdit8", "5"}}},
        {"the modes' order and the directions",
         "[Review]\nModesOrder=memory\nAsking=reverse\n",
         {{"ComboBox1", "1"}, {"ComboBox2", "1"}}},
        {"unknown names", "[Review]\nModesOrder=random\nAsking=2\n", {}},
        {"colour and place",
         "[FloatingWord]\nFontColor=#00FF80\nRightGap=100\nBottomGap=-50\n[ModeTwo]\nNextLine=3\n",
         {{"FontColor", std::to_string(0x80FF00)},
          {"Place", "924,818"},
          {"Gaps", "100,-50"},
          {"ScatterIndex", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Restart({}, [&] { WriteSettings(c.text); });
        EXPECT_EQ(Take(), With(firstStart, c.applied));
        EXPECT_TRUE(BoxTexts().empty());
    }
}

// Whatever else the file holds, and however much of it, every entry in it is read, and a save
// changes only its own entries: the user's notes, other programs' sections and lines of no meaning
// stay as they were.
TEST_F(SavedStateTest, EveryEntryOfALargeOrDamagedFileIsReadAndASaveKeepsItsOtherLines) {
    const std::string top = "; the learner's own notes\n[Review]\nNewPerDay=99\n";
    const std::string end = "[ModeOne]\nPause=700\n";
    std::string lines; // 10 MB of lines that are none of the program's entries
    for (int i = 0; lines.size() < (10 << 20); ++i)
        lines += i % 100 == 0 ? "[Other" + std::to_string(i) + "]\nkey=" + std::to_string(i) + "\n"
                              : "line " + std::to_string(i) + " of someone's text\n";
    const struct {
        const char* kind;
        std::string text;
    } cases[] = {
        {"10 MB of other lines between", top + lines + end},
        {"a NUL in the middle", top + std::string("x=\0\0y\n\0\n", 8) + end},
        {"lines too long to be entries",
         top + "Weights=" + std::string(1 << 20, '1') + "\n" + std::string(3 << 20, '\t') + "\n" + end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Restart({}, [&] { WriteSettings(c.text); });
        EXPECT_EQ(Take(), With(firstStart, {{"SpinEdit8", "99"}, {"SpinEdit5", "700"}}));
        headless::SetText(Form1->SpinEdit4, "2500");
        headless::Advance(3000);
        EXPECT_FALSE(Form1->Label19.Visible()) << Form1->Label19.Caption();
        const std::string saved = SettingsText();
        EXPECT_TRUE(saved == c.text + "\n[ModeThree]\nPause=2500\n")
            << "the file's " << saved.size() << " bytes are not its " << c.text.size() << " and the change";
    }
}

#ifndef _WIN32
// A file that could not be read whole is never written over, whatever stops the reading: the save
// says so in the main window, and once the file reads again the next save merges into all of it.
TEST_F(SavedStateTest, AFileThatIsNotReadWholeIsNeverWrittenOver) {
    namespace fs = std::filesystem;
    const std::string good = "; mine\n[ModeOne]\nPause=500\n";
    const std::string rest = "[ModeThree]\nRepeats=4\n";
    struct Case {
        const char* kind;
        std::string text;
        std::function<void()> obstacle, clear;
        Snapshot applied;
        std::string reason;
    };
    const Case cases[] = {
        {"larger than is read",
         good + std::string(platform::kMaxSettingsBytes, ' ') + "\n" + rest,
         {},
         [&] { fs::resize_file(settings, good.size()); },
         {{"SpinEdit5", "500"}},
         "больше 64 МиБ"},
        {"a read that fails half-way",
         good + rest,
         [&] {
             failReadOf = settings;
             failReadFrom = static_cast<off_t>(good.size());
         },
         [] { failReadOf.clear(); },
         {{"SpinEdit5", "500"}},
         std::strerror(EIO)},
        {"a read that fails at once (as a file of mode 000 for anyone but root)",
         good + rest,
         [&] {
             failReadOf = settings;
             failReadFrom = 0;
         },
         [] { failReadOf.clear(); },
         {},
         std::strerror(EIO)},
        {"a folder in its place",
         "",
         [&] {
             fs::remove(settings);
             fs::create_directory(settings);
         },
         [&] { fs::remove(settings); },
         {},
         std::strerror(EISDIR)},
    };
    const auto identity = [&] {
        struct stat info {};
        ::stat(settings.c_str(), &info);
        return std::to_string(info.st_ino) + " " + std::to_string(info.st_size) + " " +
               std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Restart({}, [&] {
            WriteSettings(c.text);
            if (c.obstacle) c.obstacle();
        });
        EXPECT_EQ(Take(), With(firstStart, c.applied)) << "what could be read is read";
        const std::string before = identity();
        testing::internal::CaptureStderr();
        headless::SetText(Form1->SpinEdit6, "50");
        headless::Advance(3000);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(identity(), before) << "left as it was";
        EXPECT_TRUE(Form1->Label19.Visible());
        EXPECT_EQ(Form1->Label19.Caption(),
                  "настройки не сохранены: файл не прочитан целиком (" + c.reason + "), он оставлен как был");
        EXPECT_NE(said.find(settings), std::string::npos) << said;
        EXPECT_TRUE(BoxTexts().empty());

        // Once it reads, the change waiting and the next one go in, and what was there stays.
        c.clear();
        const std::string kept = fs::exists(settings) ? SettingsText() : "";
        headless::SetText(Form1->SpinEdit4, "2500");
        headless::Advance(3000);
        EXPECT_FALSE(Form1->Label19.Visible());
        EXPECT_TRUE(SettingsText().starts_with(kept)) << SettingsText().substr(0, 200);
        EXPECT_EQ(OnDisk("ModeTwo", "Pause"), "50");
        EXPECT_EQ(OnDisk("ModeThree", "Pause"), "2500");
    }
}
#endif

TEST_F(SavedStateTest, TheSavedDictionaryOpensThroughTheOrdinaryLoad) {
    Begin();
    const std::string kept = Dictionary(3, "kept.txt");
    Load(kept);
    Restart();
    EXPECT_EQ(Take(), With(firstStart, {{"Count", "кооличество слов в словаре 3"}, {"Lines", "3"}}));
    EXPECT_EQ(headless::HttpRequests().size(), 2u); // each run's first load checks for an update

    // Rejected now: the usual message, and nothing loaded.
    MakeFile("kept.txt", "a=b\r\nno sign\r\n");
    Restart();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"в строке 1 нет знака ="});
    EXPECT_EQ(Take(), firstStart);

    // Gone: passed over without a word, and still remembered for when it comes back.
    std::filesystem::remove(kept);
    Restart();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"в строке 1 нет знака ="});
    EXPECT_EQ(Take(), firstStart);
    Dictionary(2, "kept.txt");
    Restart();
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 2);
}

// A saved path that names no regular file (a FIFO, whose open would block the start, a device, a
// folder) is passed over at the start as a missing file is: no message, nothing loaded, and the
// start goes on. Named on the command line, it gets the load's message instead.
TEST_F(SavedStateTest, APathThatIsNoRegularFileNeverHoldsTheStart) {
    Begin();
    const Deadline deadline(std::chrono::seconds(60), "a start with a path that is no regular file");
    for (const NotAFile& c : NotRegularFiles(dir.string())) {
        SCOPED_TRACE(c.path);
        headless::Reset();
        Restart({}, [&] { WriteSettings("[Dictionary]\r\nPath=" + c.path + "\r\n"); });
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
        EXPECT_EQ(Form1->Learner.Words.Path, c.path) << "the path is still remembered";
        EXPECT_EQ(Take(), firstStart);

        Restart({c.path});
        // Named as the command line made it: absolute.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Нельзя открыть «" + Form1->StartDictionary +
                                                       "»: это " + c.kind + ", а не обычный файл."});
        EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 0);
    }
}

TEST_F(SavedStateTest, AFileNamedOnTheCommandLineOpensInsteadOfTheSavedOne) {
    Begin();
    Load(Dictionary(3, "saved.txt"));
    const std::string named = Dictionary(5, "named.txt");
    Restart({named});
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 5);
    EXPECT_EQ(Form1->Label15.Caption(), "кооличество слов в словаре 5");
    // It is now the one remembered.
    Restart();
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 5);

    // A named file that cannot be opened says so, as a choice in the dialog does.
    Restart({(dir / "none.txt").string()});
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("none.txt"), std::string::npos);
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 0);
}

TEST_F(SavedStateTest, DroppedFilesLoadTheFirstAsTheDialogDoes) {
    Begin();
    Form1->DropFiles({Dictionary(4, "first.txt"), Dictionary(2, "second.txt")});
    EXPECT_EQ(Form1->Label15.Caption(), "кооличество слов в словаре 4");

    // A folder gets the dialog's message and leaves the dictionary; so does a rejected file.
    Form1->DropFiles({dir.string()});
    Form1->DropFiles({MakeFile("bad.txt", "no sign\r\n")});
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_NE(BoxTexts()[0].find(dir.string()), std::string::npos);
    EXPECT_EQ(BoxTexts()[1], "в строке 0 нет знака =");
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 4);

    // While mode one runs, it goes on over the new lines.
    headless::Click(Form1->Button17);
    headless::Advance(1000);
    Form1->DropFiles({Dictionary(2, "second.txt")});
    headless::Advance(2000);
    EXPECT_EQ(Form2->Label1.Caption(), "w0=t0");
}

TEST_F(SavedStateTest, AFileThatCannotBeWrittenLosesOnlyThisRun) {
    Begin();
    headless::SetText(Form1->SpinEdit5, "300");
    Restart();
    const std::string before = SettingsText();
    ASSERT_NE(before.find("Pause=300"), std::string::npos);

    headless::SetText(Form1->SpinEdit5, "400");
    const std::string saved = settings;
    settings = (dir / "no such folder" / "tolvik.ini").string();
    headless::SetSettingsPath(settings);
    testing::internal::CaptureStderr();
    headless::CloseWindow(*Form1);
    ShutDown();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no such folder"), std::string::npos) << said;
    EXPECT_TRUE(BoxTexts().empty());

    settings = saved;
    StartUp();
    headless::SetSettingsPath(settings);
    RestoreState();
    EXPECT_EQ(Form1->SpinEdit5.Caption(), "300");
}

#ifndef _WIN32
TEST_F(SavedStateTest, ASaveCutOffBeforeTheRenameLeavesTheOldFileWhole) {
    Begin();
    headless::SetText(Form1->SpinEdit5, "300");
    Restart();
    const std::string before = SettingsText();

    headless::SetText(Form1->SpinEdit5, "400");
    failRename = true;
    testing::internal::CaptureStderr();
    headless::CloseWindow(*Form1);
    ShutDown();
    testing::internal::GetCapturedStderr();
    failRename = false;
    EXPECT_EQ(SettingsText(), before);
    // Nor is the new file left lying beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    StartUp();
    headless::SetSettingsPath(settings);
    RestoreState();
    EXPECT_EQ(Form1->SpinEdit5.Caption(), "300");
}
#endif

// ---- Saving as the learner goes

TEST_F(SavedStateTest, EachKindOfChangeReachesTheDiskWithinItsTime) {
    struct Case {
        const char* what;
        std::function<void()> before; // what leads up to the change, saved first
        std::function<void()> change;
        std::string section, name, value;
        std::uint32_t notBefore; // ms after the change; 0: at once
        std::uint32_t savedBy;
    };
    const std::string dictionary = Dictionary(10);
    TForm1* f = nullptr;
    const auto startModeOne = [&] {
        headless::Click(f->Button17);
        headless::Advance(1000); // the first line, 0
    };
    // A pause that keeps mode one on its first line while the test waits.
    const auto slowDictionary = [&] {
        headless::SetText(f->SpinEdit5, "100000");
        Load(dictionary);
    };
    const Case cases[] = {
        {"a typed field",
         {},
         [&] { headless::SetText(f->SpinEdit5, "700"); },
         "ModeOne",
         "Pause",
         "700",
         2000,
         2000},
        {"an arrow",
         {},
         [&] { headless::PressArrow(f->SpinEdit7, 1); },
         "ModeTwo",
         "FontSize",
         "26",
         2000,
         2000},
        {"a check box",
         {},
         [&] { headless::Toggle(f->CheckBox2); },
         "ModeTwo",
         "EraseEarlier",
         "true",
         2000,
         2000},
        {"a field of the review",
         {},
         [&] { headless::SetText(f->SpinEdit9, "80"); },
         "Review",
         "Retention",
         "80",
         2000,
         2000},
        {"the page in front",
         {},
         [&] { headless::SelectPage(f->PageControl1, 2); },
         "MainWindow",
         "Page",
         "2",
         2000,
         2000},
        {"a step button",
         {},
         [&] { headless::Click(f->Button10); },
         "FloatingWord",
         "RightGap",
         "50",
         2000,
         2000},
        {"a dictionary loaded", {}, [&] { Load(dictionary); }, "Dictionary", "Path", dictionary, 0, 0},
        {"a line shown by mode one", slowDictionary, startModeOne, "ModeOne", "NextLine", "1", 5000, 5000},
        {"mode one stopped",
         [&] {
             slowDictionary();
             startModeOne();
         },
         [&] { headless::Click(f->Button2); }, "ModeOne", "NextLine", "1", 0, 0},
        {"the window minimised", [&] { headless::SetText(f->SpinEdit6, "55"); },
         [&] { f->UserChangedState(TWindowState::wsMinimized); }, "ModeTwo", "Pause", "55", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(settings);
        Restart();
        f = Form1;
        if (c.before) c.before();
        headless::Advance(1500); // past the second that follows a save
        c.change();
        if (c.notBefore > 0) {
            headless::Advance(c.notBefore - 1);
            EXPECT_NE(OnDisk(c.section, c.name), c.value) << "saved too soon";
        }
        headless::Advance(c.savedBy - (c.notBefore > 0 ? c.notBefore - 1 : 0));
        EXPECT_EQ(OnDisk(c.section, c.name), c.value);
        EXPECT_TRUE(BoxTexts().empty());
    }
}

TEST_F(SavedStateTest, ChangesInQuickSuccessionMakeOneSaveAndSavesAreASecondApart) {
    Begin();
    headless::Advance(1500);
    const int start = headless::SettingsWrites();
    // Typing: a change every 300 ms for three seconds, then nothing.
    for (int i = 0; i < 10; ++i) {
        headless::SetText(Form1->SpinEdit5, std::to_string(100 + i));
        headless::Advance(300);
    }
    EXPECT_EQ(headless::SettingsWrites(), start) << "no save while the typing goes on";
    headless::Advance(1700);
    EXPECT_EQ(headless::SettingsWrites(), start + 1);
    EXPECT_EQ(OnDisk("ModeOne", "Pause"), "109");

    // A load right after that save waits out the second.
    Load(Dictionary(30000));
    EXPECT_EQ(headless::SettingsWrites(), start + 1);
    headless::Advance(999);
    EXPECT_EQ(headless::SettingsWrites(), start + 1);
    headless::Advance(1);
    EXPECT_EQ(headless::SettingsWrites(), start + 2);
    EXPECT_NE(OnDisk("Dictionary", "Path"), "(none)");

    // Mode one at a 1 ms pace: the line it reached goes to the disk every five seconds, not at
    // every line.
    headless::SetText(Form1->SpinEdit5, "1");
    headless::Advance(3000);
    const int before = headless::SettingsWrites();
    headless::Click(Form1->Button17);
    headless::Advance(21000);
    EXPECT_GE(headless::SettingsWrites() - before, 3);
    EXPECT_LE(headless::SettingsWrites() - before, 5);
    // Nothing changed, nothing written.
    headless::Click(Form1->Button2);
    headless::Advance(1000);
    const int stopped = headless::SettingsWrites();
    headless::Advance(60000);
    EXPECT_EQ(headless::SettingsWrites(), stopped);
}

TEST_F(SavedStateTest, ASaveKeepsWhatAnotherProgramSavedMeanwhile) {
    Begin();
    headless::SetText(Form1->SpinEdit5, "700");
    headless::Advance(3000);
    ASSERT_EQ(OnDisk("ModeOne", "Pause"), "700");

    // Another program running at the same time saves its own changes, and an entry this one does
    // not know.
    rtl::IniEntries other = rtl::ParseIni(SettingsText());
    other[{"ModeOne", "Pause"}] = "111";
    other[{"ModeTwo", "Pause"}] = "333";
    other[{"Review", "NewPerDay"}] = "15";
    WriteSettings(rtl::FormatIni(other));

    headless::SetText(Form1->SpinEdit4, "2500");
    headless::Advance(3000);
    EXPECT_EQ(OnDisk("ModeThree", "Pause"), "2500"); // this program's change
    EXPECT_EQ(OnDisk("ModeOne", "Pause"), "111");    // the other's, newer than this one's last save
    EXPECT_EQ(OnDisk("ModeTwo", "Pause"), "333");
    EXPECT_EQ(OnDisk("Review", "NewPerDay"), "15");

    // The last change of an entry wins.
    headless::SetText(Form1->SpinEdit5, "800");
    Restart();
    EXPECT_EQ(Form1->SpinEdit5.Caption(), "800");
    EXPECT_EQ(Form1->SpinEdit6.Caption(), "333");
    EXPECT_EQ(Form1->SpinEdit4.Caption(), "2500");
    EXPECT_EQ(OnDisk("Review", "NewPerDay"), "15");
}

#ifndef _WIN32
TEST_F(SavedStateTest, AFailedSaveIsToldOnceInTheMainWindowAndTheOldFileStays) {
    Begin();
    headless::SetText(Form1->SpinEdit5, "300");
    headless::Advance(3000);
    const std::string before = SettingsText();
    ASSERT_NE(before.find("Pause=300"), std::string::npos);
    EXPECT_FALSE(Form1->Label19.Visible());

    testing::internal::CaptureStderr();
    failRename = true;
    headless::SetText(Form1->SpinEdit5, "400");
    headless::Advance(3000);
    failRename = false;
    EXPECT_EQ(SettingsText(), before);
    EXPECT_TRUE(Form1->Label19.Visible());
    const std::string told = Form1->Label19.Caption();
    EXPECT_EQ(told, std::string("настройки не сохранены: ") + std::strerror(EIO));
    EXPECT_TRUE(BoxTexts().empty()) << "no box waits for an answer";

    // A second failure, for another reason, is not told again.
    const std::string good = settings;
    headless::SetSettingsPath((dir / "no such folder" / "tolvik.ini").string());
    headless::SetText(Form1->SpinEdit5, "450");
    headless::Advance(3000);
    EXPECT_EQ(Form1->Label19.Caption(), told);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(std::strerror(EIO)), std::string::npos) << said;
    EXPECT_NE(said.find("no such folder"), std::string::npos) << said;

    // The changes wait for a save that works; the notice goes with it.
    headless::SetSettingsPath(good);
    headless::SetText(Form1->SpinEdit6, "50");
    headless::Advance(3000);
    EXPECT_EQ(OnDisk("ModeOne", "Pause"), "450");
    EXPECT_EQ(OnDisk("ModeTwo", "Pause"), "50");
    EXPECT_FALSE(Form1->Label19.Visible());
}

TEST_F(SavedStateTest, ALinkedFileStaysALinkAndTheFileKeepsItsMode) {
    namespace fs = std::filesystem;
    for (const fs::perms mode : {fs::perms(0444), fs::perms(0600), fs::perms(0664)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(mode)));
        // A dotfile manager's link, relative to the link's folder, into a folder of its own.
        fs::remove_all(dir / "dotfiles");
        fs::remove(settings);
        fs::create_directories(dir / "dotfiles");
        const fs::path target = dir / "dotfiles" / "tolvik.ini";
        std::ofstream(target) << "[ModeOne]\nPause=5\n";
        fs::permissions(target, mode);
        fs::create_symlink("dotfiles/tolvik.ini", settings);
        Restart();
        EXPECT_EQ(Form1->SpinEdit5.Caption(), "5");

        headless::SetText(Form1->SpinEdit5, "700");
        headless::Advance(3000);
        EXPECT_TRUE(fs::is_symlink(settings));
        EXPECT_EQ(fs::read_symlink(settings), "dotfiles/tolvik.ini");
        EXPECT_EQ(OnDisk("ModeOne", "Pause"), "700");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, mode);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dotfiles"), {}), 1) << "nothing left beside it";
    }
}
#endif

} // namespace

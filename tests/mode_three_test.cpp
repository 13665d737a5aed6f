#include "fixture.h"

#include "platform/application.h"
#include "shell/program.h"

#include <algorithm>

namespace {

constexpr char kCreationError[] = "Класс не зарегистрирован, ProgID: \"SAPI.SpVoice\"";

class ModeThreeTest : public ProgramTest {
  protected:
    // Loads a dictionary of these lines (each must hold "=").
    void LoadLines(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines)
            text += line + "\r\n";
        Load(MakeFile("dict.txt", text));
        ASSERT_EQ(Lines(), lines);
    }
    void Start() { headless::Click(Form1->Button4); }
    void Stop() { headless::Click(Form1->Button6); }
    void ReadAloud(int times) {
        headless::Toggle(Form1->CheckBox3);
        headless::SetText(Form1->SpinEdit2, std::to_string(times));
    }
    // Lets ms pass (by default the timer's interval, one tick) and gives the line and number shown.
    std::pair<std::string, std::string> Tick(std::uint32_t ms = 0) {
        headless::Advance(ms ? ms : Form1->Timer3.Interval());
        return {Form1->Label11.Caption(), Form1->Label13.Caption()};
    }
    // The machine calls of speech and COM from this point on.
    void Mark() { mark_ = headless::Calls().size(); }
    std::vector<std::string> SpeechCalls() const {
        const auto& calls = headless::Calls();
        std::vector<std::string> out;
        std::copy_if(calls.begin() + static_cast<std::ptrdiff_t>(mark_), calls.end(), std::back_inserter(out),
                     [](const std::string& call) {
                         return call.starts_with("Voice") || call.starts_with("Sleep") ||
                                call.starts_with("CreateOleObject") || call.starts_with("Release") ||
                                call.starts_with("Co");
                     });
        return out;
    }

    std::size_t mark_ = 0;
};

TEST_F(ModeThreeTest, StartWithoutDictionaryChangesNothing) {
    Form1->ModeThree.SpeechStopped = true;
    Mark();
    Start();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"выберите словарь"});
    EXPECT_EQ(headless::Boxes().back().Icon, TBoxIcon::None);
    EXPECT_TRUE(SpeechCalls().empty());
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_EQ(Form1->Cursor.Index, -1);
    EXPECT_EQ(Form1->ModeThree.Voice, nullptr);
    EXPECT_TRUE(Form1->ModeThree.SpeechStopped);
}

TEST_F(ModeThreeTest, StartMakesANewVoiceAtRateMinusThreeAndRuns) {
    LoadLines({"a=1", "b=2", "c=3"});
    Form1->ModeThree.SpeechStopped = true;
    headless::SetText(Form1->SpinEdit3, "2");
    Mark();
    Start();
    EXPECT_EQ(SpeechCalls(),
              (std::vector<std::string>{"CoInitialize", "CreateOleObject SAPI.SpVoice", "Voice 1 rate -3"}));
    EXPECT_NE(Form1->ModeThree.Voice, nullptr);
    EXPECT_EQ(Form1->Cursor.Index, 1);
    EXPECT_TRUE(Form1->Timer3.Enabled());
    EXPECT_FALSE(Form1->ModeThree.SpeechStopped);
    EXPECT_TRUE(BoxTexts().empty());
}

// The cursor comes from page three's own start field; page one's field is set apart to show it
// is not the one read. A start value that names no line gives line 0.
TEST_F(ModeThreeTest, LinesComeInOrderAndWrap) {
    struct Case {
        std::vector<std::string> lines;
        std::string start;
        std::vector<std::string> shown; // Label13 at successive ticks
    };
    const Case cases[] = {
        {{"a=1", "b=2", "c=3"}, "0", {"0", "1", "2", "0", "1"}},
        {{"a=1", "b=2", "c=3"}, "1", {"1", "2", "0", "1"}},
        {{"a=1"}, "0", {"0", "0", "0"}},
        {{"a=1", "b=2", "c=3"}, "7", {"0", "1", "2", "0"}},
        {{"a=1", "b=2", "c=3"}, "3", {"0", "1"}},
        {{"a=1", "b=2", "c=3"}, "-4", {"0", "1"}},
        {{"a=1", "b=2", "c=3"}, "-2147483648", {"0", "1"}},
        {{"a=1", "b=2", "c=3"}, "", {"0", "1"}},
    };
    headless::SetText(Form1->SpinEdit1, "2");
    headless::SetText(Form1->SpinEdit4, "1000");
    for (const auto& c : cases) {
        SCOPED_TRACE("start " + c.start + ", " + std::to_string(c.lines.size()) + " lines");
        LoadLines(c.lines);
        headless::SetText(Form1->SpinEdit3, c.start);
        Start();
        for (const auto& number : c.shown) {
            const auto [line, shownNumber] = Tick();
            EXPECT_EQ(shownNumber, number);
            EXPECT_EQ(line, c.lines.at(std::stoul(number)));
        }
        Stop();
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ModeThreeTest, ShorterDictionaryWhileRunningGoesBackToLineZero) {
    headless::SetText(Form1->SpinEdit4, "1000");
    LoadLines({"a=1", "b=2", "c=3", "d=4"});
    headless::SetText(Form1->SpinEdit3, "2");
    Start();
    EXPECT_EQ(Tick().second, "2");
    LoadLines({"x=1", "y=2"});
    EXPECT_EQ(Form1->Cursor.Index, 2); // a load leaves the cursor alone
    EXPECT_EQ(Tick(), (std::pair<std::string, std::string>{"x=1", "0"}));
    EXPECT_EQ(Tick(), (std::pair<std::string, std::string>{"y=2", "1"}));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ModeThreeTest, SpokenTextDropsTheFirstCharacterAfterTheEqualsSign) {
    const std::pair<std::string, std::string> cases[] = {
        {"кот = cat", "cat"}, {"кот=cat", "at"}, {"кот =", ""},    {"кот=", ""},
        {"cat=кот", "от"},    {"a==b", "b"},     {"= x y", "x y"}, {"=", ""},
    };
    std::vector<std::string> lines;
    for (const auto& c : cases)
        lines.push_back(c.first);
    LoadLines(lines);
    headless::SetText(Form1->SpinEdit4, "100000");
    ReadAloud(1);
    Start();
    for (const auto& [line, spoken] : cases) {
        Mark();
        EXPECT_EQ(Tick().first, line);
        EXPECT_EQ(SpeechCalls(), (std::vector<std::string>{"Voice 1 Speak " + spoken, "Sleep 1000"})) << line;
    }
}

TEST_F(ModeThreeTest, EachReadingIsFollowedByItsPause) {
    const std::pair<std::string, int> cases[] = {{"0", 0}, {"1", 1}, {"3", 3}, {"-2", 0}, {"", 0}, {"x", 0}};
    LoadLines({"кот = cat"});
    headless::SetText(Form1->SpinEdit4, "100000");
    headless::Toggle(Form1->CheckBox3);
    int voice = 0;
    for (const auto& [field, times] : cases) {
        SCOPED_TRACE("repetitions \"" + field + "\"");
        headless::SetText(Form1->SpinEdit2, field);
        Start();
        Mark();
        const auto before = headless::Now();
        const auto pause = Form1->Timer3.Interval();
        headless::Advance(pause);
        const std::string speak = "Voice " + std::to_string(++voice) + " Speak cat";
        std::vector<std::string> expected;
        for (int i = 0; i < times; ++i)
            expected.insert(expected.end(), {speak, "Sleep 1000"});
        EXPECT_EQ(SpeechCalls(), expected);
        // The readings block the thread; the clock stands where the last pause ended.
        EXPECT_EQ(headless::Now(), before + pause + 1000u * static_cast<unsigned>(times));
        Stop();
    }
}

TEST_F(ModeThreeTest, UntickedBoxNeverSpeaksNorPauses) {
    LoadLines({"кот = cat", "пёс = dog"});
    headless::SetText(Form1->SpinEdit4, "1000");
    headless::SetText(Form1->SpinEdit2, "3");
    Start();
    Mark();
    EXPECT_EQ(Tick().second, "0");
    Form1->ModeThree.SpeechStopped = true; // not looked at while the box is unticked
    EXPECT_EQ(Tick().second, "1");
    EXPECT_TRUE(SpeechCalls().empty());
    EXPECT_TRUE(Form1->Timer3.Enabled());
}

TEST_F(ModeThreeTest, StopStopsTheTicksAndKeepsTheVoice) {
    LoadLines({"a=1", "b=2"});
    headless::SetText(Form1->SpinEdit4, "1000");
    Start();
    Tick();
    Stop();
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_TRUE(Form1->ModeThree.SpeechStopped);
    EXPECT_EQ(Form1->Cursor.Index, 0);
    EXPECT_NE(Form1->ModeThree.Voice, nullptr);
    EXPECT_EQ(headless::LiveVoices(), 1);
    EXPECT_EQ(Tick(5000).second, "0");
}

// A click taken during a tick's own message handling: the tick still shows its line, speaks
// nothing, and switches the timer off once more.
TEST_F(ModeThreeTest, StopHandledInsideATickShowsOneMoreLineAndSpeaksNothing) {
    LoadLines({"кот = cat", "пёс = dog", "ёж = hedgehog"});
    headless::SetText(Form1->SpinEdit4, "100000");
    ReadAloud(2);
    Start();
    Tick();
    headless::PostIntoTick(Form1->Timer3, [&] { Stop(); });
    Mark();
    EXPECT_EQ(Tick(), (std::pair<std::string, std::string>{"пёс = dog", "1"}));
    EXPECT_TRUE(SpeechCalls().empty());
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_EQ(Form1->Cursor.Index, 1);

    // A tick whose message was already waiting when the stop came: it switches the timer off again.
    Start();
    Form1->ModeThree.SpeechStopped = true;
    Mark();
    EXPECT_EQ(Tick().first, "кот = cat");
    EXPECT_TRUE(SpeechCalls().empty());
    EXPECT_FALSE(Form1->Timer3.Enabled());
}

TEST_F(ModeThreeTest, ClosingTheMainWindowInsideATick) {
    LoadLines({"кот = cat", "пёс = dog"});
    headless::SetText(Form1->SpinEdit4, "1000");
    ReadAloud(1);
    Start();
    headless::PostIntoTick(Form1->Timer3, [&] { headless::CloseWindow(*Form1); });
    Mark();
    EXPECT_EQ(Tick().first, "кот = cat");
    EXPECT_TRUE(headless::LoopTerminated());
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_TRUE(Form1->ModeThree.SpeechStopped);
    ShutDown();
    // No speech; the voice goes before COM does.
    EXPECT_EQ(SpeechCalls(), (std::vector<std::string>{"Release voice 1", "CoUninitialize"}));
    EXPECT_EQ(headless::LiveVoices(), 0);
    StartUp(); // for TearDown
}

TEST_F(ModeThreeTest, StartWhileRunningResetsTheCursorAndReplacesTheVoice) {
    LoadLines({"a=1", "b=2", "c=3"});
    headless::SetText(Form1->SpinEdit4, "1000");
    Start();
    Tick();
    Tick();
    headless::Advance(500);
    Mark();
    Start();
    EXPECT_EQ(SpeechCalls(), (std::vector<std::string>{"CoInitialize", "CreateOleObject SAPI.SpVoice",
                                                       "Release voice 1", "Voice 2 rate -3"}));
    EXPECT_EQ(headless::LiveVoices(), 1);
    // The timer's count runs on: the next tick is 500 ms away, not a whole pause.
    EXPECT_EQ(Tick(499).second, "1");
    EXPECT_EQ(Tick(1).second, "0");
}

TEST_F(ModeThreeTest, FailedCreationLeavesTheModeAsItWas) {
    LoadLines({"a=1", "b=2", "c=3"});
    headless::SetText(Form1->SpinEdit4, "1000");
    headless::SetVoiceError(headless::VoiceStep::Create, "Класс не зарегистрирован");

    // Idle: it stays idle, also with reading aloud off.
    Start();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCreationError});
    EXPECT_EQ(headless::Boxes().back().Icon, TBoxIcon::Stop);
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_EQ(Form1->ModeThree.Voice, nullptr);
    EXPECT_EQ(Form1->Cursor.Index, -1);

    // Running: it runs on with the voice it had.
    headless::SetVoiceError(headless::VoiceStep::Create, std::nullopt);
    Start();
    Tick();
    headless::SetVoiceError(headless::VoiceStep::Create, "Класс не зарегистрирован");
    headless::SetText(Form1->SpinEdit3, "2");
    ReadAloud(1);
    headless::SetText(Form1->SpinEdit4, "100000");
    Start();
    EXPECT_EQ(BoxTexts().back(), kCreationError);
    EXPECT_TRUE(Form1->Timer3.Enabled());
    EXPECT_FALSE(Form1->ModeThree.SpeechStopped);
    EXPECT_EQ(Form1->Cursor.Index, 0);
    EXPECT_EQ(headless::LiveVoices(), 1);
    Mark();
    EXPECT_EQ(Tick().first, "b=2");
    EXPECT_EQ(SpeechCalls(), (std::vector<std::string>{"Voice 1 Speak ", "Sleep 1000"}));
}

TEST_F(ModeThreeTest, FailedRateKeepsTheNewVoiceButDoesNotStart) {
    LoadLines({"a=1", "b=2"});
    Stop();
    headless::SetVoiceError(headless::VoiceStep::Rate, "Недопустимый параметр.");
    Mark();
    Start();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Недопустимый параметр."});
    EXPECT_EQ(SpeechCalls(),
              (std::vector<std::string>{"CoInitialize", "CreateOleObject SAPI.SpVoice", "Voice 1 rate -3"}));
    EXPECT_NE(Form1->ModeThree.Voice, nullptr);
    EXPECT_EQ(headless::LiveVoices(), 1);
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_TRUE(Form1->ModeThree.SpeechStopped);
    EXPECT_EQ(Form1->Cursor.Index, -1);
}

TEST_F(ModeThreeTest, FailedSpeechSkipsTheRestOfTheTickAndTheNextTickTriesAgain) {
    LoadLines({"кот = cat", "пёс = dog", "ёж = hedgehog"});
    headless::SetText(Form1->SpinEdit4, "1000");
    ReadAloud(3);
    Start();
    headless::SetVoiceError(headless::VoiceStep::Speak, "Звуковое устройство недоступно");
    // While the first failure's box is open, the next tick still shows its line.
    std::string shownWhenFailed, shownWhileOpen;
    headless::OnNextBox([&](const headless::Box&) {
        shownWhenFailed = Form1->Label11.Caption();
        headless::Advance(1000);
        shownWhileOpen = Form1->Label11.Caption();
    });
    Mark();
    Tick();
    EXPECT_EQ(shownWhenFailed, "кот = cat");
    EXPECT_EQ(shownWhileOpen, "пёс = dog");
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().front(), "Звуковое устройство недоступно.");
    const auto calls = SpeechCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Sleep 1000"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Voice 1 Speak cat"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Voice 1 Speak dog"), 1);
    EXPECT_TRUE(Form1->Timer3.Enabled());

    // The engine is back: the next tick reads in full.
    headless::SetVoiceError(headless::VoiceStep::Speak, std::nullopt);
    headless::SetText(Form1->SpinEdit4, "100000");
    Mark();
    EXPECT_EQ(Tick().first, "ёж = hedgehog");
    EXPECT_EQ(SpeechCalls(),
              (std::vector<std::string>{"Voice 1 Speak hedgehog", "Sleep 1000", "Voice 1 Speak hedgehog",
                                        "Sleep 1000", "Voice 1 Speak hedgehog", "Sleep 1000"}));
}

TEST_F(ModeThreeTest, TheFirstTickComesAfterASecondThenTheFieldSetsThePause) {
    LoadLines({"a=1", "b=2", "c=3"});
    Start(); // the field holds 2000
    EXPECT_EQ(Tick(999).second, "0");
    EXPECT_EQ(Form1->Label11.Caption(), "слова по порядку");
    EXPECT_EQ(Tick(1).second, "0");
    EXPECT_EQ(Form1->Timer3.Interval(), 2000u);
    headless::SetText(Form1->SpinEdit4, "500");
    EXPECT_EQ(Tick(1999).second, "0");
    EXPECT_EQ(Tick(1).second, "1");
    EXPECT_EQ(Tick(500).second, "2");
}

// Modes one and three step the same cursor: between them the lines come in order, and a start of
// either sets it back for both. Mode one's start and tick come with their own change; enable this
// once they are in.
TEST_F(ModeThreeTest, ModesOneAndThreeShareTheCursor) {
    LoadLines({"a=1", "b=2", "c=3", "d=4"});
    headless::SetText(Form1->SpinEdit5, "1000");
    headless::SetText(Form1->SpinEdit4, "1000");
    headless::Click(Form1->Button17); // mode one: ticks at 1000, 2000, 3000
    headless::Advance(500);
    Start(); // mode three: ticks at 1500, 2500; the cursor back to the start line for both
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        headless::Advance(500);
        shown.push_back(i % 2 == 0 ? Form1->Label1.Caption() : Form1->Label13.Caption());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "2", "3", "0"}));
}

// A pause of 0 or below leaves the timer without ticks; a later start with a positive pause
// brings them back, and a start with the field still at 0 does not.
TEST_F(ModeThreeTest, PauseOfZeroOrLessUntilAStartWithAPositivePause) {
    for (const std::string pause : {"0", "-5"}) {
        SCOPED_TRACE("pause " + pause);
        LoadLines({"a=1", "b=2", "c=3"});
        headless::SetText(Form1->SpinEdit4, pause);
        Start();
        EXPECT_EQ(Tick(1000).second, "0");
        Tick(100000);
        EXPECT_EQ(Form1->Cursor.Index, 0);
        EXPECT_TRUE(Form1->Timer3.Enabled());
        Stop();
        Start();
        Tick(100000);
        EXPECT_EQ(Form1->Cursor.Index, -1);
        Stop();
        headless::SetText(Form1->SpinEdit4, "700");
        Start();
        Tick(699);
        EXPECT_EQ(Form1->Cursor.Index, -1);
        EXPECT_EQ(Tick(1).second, "0");
        EXPECT_EQ(Tick(700).second, "1");
        Stop();
    }
}

} // namespace

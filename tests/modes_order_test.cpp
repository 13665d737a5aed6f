// The modes in the learner's memory order ("порядок в режимах: по памяти") on the headless front end,
// on a clock the test sets, beside the dictionary's order, which stays as it always was.
#include "learner_fixture.h"

#include "platform/global_key.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using learn::kDay;
using learn::kMinute;
using learn::Time;
using Shown = std::vector<std::string>;

class ModesOrderTest : public LearnerTest {
  protected:
    // "слово 3" and "слово 2" are overdue, "слово 3" the more; "слово 1" is in its learning step;
    // "слово 4" is known and due in two days; "слово 0" and "слово 5" are new.
    void WriteMixedLog() const {
        WriteReviews({
            {kNow - 2 * kMinute, learn::Grade::Again, 900, Word(1)},
            {kNow - 10 * kDay, learn::Grade::Easy, 900, Word(2)},
            {kNow - 11 * kDay, learn::Grade::Easy, 900, Word(3)},
            {kNow - 6 * kDay, learn::Grade::Easy, 900, Word(4)},
        });
    }

    static void MemoryOrder() { headless::Choose(Form1->ComboBox1, 1); }
    static void DictionaryOrder() { headless::Choose(Form1->ComboBox1, 0); }
    static void StartModeOne(int startLine) {
        headless::SetText(Form1->SpinEdit1, std::to_string(startLine));
        headless::Click(Form1->Button17);
    }
    // Mode one's "слово номер" after each of `ticks` ticks of its default pause.
    static Shown ModeOneNumbers(int ticks) {
        Shown shown;
        for (int i = 0; i < ticks; ++i) {
            headless::Advance(1000);
            shown.push_back(Form1->Label1.Caption());
        }
        return shown;
    }
};

TEST_F(ModesOrderTest, DueWordsFirstThenStepsThenNewWordsAndANewRoundAtTheEnd) {
    WriteMixedLog();
    LoadWords(6);
    MemoryOrder();
    EXPECT_TRUE(Form1->Label27.Visible()) << "the note that the start field is not used";
    StartModeOne(4); // the start field counts for nothing in this order
    EXPECT_EQ(ModeOneNumbers(1), Shown{"3"});
    EXPECT_EQ(Form2->Label1.Caption(), Word(3));
    // "слово 4", known and not due, comes only when nothing else is left.
    EXPECT_EQ(ModeOneNumbers(9), (Shown{"2", "1", "0", "5", "3", "2", "1", "0", "5"}));
    // A start builds the round afresh.
    headless::Click(Form1->Button2);
    StartModeOne(0);
    EXPECT_EQ(ModeOneNumbers(2), (Shown{"3", "2"}));
}

TEST_F(ModesOrderTest, TheDictionaryOrderStaysAsItWasWithItsStartFieldAndNextLine) {
    WriteMixedLog();
    LoadWords(6);
    StartModeOne(4);
    EXPECT_FALSE(Form1->Label27.Visible());
    EXPECT_EQ(ModeOneNumbers(4), (Shown{"4", "5", "0", "1"}));
    EXPECT_EQ(Form1->ModeOne.NextLine, 2);
    // Chosen while the mode runs, the memory order takes over at the next tick and leaves the line
    // count where it was, for the dictionary's order to go on from.
    MemoryOrder();
    EXPECT_EQ(ModeOneNumbers(2), (Shown{"3", "2"}));
    EXPECT_EQ(Form1->ModeOne.NextLine, 2);
    DictionaryOrder();
    EXPECT_EQ(ModeOneNumbers(2), (Shown{"2", "3"}));
}

TEST_F(ModesOrderTest, ModesOneAndThreeShareARoundAndModeTwoHasItsOwn) {
    WriteMixedLog();
    LoadWords(6);
    MemoryOrder();
    StartModeOne(0);
    headless::SetText(Form1->SpinEdit4, "1000");
    headless::Click(Form1->Button4); // mode three: a start of either builds the shared round afresh
    Shown pairs;
    for (int i = 0; i < 3; ++i) {
        headless::Advance(1000);
        pairs.push_back(Form1->Label1.Caption() + "," + Form1->Label13.Caption());
    }
    EXPECT_EQ(pairs, (Shown{"3,2", "1,0", "5,3"}));
    EXPECT_EQ(Form1->Label11.Caption(), Word(3));

    headless::Click(Form1->Button3); // mode two, a line each 200 ms
    Shown painted;
    for (int i = 0; i < 3; ++i) {
        headless::Advance(200);
        painted.push_back(Form1->Label18.Caption());
    }
    EXPECT_EQ(painted, (Shown{"3", "2", "1"}));
}

TEST_F(ModesOrderTest, WordsThatFloatByAreNoReviews) {
    WriteMixedLog();
    const std::string log = LogText();
    LoadWords(6);
    headless::SelectPage(Form1->PageControl1, 3);
    const std::string counts = Form1->Label20.Caption();
    const std::string question = Form1->Label21.Caption();
    headless::SelectPage(Form1->PageControl1, 0);
    MemoryOrder();
    StartModeOne(0);
    ModeOneNumbers(12);
    headless::SelectPage(Form1->PageControl1, 3);
    EXPECT_EQ(Form1->Label20.Caption(), counts);
    EXPECT_EQ(Form1->Label21.Caption(), question);
    EXPECT_EQ(LogText(), log);
}

TEST_F(ModesOrderTest, WithoutHistoryTheMemoryOrderIsTheDictionarys) {
    LoadWords(4);
    MemoryOrder();
    StartModeOne(2);
    EXPECT_EQ(ModeOneNumbers(5), (Shown{"0", "1", "2", "3", "0"}));
}

// The cards are built when first needed, not at every load: a load for the modes alone in the
// dictionary's order never builds them.
TEST_F(ModesOrderTest, TheCardsAreBuiltWhenFirstNeeded) {
    WriteMixedLog();
    LoadWords(6);
    StartModeOne(0);
    ModeOneNumbers(2);
    EXPECT_TRUE(Form1->Learner.Built().Empty());
    MemoryOrder();
    ModeOneNumbers(1);
    EXPECT_EQ(Form1->Learner.Built().deck().size(), 6u);

    // Another dictionary: the running round is of cards that are gone, so a new one is built.
    headless::Click(Form1->Button2);
    LoadWords(3);
    EXPECT_EQ(Form1->Learner.Built().deck().size(), 6u) << "not yet needed";
    headless::SelectPage(Form1->PageControl1, 3);
    EXPECT_EQ(Form1->Learner.Built().deck().size(), 3u);
    EXPECT_EQ(Form1->Label21.Caption(), "слово 1");
}

// ---- Grades through the keys the whole desktop hands to the program

bool HeldByProgram(char32_t key) {
    const auto& calls = headless::Calls();
    const std::string name = std::string("Ctrl+Alt+") + static_cast<char>(key);
    int held = 0;
    for (const std::string& call : calls)
        held += call == "RegisterHotKey " + name ? 1 : call == "UnregisterHotKey " + name ? -1 : 0;
    return held > 0;
}

TEST_F(ModesOrderTest, KeysAreTakenOnlyWhileModeOneRunsInTheMemoryOrder) {
    WriteMixedLog();
    LoadWords(6);
    StartModeOne(0);
    ModeOneNumbers(1);
    EXPECT_FALSE(HeldByProgram(U'1'));
    EXPECT_FALSE(headless::PressGlobalKey(U'2')) << "the dictionary's order takes no keys";
    MemoryOrder();
    EXPECT_TRUE(HeldByProgram(U'1'));
    EXPECT_TRUE(HeldByProgram(U'2'));
    DictionaryOrder();
    EXPECT_FALSE(HeldByProgram(U'1'));
    EXPECT_FALSE(HeldByProgram(U'2'));
    MemoryOrder();
    headless::Click(Form1->Button2);
    EXPECT_FALSE(HeldByProgram(U'1'));
    EXPECT_FALSE(HeldByProgram(U'2'));
    StartModeOne(0);
    EXPECT_TRUE(HeldByProgram(U'2'));
    headless::CloseWindow(*Form1);
    EXPECT_FALSE(HeldByProgram(U'1'));
    EXPECT_FALSE(HeldByProgram(U'2'));
}

TEST_F(ModesOrderTest, AKeyGradesTheFloatingWordInTheLogAndTheWordShowsItForAMoment) {
    WriteMixedLog();
    LoadWords(6);
    MemoryOrder();
    StartModeOne(0);
    EXPECT_EQ(ModeOneNumbers(1), Shown{"3"});
    const platform::TColor own = Form2->Label1.Font().Color;
    headless::Advance(250);
    EXPECT_TRUE(headless::PressGlobalKey(U'2'));
    EXPECT_TRUE(LogText().ends_with("\t3\t250\t" + Word(3) + "\n")) << LogText();
    EXPECT_EQ(Form2->Label1.Font().Color, platform::clLime);
    headless::Advance(399);
    EXPECT_EQ(Form2->Label1.Font().Color, platform::clLime);
    headless::Advance(1);
    EXPECT_EQ(Form2->Label1.Font().Color, own);

    EXPECT_EQ(ModeOneNumbers(1), Shown{"2"});
    EXPECT_TRUE(headless::PressGlobalKey(U'1'));
    EXPECT_TRUE(LogText().ends_with("\t1\t650\t" + Word(2) + "\n")) << LogText();
    EXPECT_EQ(Form2->Label1.Font().Color, platform::clWhite);
    // The round goes on as it was; the grades count on the review tab as its own do: neither review
    // is due now, and "слово 2" is back in a step of some minutes.
    EXPECT_EQ(ModeOneNumbers(1), Shown{"1"});
    EXPECT_EQ(Form2->Label1.Font().Color, own);
    headless::SelectPage(Form1->PageControl1, 3);
    EXPECT_EQ(Form1->Label20.Caption(), "новые: 2, изучаемые: 1, к повторению: 0");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ModesOrderTest, AGradeTheLogCannotTakeIsToldOnTheReviewTabAndTheWordDoesNotFlash) {
    LoadWords(3);
    MemoryOrder();
    StartModeOne(0);
    ModeOneNumbers(1);
    const platform::TColor own = Form2->Label1.Font().Color;
    // A folder where the file should be: no program can write it.
    std::filesystem::create_directories(logPath);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(headless::PressGlobalKey(U'2'));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Form1->Label25.Visible());
    EXPECT_TRUE(Form1->Label25.Caption().starts_with("оценка не записана: ")) << Form1->Label25.Caption();
    EXPECT_EQ(Form2->Label1.Font().Color, own);
    EXPECT_TRUE(BoxTexts().empty());
    std::filesystem::remove(logPath);
    EXPECT_TRUE(headless::PressGlobalKey(U'2'));
    EXPECT_FALSE(Form1->Label25.Visible());
    EXPECT_TRUE(LogText().ends_with("\t3\t0\t" + Word(0) + "\n")) << LogText();
}

TEST_F(ModesOrderTest, AKeyTheProgramCannotHaveIsToldOnceAndModeOneRunsOn) {
    WriteMixedLog();
    LoadWords(6);
    MemoryOrder();
    {
        platform::TGlobalKey other(U'1'); // another program's
        ASSERT_TRUE(other.Register());
        StartModeOne(0);
        EXPECT_TRUE(Form1->Label28.Visible());
        EXPECT_EQ(Form1->Label28.Caption(), "клавиша Ctrl+Alt+1 недоступна");
        EXPECT_EQ(ModeOneNumbers(2), (Shown{"3", "2"}));
        EXPECT_TRUE(headless::PressGlobalKey(U'2')) << "the other key still grades";
        EXPECT_TRUE(LogText().ends_with(Word(2) + "\n"));
        headless::Click(Form1->Button2);
    }
    // Told once a run: the notice, once read, does not come back at every start.
    Form1->Label28.SetVisible(false);
    headless::SetGlobalKeysAvailable(false);
    StartModeOne(0);
    EXPECT_FALSE(Form1->Label28.Visible());
    EXPECT_EQ(ModeOneNumbers(1), Shown{"3"});
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ModesOrderTest, WithoutAnyKeysOfTheWindowSystemItSaysSo) {
    headless::SetGlobalKeysAvailable(false);
    LoadWords(3);
    MemoryOrder();
    StartModeOne(0);
    EXPECT_EQ(Form1->Label28.Caption(), "клавиши Ctrl+Alt+1, Ctrl+Alt+2 недоступны");
    EXPECT_TRUE(Form1->Label28.Visible());
    EXPECT_TRUE(Form1->Timer4.Enabled());
    EXPECT_TRUE(BoxTexts().empty());
}

} // namespace

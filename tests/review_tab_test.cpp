// The review tab on the headless front end, on a wall clock the test sets and, where a test can set
// it, in a zone two hours east of UTC: the order, the counts across midnight, the daily limit, the keys,
// the learning step that comes back on time, the log and what happens when it cannot be written.
#include "learner_fixture.h"

#include "learn/calendar.h"
#include "learner/captions.h"
#include "learn/review_log.h"
#include "platform/local_time.h"
#include "shell/program.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using learn::kDay;
using learn::kHour;
using learn::kMinute;
using learn::Time;

// Its clock starts at noon, local time, of 2026-03-10, a Tuesday far from any clock change.
class ReviewTabTest : public LearnerTest {
  protected:
    void SetUp() override {
        LearnerTest::SetUp();
        today = zone.Day(kNow);
        headless::SetUtcNow(At(today, 12, 0));
    }

    // A moment of a local day.
    Time At(std::int64_t day, int hours, int minutes) const {
        return zone.StartOfDay(day) + hours * kHour + minutes * kMinute;
    }
    // The local clock of a moment, "14:05".
    static std::string Clock(Time t) {
        return learn::FormatTime(t + platform::LocalUtcOffset(t)).substr(11, 5);
    }
    std::vector<std::string> LogLines() const {
        std::ifstream in(logPath, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static void Front() { headless::SelectPage(Form1->PageControl1, 3); }
    static bool Key(char32_t key) { return headless::PressKey(*Form1, key); }
    static std::string Counts() { return Form1->Label20.Caption(); }
    static std::string Question() { return Form1->Label21.Caption(); }
    static std::string Answer() { return Form1->Label22.Caption(); }
    static std::vector<std::string> Grades() {
        const TForm1& f = *Form1;
        return {f.Button19.Caption(), f.Button20.Caption(), f.Button21.Caption(), f.Button22.Caption()};
    }
    // Shows the answer and gives the grade by its key.
    static void Grade(char32_t grade) {
        ASSERT_TRUE(Key(U' '));
        ASSERT_TRUE(Key(grade));
    }
    // The questions asked, each answered with that grade, until nothing is due (at most `limit`).
    std::vector<std::string> AskAll(char32_t grade, int limit = 20) {
        std::vector<std::string> asked;
        while (Question() != "на сегодня всё" && static_cast<int>(asked.size()) < limit) {
            asked.push_back(Question());
            Grade(grade);
        }
        return asked;
    }

    learn::Calendar zone{platform::LocalUtcOffset};
    std::int64_t today = 0;
};

const std::vector<std::string> kPlainGrades = {"снова", "трудно", "хорошо", "легко"};
constexpr char kNoCounts[] = "новые: 0, изучаемые: 0, к повторению: 0";

TEST_F(ReviewTabTest, WithoutADictionaryItAsksForOne) {
    Front();
    const auto untouched = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Question(), "выберите словарь");
        EXPECT_EQ(Answer(), "");
        EXPECT_EQ(Counts(), kNoCounts);
        EXPECT_EQ(Grades(), kPlainGrades);
        for (char32_t key : {U' ', U'\r', U'1', U'3'})
            EXPECT_FALSE(Key(key));
        headless::Click(Form1->Button18);
        headless::Click(Form1->Button21);
        EXPECT_EQ(Answer(), "");
        EXPECT_FALSE(Form1->Timer5.Enabled());
        EXPECT_FALSE(std::filesystem::exists(logPath));
        EXPECT_TRUE(BoxTexts().empty());
    };
    untouched("at the start");
    LoadLines({});
    untouched("with an empty dictionary");
}

// The log says: "слово 1" is in its learning step, due a minute ago; "слово 2" and "слово 3" were
// reviewed eight and nine days after a first "легко" (due in 8 days), so both are overdue, "слово 3"
// the more; "слово 4" is due in two days. The others are new.
TEST_F(ReviewTabTest, AsksStepsThenTheMostOverdueThenNewWords) {
    const Time now = At(today, 12, 0);
    WriteReviews({
        {now - 2 * kMinute, learn::Grade::Again, 900, Word(1)},
        {now - 10 * kDay, learn::Grade::Easy, 900, Word(2)},
        {now - 11 * kDay, learn::Grade::Easy, 900, Word(3)},
        {now - 6 * kDay, learn::Grade::Easy, 900, Word(4)},
    });
    LoadWords(7);
    Front();
    EXPECT_EQ(Counts(), "новые: 3, изучаемые: 1, к повторению: 2");
    // Each answered "хорошо": the step goes on to 10 minutes, the reviews to days ahead.
    EXPECT_EQ(AskAll(U'3'),
              (std::vector<std::string>{"слово 1", "слово 3", "слово 2", "слово 0", "слово 5", "слово 6"}));
    EXPECT_EQ(Counts(), kNoCounts);
    // Next: the steps of ten minutes that "хорошо" gave the learning and the new words.
    EXPECT_EQ(Answer(), "следующее слово в " + Clock(now + 10 * kMinute));
    EXPECT_EQ(Grades(), kPlainGrades);
    EXPECT_FALSE(Key(U' '));
}

TEST_F(ReviewTabTest, WhenNothingIsDueItSaysWhenTheNextWordComes) {
    const struct {
        int hours, minutes;
        char32_t grade;
        const char* next;
    } cases[] = {
        {12, 0, U'3', "в 12:10"},         // a step of ten minutes
        {23, 55, U'3', "завтра в 00:05"}, // past midnight
        {12, 0, U'4', "18.03.2026"},      // a review in eight days, asked from the start of its day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        std::filesystem::remove(logPath);
        headless::SetUtcNow(At(today, c.hours, c.minutes));
        LoadWords(1);
        Front();
        Grade(c.grade);
        EXPECT_EQ(Question(), "на сегодня всё");
        EXPECT_EQ(Answer(), std::string("следующее слово ") + c.next);
    }
}

TEST_F(ReviewTabTest, TheAnswerShowsOnRequestUnderItsQuestionAndTheButtonsCarryTheirIntervals) {
    LoadLines({"  дом\t=  house ", "кот=cat = кошка"});
    Front();
    EXPECT_EQ(Question(), "дом");
    EXPECT_EQ(Answer(), "");
    EXPECT_EQ(Counts(), "новые: 2, изучаемые: 0, к повторению: 0");
    EXPECT_EQ(Grades(),
              (std::vector<std::string>{"снова 1 мин", "трудно 6 мин", "хорошо 10 мин", "легко 8 дн"}));
    headless::Click(Form1->Button21); // a grade before the answer does nothing
    EXPECT_EQ(Question(), "дом");
    headless::Click(Form1->Button18);
    EXPECT_EQ(Answer(), "house");
    headless::Click(Form1->Button22);
    EXPECT_EQ(Question(), "кот");
    EXPECT_EQ(Answer(), "");
    ASSERT_TRUE(Key(U' '));
    EXPECT_EQ(Answer(), "cat = кошка");
    EXPECT_EQ(Counts(), "новые: 1, изучаемые: 0, к повторению: 0");
    EXPECT_EQ(LogLines().size(), 2u); // the header and "дом"
}

// The lists and the statistics button stand right of the question and the answer, from x = 222 on.
TEST_F(ReviewTabTest, ALongQuestionOrAnswerIsShownSmallerToStayLeftOfTheLists) {
    const struct {
        const char* line;
        bool smaller; // the question or the answer is shown smaller than its own size
    } cases[] = {
        {"дом = house", false},
        {"достопримечательность = sight", true},
        {"кот = a small carnivorous mammal", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LoadLines({c.line});
        Front();
        headless::Click(Form1->Button18);
        const TLabel* labels[] = {&Form1->Label21, &Form1->Label22};
        const int largest[] = {TForm1::kQuestionFontHeight, TForm1::kAnswerFontHeight};
        bool smaller = false;
        for (int i = 0; i < 2; ++i) {
            EXPECT_LE(labels[i]->Left() + labels[i]->Width(), Form1->ComboBox1.Left() - 4)
                << labels[i]->Caption();
            smaller = smaller || labels[i]->Font().Height < largest[i];
        }
        EXPECT_EQ(smaller, c.smaller);
    }
    // The next word, short again, is shown at its own size.
    LoadLines({"достопримечательность = sight", "дом = house"});
    Front();
    headless::Click(Form1->Button18);
    headless::Click(Form1->Button21);
    EXPECT_EQ(Question(), "дом");
    EXPECT_EQ(Form1->Label21.Font().Height, TForm1::kQuestionFontHeight);
}

// Keys go to the tab only while its page is in front, and each only in its state; a key not taken
// does what it always did.
TEST_F(ReviewTabTest, KeysTakenOnlyOnTheReviewPageAndInTheirState) {
    struct Case {
        const char* what;
        int page;
        bool answerShown; // before the key
        char32_t key;
        bool taken;
        bool graded;
        bool answerAfter;
        const TControl* focus = nullptr; // where the keyboard is
    };
    const Case cases[] = {
        {"Space shows the answer", 3, false, U' ', true, false, true},
        {"and so does Enter", 3, false, U'\r', true, false, true},
        {"a grade before the answer", 3, false, U'3', false, false, false},
        {"a grade", 3, true, U'3', true, true, false},
        {"Space once it shows", 3, true, U' ', false, false, true},
        {"Enter once it shows", 3, true, U'\r', false, false, true},
        {"another key", 3, true, U'5', false, false, true},
        {"Space on mode one's page", 0, false, U' ', false, false, false},
        {"a grade on mode three's page", 2, true, U'1', false, false, true},
        // The check box ticks on Space as ever; the keyboard on a grade button changes nothing.
        {"Space on the check box", 3, false, U' ', false, false, false, &Form1->CheckBox4},
        {"Enter on a grade button", 3, false, U'\r', true, false, true, &Form1->Button21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(logPath);
        LoadWords(3);
        Front();
        if (c.answerShown) {
            ASSERT_TRUE(Key(U' '));
        }
        headless::SelectPage(Form1->PageControl1, c.page);
        EXPECT_EQ(headless::PressKey(*Form1, c.key, c.focus), c.taken);
        EXPECT_EQ(Question(), c.graded ? "слово 1" : "слово 0");
        EXPECT_EQ(Answer() != "", c.answerAfter);
        EXPECT_EQ(LogLines().size(), c.graded ? 2u : 0u);
    }
}

TEST_F(ReviewTabTest, EachKeyGivesItsGradeAndTheLogKeepsItWithTheTimeTaken) {
    LoadWords(4);
    headless::Advance(5000); // on another page: the first question shows when the review page does
    Front();
    const Time start = At(today, 12, 0) + 5;
    std::vector<std::string> expected{"time\tgrade\tms\tcard"};
    Time now = start;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Question(), "слово " + std::to_string(i));
        headless::Advance(1500);
        ASSERT_TRUE(Key(U' '));
        headless::Advance(1000);
        now = start + (2500 * (i + 1)) / 1000;
        ASSERT_TRUE(Key(static_cast<char32_t>(U'1' + i)));
        // From the question's showing to the grade, whatever came between.
        expected.push_back(learn::FormatTime(now) + "\t" + std::to_string(i + 1) + "\t2500\t" + Word(i));
        EXPECT_EQ(LogLines(), expected);
    }
}

TEST_F(ReviewTabTest, ALearningStepComesBackOnTimeWhileTheTabIsOpen) {
    LoadWords(2);
    Front();
    const Time graded = At(today, 12, 0);
    Grade(U'1'); // "снова": a minute
    EXPECT_EQ(Question(), "слово 1");
    Grade(U'1');
    EXPECT_EQ(Question(), "на сегодня всё");
    EXPECT_EQ(Answer(), "следующее слово в " + Clock(graded + kMinute));
    EXPECT_EQ(Counts(), kNoCounts);
    headless::Advance(60 * 1000 - 1);
    EXPECT_EQ(Question(), "на сегодня всё");
    headless::Advance(1);
    EXPECT_EQ(Question(), "слово 0");
    EXPECT_EQ(Counts(), "новые: 0, изучаемые: 2, к повторению: 0");

    // While a word is asked, a step falling due is counted at its time; the word asked stays.
    Grade(U'1');
    EXPECT_EQ(Question(), "слово 1");
    EXPECT_EQ(Counts(), "новые: 0, изучаемые: 1, к повторению: 0");
    headless::Advance(60 * 1000);
    EXPECT_EQ(Question(), "слово 1");
    EXPECT_EQ(Counts(), "новые: 0, изучаемые: 2, к повторению: 0");
}

// Two new words a day. "слово 0" had its first "легко" a week ago, at 10:00: due tomorrow at 10:00.
TEST_F(ReviewTabTest, CountsAcrossMidnightAndTheDailyLimit) {
    WriteReviews({{At(today - 7, 10, 0), learn::Grade::Easy, 900, Word(0)}});
    headless::SetUtcNow(At(today, 23, 40));
    LoadWords(4);
    headless::SetText(Form1->SpinEdit8, "2");
    Front();
    EXPECT_EQ(Counts(), "новые: 2, изучаемые: 0, к повторению: 0");
    EXPECT_EQ(AskAll(U'4'), (std::vector<std::string>{"слово 1", "слово 2"}));
    EXPECT_EQ(Answer(), "следующее слово завтра");
    EXPECT_EQ(Counts(), kNoCounts);

    headless::Advance(20 * 60 * 1000 - 1000); // 23:59:59
    EXPECT_EQ(Question(), "на сегодня всё");
    headless::Advance(1000); // midnight: the review counts today, and new words come again
    EXPECT_EQ(Counts(), "новые: 1, изучаемые: 0, к повторению: 1");
    EXPECT_EQ(Question(), "слово 0");
    // A limit raised takes the words at once; one lowered below what today took, none.
    headless::SetText(Form1->SpinEdit8, "0");
    EXPECT_EQ(Counts(), "новые: 0, изучаемые: 0, к повторению: 1");
    EXPECT_EQ(AskAll(U'3'), std::vector<std::string>{"слово 0"});
    EXPECT_EQ(Answer(), "следующее слово завтра");
    headless::SetText(Form1->SpinEdit8, "5");
    EXPECT_EQ(Question(), "слово 3");
}

// The fields have no bounds; their values are used within 0 to 9999 new words and 70 to 99 per cent.
TEST_F(ReviewTabTest, TheFieldsAreUsedWithinTheirRanges) {
    // Two "хорошо" on one day, ten days ago: a review overdue by days.
    WriteReviews({{At(today - 10, 12, 0), learn::Grade::Good, 900, Word(0)},
                  {At(today - 10, 12, 10), learn::Grade::Good, 900, Word(0)}});
    LoadWords(4);
    Front();
    ASSERT_EQ(Question(), "слово 0"); // a review due today
    ASSERT_TRUE(Key(U' '));
    const auto gradesAt = [&](const char* retention) {
        headless::SetText(Form1->SpinEdit9, retention);
        return Grades();
    };
    const struct {
        const char* typed;
        const char* usedAs;
    } retentions[] = {{"50", "70"}, {"-1", "70"}, {"100", "99"}, {"abc", "70"}, {"2147483647", "99"}};
    for (const auto& r : retentions)
        EXPECT_EQ(gradesAt(r.typed), gradesAt(r.usedAs)) << r.typed;
    EXPECT_NE(gradesAt("70"), gradesAt("99"));
    EXPECT_NE(gradesAt("85"), gradesAt("90"));
    EXPECT_EQ(Question(), "слово 0") << "the word asked stays through a change of retention";

    const struct {
        const char* typed;
        const char* counts;
    } limits[] = {{"2", "новые: 2, изучаемые: 0, к повторению: 1"},
                  {"0", "новые: 0, изучаемые: 0, к повторению: 1"},
                  {"-7", "новые: 0, изучаемые: 0, к повторению: 1"},
                  {"", "новые: 0, изучаемые: 0, к повторению: 1"},
                  {"99999", "новые: 3, изучаемые: 0, к повторению: 1"}};
    for (const auto& l : limits) {
        headless::SetText(Form1->SpinEdit8, l.typed);
        EXPECT_EQ(Counts(), l.counts) << l.typed;
    }
}

// The grade stays on the screen, answer shown, nothing changed in memory; the learner grades again.
TEST_F(ReviewTabTest, AGradeTheLogCannotTakeStaysOnScreenToBeGivenAgain) {
    LoadWords(3);
    Front();
    ASSERT_TRUE(Key(U' '));
    const std::vector<std::string> grades = Grades();
    // A folder where the file should be: no program can write it.
    std::filesystem::create_directories(logPath);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Key(U'3'));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(logPath), std::string::npos) << said;
    EXPECT_EQ(Question(), "слово 0");
    EXPECT_EQ(Answer(), "word 0");
    EXPECT_EQ(Grades(), grades);
    EXPECT_EQ(Counts(), "новые: 3, изучаемые: 0, к повторению: 0");
    EXPECT_TRUE(Form1->Label25.Visible());
    EXPECT_TRUE(Form1->Label25.Caption().starts_with("оценка не записана: ")) << Form1->Label25.Caption();
    EXPECT_TRUE(BoxTexts().empty());

    std::filesystem::remove(logPath);
    EXPECT_TRUE(Key(U'3'));
    EXPECT_FALSE(Form1->Label25.Visible());
    EXPECT_EQ(Question(), "слово 1");
    ASSERT_EQ(LogLines().size(), 2u);
    EXPECT_TRUE(LogLines()[1].ends_with("\t3\t0\t" + Word(0)));
}

TEST_F(ReviewTabTest, ALoadReplaysTheLogToTheStatesTheGradesMadeAndFollowsALineIntoAnotherDictionary) {
    LoadWords(5);
    Front();
    Grade(U'3');
    Grade(U'1');
    Grade(U'4');
    headless::Advance(30 * 1000);
    const std::vector<std::string> seen{Question(), Answer(), Counts()};
    const std::vector<std::string> grades = Grades();
    LoadWords(5);
    EXPECT_EQ((std::vector<std::string>{Question(), Answer(), Counts()}), seen);
    EXPECT_EQ(Grades(), grades);

    // A torn last line and a line that does not read are passed over, and said so.
    std::ofstream(logPath, std::ios::app | std::ios::binary) << "not a review\n2026-03-10T10:0";
    testing::internal::CaptureStderr();
    LoadWords(5);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("в журнале повторений пропущено строк: 2"), std::string::npos) << said;
    EXPECT_EQ(Counts(), seen[2]);

    // "слово 2" was answered "легко": in another dictionary, it is not new.
    LoadLines({"гора = mountain", Word(2)}, "other.txt");
    EXPECT_EQ(Counts(), "новые: 1, изучаемые: 0, к повторению: 0");
    EXPECT_EQ(Question(), "гора");
}

TEST_F(ReviewTabTest, TheAnswerIsReadAloudByAVoiceOfItsOwnOpenedAtTheFirstReading) {
    LoadWords(3);
    Front();
    const auto speech = [] {
        std::vector<std::string> out;
        std::copy_if(headless::Calls().begin(), headless::Calls().end(), std::back_inserter(out),
                     [](const std::string& call) {
                         return call.starts_with("Voice") || call.starts_with("CreateOleObject") ||
                                call.starts_with("Release");
                     });
        return out;
    };
    Grade(U'3');
    EXPECT_TRUE(speech().empty());
    headless::Toggle(Form1->CheckBox4);
    Grade(U'3');
    Grade(U'3');
    EXPECT_EQ(speech(), (std::vector<std::string>{"CreateOleObject SAPI.SpVoice", "Voice 1 rate -3",
                                                  "Voice 1 Speak word 1", "Voice 1 Speak word 2"}));
    EXPECT_EQ(Form1->ModeThree.Voice, nullptr) << "mode three's voice is its own";
    headless::CloseWindow(*Form1);
    EXPECT_EQ(headless::LiveVoices(), 0);
}

// A reading that fails is told in the tab's red line, in Russian with the reason, and the review goes
// on: no box, and the next reading tries again.
TEST_F(ReviewTabTest, AReadingThatFailsIsToldOnTheTabAndTheReviewGoesOn) {
    for (const headless::VoiceStep step : {headless::VoiceStep::Create, headless::VoiceStep::Speak}) {
        SCOPED_TRACE(static_cast<int>(step));
        TearDown();
        SetUp();
        LoadWords(3);
        Front();
        headless::Toggle(Form1->CheckBox4);
        headless::SetVoiceError(step, "Cannot initialize the audio device.");
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Key(U' '));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Answer(), "word 0");
        EXPECT_TRUE(BoxTexts().empty());
        EXPECT_TRUE(Form1->Label25.Visible());
        EXPECT_TRUE(Form1->Label25.Caption().starts_with("перевод не прочитан вслух: ")) << Form1->Label25.Caption();
        ASSERT_TRUE(Key(U'3'));
        EXPECT_EQ(Question(), "слово 1");
        EXPECT_FALSE(Form1->Label25.Visible()) << "a grade kept clears it";
        headless::SetVoiceError(step, std::nullopt);
        ASSERT_TRUE(Key(U' '));
        EXPECT_FALSE(Form1->Label25.Visible());
        EXPECT_TRUE(headless::Calls().back().ends_with("Speak word 1")) << headless::Calls().back();
    }
}

TEST_F(ReviewTabTest, TheModesRunOnAndTheReviewChangesNothingInThem) {
    LoadWords(4);
    headless::Click(Form1->Button17); // mode one, a line a second
    headless::SetText(Form1->SpinEdit4, "1000");
    headless::Click(Form1->Button4); // mode three, on the same cursor
    Front();
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        headless::Advance(1000);
        shown.push_back(Form1->Label1.Caption() + "," + Form1->Label13.Caption());
        Grade(U'3');
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0,1", "2,3", "0,1", "2,3"}));
    EXPECT_TRUE(Form1->Timer4.Enabled());
    EXPECT_TRUE(Form1->Timer3.Enabled());
    EXPECT_EQ(Form1->PageControl1.ActivePageIndex(), 3);
}

// "спрашивать": each direction is a card of its own with its own schedule, marked in the log.
TEST_F(ReviewTabTest, EachDirectionIsACardOfItsOwnAndTheLogMarksTheReverseOne) {
    LoadWords(3);
    Front();
    headless::Choose(Form1->ComboBox2, 1); // "перевод → слово"
    EXPECT_EQ(Question(), "word 0");
    ASSERT_TRUE(Key(U' '));
    EXPECT_EQ(Answer(), "слово 0");
    ASSERT_TRUE(Key(U'4'));
    ASSERT_EQ(LogLines().size(), 2u);
    EXPECT_TRUE(LogLines()[1].ends_with("\t4\t0\t" + Word(0) + "\treverse")) << LogLines()[1];
    EXPECT_EQ(Question(), "word 1");

    // The word asked for its translation is still new: the reverse card's grade is not its own.
    headless::Choose(Form1->ComboBox2, 0);
    EXPECT_EQ(Question(), "слово 0");
    EXPECT_EQ(Counts(), "новые: 3, изучаемые: 0, к повторению: 0");
    Grade(U'3');
    EXPECT_TRUE(LogLines()[2].ends_with("\t3\t0\t" + Word(0))) << LogLines()[2];

    // Both ways: six cards, a line's card of the word first; a load replays each from its own lines.
    // Neither of the two graded is due now.
    headless::Choose(Form1->ComboBox2, 2);
    EXPECT_EQ(Counts(), "новые: 4, изучаемые: 0, к повторению: 0");
    LoadWords(3);
    EXPECT_EQ(Counts(), "новые: 4, изучаемые: 0, к повторению: 0");
    EXPECT_EQ(Form1->Learner.Built().deck().size(), 6u);
    EXPECT_EQ(Question(), "слово 1");
    Grade(U'3');
    // The other way round of "слово 1" waits while another word is left for today.
    EXPECT_EQ(Question(), "слово 2");
}

TEST_F(ReviewTabTest, TheModesMemoryOrderFollowsTheDirectionsAsked) {
    LoadWords(2);
    headless::Choose(Form1->ComboBox1, 1);
    headless::Choose(Form1->ComboBox2, 2);
    headless::Click(Form1->Button17);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        headless::Advance(1000);
        shown.push_back(Form1->Label1.Caption() + " " + Form2->Label1.Caption());
    }
    // A reverse card shows its translation first.
    EXPECT_EQ(shown, (std::vector<std::string>{"0 " + Word(0), "0 word 0 = слово 0", "1 " + Word(1),
                                               "1 word 1 = слово 1"}));
    EXPECT_TRUE(headless::PressGlobalKey(U'2'));
    EXPECT_TRUE(LogLines().back().ends_with("\t3\t0\t" + Word(1) + "\treverse")) << LogLines().back();
}

// A next review the calendar cannot write is told in words, and the tab goes on: counts and timer.
TEST_F(ReviewTabTest, AReviewPastTheYear9999IsToldInWordsAndTheTabGoesOn) {
    const Time lastSecond = *learn::ParseTime("9999-12-31T23:59:59Z");
    const struct {
        const char* name;
        Time now;
        std::vector<learn::Review> reviews;
    } cases[] = {
        {"a review at the last second of 9999", kNow,
         {{lastSecond, learn::Grade::Easy, 900, "слово 0 = word 0"}}},
        {"every word easy on a clock at 9999-12-28", *learn::ParseTime("9999-12-28T12:00:00Z"),
         {{*learn::ParseTime("9999-12-28T11:00:00Z"), learn::Grade::Easy, 900, "слово 0 = word 0"},
          {*learn::ParseTime("9999-12-28T11:01:00Z"), learn::Grade::Easy, 900, "слово 1 = word 1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::SetUtcNow(c.now);
        WriteReviews(c.reviews);
        LoadWords(static_cast<int>(c.reviews.size()));
        Front();
        EXPECT_EQ(Question(), "на сегодня всё");
        EXPECT_EQ(Answer(), "следующее слово не раньше 9999 года");
        EXPECT_EQ(Counts(), "новые: 0, изучаемые: 0, к повторению: 0");
        EXPECT_TRUE(Form1->Timer5.Enabled());
        EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
        headless::SelectPage(Form1->PageControl1, 0);
    }
}

// Lines of the log that do not read are told where a desktop user looks, once a run.
TEST_F(ReviewTabTest, LogLinesThatDoNotReadAreToldOnceInTheMainWindow) {
    const struct {
        int bad;
        const char* told;
    } cases[] = {{1, "в журнале повторений не прочитана 1 строка"},
                 {3, "в журнале повторений не прочитаны 3 строки"},
                 {16, "в журнале повторений не прочитано 16 строк"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        TearDown();
        SetUp();
        std::string tail;
        for (int i = 0; i < c.bad; ++i)
            tail += "not a review " + std::to_string(i) + "\n";
        WriteReviews({{kNow - kDay, learn::Grade::Good, 900, "слово 0 = word 0"}}, tail);
        EXPECT_FALSE(Form1->Label28.Visible());
        testing::internal::CaptureStderr();
        LoadWords(2);
        Front();
        LoadWords(3); // replayed again: not told again
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Form1->Label28.Visible());
        EXPECT_EQ(Form1->Label28.Caption(), c.told);
        EXPECT_TRUE(BoxTexts().empty());
    }
}

// A log that cannot be opened is told at the start, not at the first grade.
TEST_F(ReviewTabTest, ALogThatCannotBeOpenedIsToldAtTheStart) {
    EXPECT_FALSE(Form1->Label28.Visible()) << "no log yet is no fault";
    headless::CloseWindow(*Form1);
    ShutDown();
    std::filesystem::create_directories(logPath); // a folder in its place
    StartUp();
    RunMessageLoop();
    EXPECT_TRUE(Form1->Label28.Visible());
    EXPECT_TRUE(Form1->Label28.Caption().starts_with("журнал повторений не открывается: "))
        << Form1->Label28.Caption();
    EXPECT_TRUE(BoxTexts().empty());
}

} // namespace

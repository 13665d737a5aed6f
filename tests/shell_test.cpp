#include "fixture.h"

#include "platform/application.h"
#include "shell/program.h"

#include <algorithm>

namespace {

using StartUpTest = ProgramTest;

TEST_F(StartUpTest, SharedStateAndWindowsAfterStart) {
    EXPECT_EQ(Form1->Caption(), "Толвик ver. 1");
    EXPECT_EQ(VersionText, "1");
    EXPECT_EQ(Form1->Label5.Caption(), SiteUrl);
    EXPECT_TRUE(SiteUrl.starts_with("http://"));
    EXPECT_FALSE(SiteUrl.ends_with("/"));
    EXPECT_FALSE(UpdateChecked);
    EXPECT_EQ(WordIndex, -1);
    EXPECT_EQ(ScatterIndex, 0);
    EXPECT_EQ(RightGap, 0);
    EXPECT_EQ(BottomGap, 0);
    EXPECT_EQ(WordBoxWidth, 0);
    EXPECT_EQ(WordBoxHeight, 0);
    EXPECT_FALSE(SpeechStopped);
    EXPECT_EQ(Voice, nullptr);
    ASSERT_NE(WordList, nullptr);
    EXPECT_EQ(WordList->Count(), 0);

    EXPECT_EQ(Application.MainForm(), Form1);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_FALSE(Form3->Visible());
    EXPECT_EQ(Form1->PageControl1.ActivePage(), &Form1->TabSheet1);
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_FALSE(Form1->Timer4.Enabled());
    EXPECT_EQ(Form1->Timer3.Interval(), 1000u);
    EXPECT_EQ(Form1->Timer4.Interval(), 1000u);
}

TEST_F(StartUpTest, StartsAndEndsInOrder) {
    // COM comes first and goes last but for the windows; the windows are created in order.
    const auto& calls = headless::Calls();
    const std::vector<std::string> startUp(calls.begin(), calls.begin() + 6);
    EXPECT_EQ(startUp, (std::vector<std::string>{"CoInitialize", "Create Form1", "Create Form2",
                                                 "Create Form3", "Show Form1", "RunLoop"}));
    headless::CloseWindow(*Form1);
    ShutDown();
    const std::vector<std::string> ending(calls.end() - 5, calls.end());
    EXPECT_EQ(ending, (std::vector<std::string>{"Terminate", "CoUninitialize", "Destroy Form3",
                                                "Destroy Form2", "Destroy Form1"}));
    StartUp(); // for TearDown
}

TEST(StartUp, FailedComIsNotUndone) {
    headless::Reset();
    headless::SetComAvailable(false);
    headless::SetSession([] { headless::CloseWindow(*Form1); });
    EXPECT_EQ(TolvikMain(), 0);
    const auto& calls = headless::Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CoUninitialize"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Destroy Form1"), 1);
}

TEST(StartUp, WholeRunEndsWhenTheMainWindowCloses) {
    headless::Reset();
    bool closedOthersFirst = false;
    headless::SetSession([&] {
        Form2->Show();
        headless::CloseWindow(*Form2);
        headless::CloseWindow(*Form3);
        closedOthersFirst = !headless::LoopTerminated() && !Form2->Visible();
        headless::CloseWindow(*Form1);
    });
    EXPECT_EQ(TolvikMain(), 0);
    EXPECT_TRUE(closedOthersFirst);
    EXPECT_TRUE(headless::LoopTerminated());
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(StartUpTest, ClosingTheMainWindowStopsModeThreeButNotModeOne) {
    Form1->Timer3.SetEnabled(true);
    Form1->Timer4.SetEnabled(true);
    headless::CloseWindow(*Form1);
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_TRUE(SpeechStopped);
    EXPECT_TRUE(Form1->Timer4.Enabled());
    EXPECT_TRUE(headless::LoopTerminated());
    EXPECT_TRUE(Form1->Visible()) << "the main window ends the program rather than hiding";
}

using LayoutTest = ProgramTest;

TEST_F(LayoutTest, ClientAreaIsTheExtentOfTheTopRowAndTabs) {
    EXPECT_EQ(Form1->ClientWidth(), 577);
    EXPECT_EQ(Form1->ClientHeight(), 209);
    Form1->Label2.SetVisible(true);
    EXPECT_EQ(Form1->ClientWidth(), 577);
    EXPECT_EQ(Form1->ClientHeight(), 209);
    EXPECT_EQ(Form1->Color, clSilver);
    EXPECT_EQ(Form1->Font().Name, "Tahoma");
    EXPECT_EQ(Form1->Font().Height, 11);
}

struct Expect {
    TControl* control;
    int left, top;
    const char* caption;
    int tabOrder;
};

TEST_F(LayoutTest, EveryControlHasItsPlaceCaptionAndTabOrder) {
    auto& f = *Form1;
    const Expect table[] = {
        {&f.PageControl1, 0, 46, "", 0},
        {&f.Button7, 0, 0, "Выбрать словарь", 1},
        {&f.Label5, 431, 1, SiteUrl.c_str(), -1},
        {&f.Label2, 430, 20, "обнаружено обновление", -1},
        {&f.Label15, 2, 27, "количество слов в словаре 0", -1},
        {&f.TabSheet1, 0, 0, "Режим один", -1},
        {&f.SpinEdit1, 452, 100, "0", 0},
        {&f.Button5, 3, 68, "шрифт цвет", 1},
        {&f.Button2, 469, 34, "стоп", 2},
        {&f.Button8, 264, 69, "В центре", 3},
        {&f.Button9, 264, 38, "в верх", 4},
        {&f.Button10, 183, 69, "в лево", 5},
        {&f.Button13, 264, 100, "Вниз", 6},
        {&f.Button15, 345, 69, "в право", 7},
        {&f.Button17, 469, 3, "старт", 8},
        {&f.SpinEdit5, 0, 27, "1000", 9},
        {&f.Label7, 248, 3, "Расположение на экране", -1},
        {&f.Label3, 3, 8, "пауза в показе милисек ", -1},
        {&f.Label6, 452, 81, "с какого слово начать", -1},
        {&f.Label4, 3, 120, "слово номер", -1},
        {&f.Label1, 81, 120, "0", -1},
        {&f.TabSheet2, 0, 0, "Режим два", -1},
        {&f.CheckBox2, 3, 72, "стирать предыдущие слова", 0},
        {&f.Button3, 469, 3, "старт", 1},
        {&f.SpinEdit6, 3, 23, "200", 2},
        {&f.SpinEdit7, 171, 27, "25", 3},
        {&f.Label9, 3, 8, "пауза в показе милисек ", -1},
        {&f.Label10, 171, 8, "размер шрифта", -1},
        {&f.Label17, 3, 120, "слово номер", -1},
        {&f.Label18, 78, 120, "0", -1},
        {&f.TabSheet3, 0, 0, "Режим три", -1},
        {&f.CheckBox3, 3, 48, "читать слова на английском", 0},
        {&f.Button4, 491, 44, "СТАРТ", 1},
        {&f.Button6, 491, 75, "СТОП", 2},
        {&f.SpinEdit4, 46, 94, "2000", 3},
        {&f.SpinEdit2, 190, 90, "1", 4},
        {&f.SpinEdit3, 368, 90, "0", 5},
        {&f.Label11, 3, 11, "слова по порядку", -1},
        {&f.Label16, 22, 71, "пауза в показе милисек ", -1},
        {&f.Label8, 169, 71, "Сколько раз повторять слово", -1},
        {&f.Label14, 352, 71, "с какого слово начать", -1},
        {&f.Label12, 3, 122, "слово номер", -1},
        {&f.Label13, 80, 122, "0", -1},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.control->Name);
        EXPECT_EQ(e.control->Left(), e.left);
        EXPECT_EQ(e.control->Top(), e.top);
        EXPECT_EQ(e.control->Caption(), e.caption);
        EXPECT_EQ(e.control->TabOrder, e.tabOrder);
        EXPECT_EQ(e.control->Visible(), e.control != &f.Label2);
    }
    // Fixed sizes of the controls that do not size themselves to their text.
    EXPECT_EQ((TSize{f.PageControl1.Width(), f.PageControl1.Height()}), (TSize{577, 163}));
    EXPECT_EQ((TSize{f.Button7.Width(), f.Button7.Height()}), (TSize{113, 25}));
    EXPECT_EQ((TSize{f.SpinEdit5.Width(), f.SpinEdit5.Height()}), (TSize{65, 22}));
    EXPECT_EQ((TSize{f.CheckBox3.Width(), f.CheckBox3.Height()}), (TSize{177, 17}));
    EXPECT_FALSE(f.CheckBox2.Checked());
    EXPECT_FALSE(f.CheckBox3.Checked());
}

TEST_F(LayoutTest, FontsAndColours) {
    auto& f = *Form1;
    EXPECT_EQ(f.Label2.Font().Color, clRed);
    EXPECT_EQ(f.Label2.Font().Name, "Tahoma");
    EXPECT_EQ(f.Label2.Font().Height, 11);
    EXPECT_EQ(f.Label11.Font().Height, 17);
    EXPECT_EQ(f.Label5.Font().Color, clWindowText);
    EXPECT_FALSE(f.Button7.HasOwnFont());
    EXPECT_EQ(f.Button7.Font(), f.Font());
}

TEST_F(LayoutTest, FieldsReadAsIntegersAndKeepWhatIsTyped) {
    auto& f = *Form1;
    const std::pair<TSpinEdit*, std::int32_t> defaults[] = {
        {&f.SpinEdit1, 0},    {&f.SpinEdit5, 1000}, {&f.SpinEdit6, 200}, {&f.SpinEdit7, 25},
        {&f.SpinEdit4, 2000}, {&f.SpinEdit2, 1},    {&f.SpinEdit3, 0}};
    for (const auto& [field, value] : defaults)
        EXPECT_EQ(field->Value(), value) << field->Name;

    headless::SetText(f.SpinEdit5, "");
    EXPECT_EQ(f.SpinEdit5.Value(), 0);
    headless::PressArrow(f.SpinEdit5, +1);
    EXPECT_EQ(f.SpinEdit5.Caption(), "1");
    headless::SetText(f.SpinEdit1, "-");
    headless::PressArrow(f.SpinEdit1, -1);
    EXPECT_EQ(f.SpinEdit1.Caption(), "-1");
    headless::SetText(f.SpinEdit4, "-2147483648");
    EXPECT_EQ(f.SpinEdit4.Value(), INT32_MIN);
}

TEST_F(LayoutTest, SwitchingPagesTouchesNothingElse) {
    Form1->Timer4.SetEnabled(true);
    headless::SelectPage(Form1->PageControl1, 2);
    EXPECT_EQ(Form1->PageControl1.ActivePage(), &Form1->TabSheet3);
    EXPECT_TRUE(Form1->Timer4.Enabled());
}

} // namespace

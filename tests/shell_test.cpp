/*
 * These tests check how the program starts, closes and lays out its main window, on a headless
 * front end that logs platform calls and lets a test type, press and close windows. The fixture
 * tests find the windows already created and leave a running program behind for the tear-down; the
 * two plain start-up tests instead reset the front end and run TolvikMain from beginning to end.
 * The layout tests hold the live controls against a table, in both directions. The line cursor
 * test calls plain functions and needs no window.
 */
#include "fixture.h"
#include "layout_table.h"

#include "modes/mode_steps.h"
#include "platform/application.h"
#include "platform/native.h"
#include "shell/program.h"

#include <algorithm>
#include <functional>

namespace {

using StartUpTest = ProgramTest;

TEST_F(StartUpTest, SharedStateAndWindowsAfterStart) {
    EXPECT_EQ(Form1->Caption(), "Толвик ver. 1");
    EXPECT_EQ(Form1->Update.VersionText, "1");
    EXPECT_EQ(Form1->Label5.Caption(), Form1->Update.SiteUrl);
    EXPECT_TRUE(Form1->Update.SiteUrl.starts_with("http://"));
    EXPECT_FALSE(Form1->Update.SiteUrl.ends_with("/"));
    EXPECT_FALSE(Form1->Update.UpdateChecked);
    EXPECT_EQ(Form1->Cursor.Index, -1);
    EXPECT_EQ(Form1->ModeTwo.ScatterIndex, 0);
    EXPECT_EQ(Form1->ModeOne.RightGap, 0);
    EXPECT_EQ(Form1->ModeOne.BottomGap, 0);
    EXPECT_EQ(Form1->ModeOne.WordBoxWidth, 0);
    EXPECT_EQ(Form1->ModeOne.WordBoxHeight, 0);
    EXPECT_FALSE(Form1->ModeThree.SpeechStopped);
    EXPECT_EQ(Form1->ModeThree.Voice, nullptr);
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 0);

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
    // A copy of the first six entries, so the log must hold at least six. The variable calls
    // refers to the live log, which is why the entries made by closing and shutting down can be
    // read from its end later without fetching it again.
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
    // The session runs inside TolvikMain while the windows exist. Closing Form1 is what ends the
    // loop and lets TolvikMain return.
    headless::SetSession([] { headless::CloseWindow(*Form1); });
    EXPECT_EQ(TolvikMain(0, nullptr), 0);
    const auto& calls = headless::Calls();
    // CoUninitialize may only balance a CoInitialize that succeeded. The failure does not cut the
    // run short either: the result is still 0 and Form1 is destroyed once.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CoUninitialize"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Destroy Form1"), 1);
}

TEST(StartUp, WholeRunEndsWhenTheMainWindowCloses) {
    headless::Reset();
    // Starts as false and is set only within the session, so the test also fails if the session
    // never runs.
    bool closedOthersFirst = false;
    headless::SetSession([&] {
        Form2->Show();
        headless::CloseWindow(*Form2);
        headless::CloseWindow(*Form3);
        closedOthersFirst = !headless::LoopTerminated() && !Form2->Visible();
        headless::CloseWindow(*Form1);
    });
    EXPECT_EQ(TolvikMain(0, nullptr), 0);
    EXPECT_TRUE(closedOthersFirst);
    EXPECT_TRUE(headless::LoopTerminated());
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(StartUpTest, ClosingTheMainWindowStopsModeThreeButNotModeOne) {
    Form1->Timer3.SetEnabled(true);
    Form1->Timer4.SetEnabled(true);
    // Closing only ends the loop; the windows are destroyed later, at shut-down, so Form1 can
    // still be read here.
    headless::CloseWindow(*Form1);
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_TRUE(Form1->ModeThree.SpeechStopped);
    EXPECT_TRUE(Form1->Timer4.Enabled());
    EXPECT_TRUE(headless::LoopTerminated());
    EXPECT_TRUE(Form1->Visible()) << "the main window ends the program rather than hiding";
}

// A line cursor over a dictionary of three lines, and at the edges of the 32-bit range.
TEST(LineCursor, StepsWrapAndGoBackToLineZero) {
    // One row for either stepping function: the index and line count passed in, and the result
    // expected in next.
    struct Case {
        std::int32_t index;
        int count;
        std::int32_t next;
    };
    const Case steps[] = {
        {-1, 3, 0}, {0, 3, 1},  {1, 3, 2},         {2, 3, 0}, // after the last line comes the first
        {7, 3, 0},  {-5, 3, 0}, {INT32_MAX, 3, 0},            // names no line: back to line 0
        {-1, 0, 0}, {4, 0, 0},                                // an empty dictionary: line 0, which fails
    };
    for (const auto& c : steps)
        EXPECT_EQ(NextLine(c.index, c.count), c.next) << c.index << " of " << c.count;

    // Only the last line is changed, to -1, so that the following NextLine gives 0: 2 of 3 becomes
    // -1, then 0. With one line, index 0 is already the last. An index outside the dictionary,
    // such as 5 of 3, passes through for NextLine to send back to 0.
    const Case afterShown[] = {{2, 3, -1}, {0, 3, 0}, {1, 3, 1}, {0, 1, -1}, {5, 3, 5}};
    for (const auto& c : afterShown)
        EXPECT_EQ(WrapAfterLast(c.index, c.count), c.next) << c.index << " of " << c.count;

    EXPECT_EQ(CursorBefore(0), -1);
    EXPECT_EQ(CursorBefore(5), 4);
    EXPECT_EQ(CursorBefore(INT32_MIN), INT32_MAX);
}

using LayoutTest = ProgramTest;

TEST_F(LayoutTest, ClientAreaIsTheExtentOfTheTopRowAndTabs) {
    EXPECT_EQ(Form1->ClientWidth(), 577);
    EXPECT_EQ(Form1->ClientHeight(), 209);
    // Label2 is hidden at the start; the client area has to stay 577 by 209 when it appears.
    Form1->Label2.SetVisible(true);
    EXPECT_EQ(Form1->ClientWidth(), 577);
    EXPECT_EQ(Form1->ClientHeight(), 209);
    EXPECT_EQ(Form1->Color, clSilver);
    EXPECT_EQ(Form1->Font().Name, "Tahoma");
    EXPECT_EQ(Form1->Font().Height, 11);
}

// The control of that name anywhere in the window, or nullptr.
TControl* Find(TControl& control, const std::string& name) {
    // Depth first, a control before its children, so the first match wins where names repeat.
    if (control.Name == name) return &control;
    // The cast below is unchecked, so kinds that are not searched must leave here. A container
    // kind missing from this list counts as a leaf and its children are not found; countControls
    // keeps the same list.
    if (control.Kind != ControlKind::Form && control.Kind != ControlKind::PageControl &&
        control.Kind != ControlKind::TabSheet)
        return nullptr;
    for (TControl* child : static_cast<TWinControl&>(control).Controls())
        if (TControl* found = Find(*child, name)) return found;
    return nullptr;
}

TEST_F(LayoutTest, EveryControlStandsAsTheLayoutIsWritten) {
    int count = 0;
    for (const layout::Row& row : layout::kMainWindow) {
        SCOPED_TRACE(row.name);
        TControl* control = Find(*Form1, row.name);
        ASSERT_NE(control, nullptr);
        ++count;
        ASSERT_NE(control->Parent(), nullptr);
        EXPECT_EQ(control->Parent()->Name, row.parent);
        // A row without a caption stands for the label whose text is the site address, known only
        // at run time.
        EXPECT_EQ(control->Caption(), row.caption ? row.caption : Form1->Update.SiteUrl);
        EXPECT_EQ(control->TabOrder, row.tabOrder);
        // The update notice and the notices of a failed save or grade are hidden until there is
        // something to say; the note on the memory order until it is chosen.
        EXPECT_EQ(control->Visible(), control != &Form1->Label2 && control != &Form1->Label19 &&
                                          control != &Form1->Label25 && control != &Form1->Label27 &&
                                          control != &Form1->Label28);
        if (control->Kind == ControlKind::TabSheet) continue; // placed by its tab control
        EXPECT_EQ(control->Left(), row.left);
        EXPECT_EQ(control->Top(), row.top);
        // A label takes the size of its text in its font; every other control the layout's size.
        const TSize size = control->Kind == ControlKind::Label
                               ? platform::native::MeasureText(control->Font(), control->Caption())
                               : TSize{row.width, row.height};
        // The extra parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((TSize{control->Width(), control->Height()}), size);
    }
    // Nothing in the window that the layout does not name.
    std::function<int(TControl&)> countControls = [&](TControl& c) {
        // The form has no row of its own, so it adds 0.
        int n = c.Kind == ControlKind::Form ? 0 : 1;
        if (c.Kind == ControlKind::Form || c.Kind == ControlKind::PageControl ||
            c.Kind == ControlKind::TabSheet)
            for (TControl* child : static_cast<TWinControl&>(c).Controls())
                n += countControls(*child);
        return n;
    };
    // Each row was found above, so with distinct names an equal total leaves no room for an
    // unlisted control.
    EXPECT_EQ(countControls(*Form1), count);
    EXPECT_FALSE(Form1->CheckBox2.Checked());
    EXPECT_FALSE(Form1->CheckBox3.Checked());
    EXPECT_FALSE(Form1->CheckBox4.Checked());
    EXPECT_FALSE(Form1->Timer5.Enabled());
}

TEST_F(LayoutTest, FontsAndColours) {
    auto& f = *Form1;
    EXPECT_EQ(f.Label2.Font().Color, clRed);
    EXPECT_EQ(f.Label2.Font().Name, "Tahoma");
    EXPECT_EQ(f.Label2.Font().Height, 11);
    EXPECT_EQ(f.Label11.Font().Height, 17);
    EXPECT_EQ(f.Label21.Font().Height, 24);
    EXPECT_EQ(f.Label22.Font().Height, 17);
    EXPECT_EQ(f.Label25.Font().Color, clRed);
    EXPECT_EQ(f.Label5.Font().Color, clWindowText);
    // Without a font of its own, the button reports the form's.
    EXPECT_FALSE(f.Button7.HasOwnFont());
    EXPECT_EQ(f.Button7.Font(), f.Font());
}

TEST_F(LayoutTest, FieldsReadAsIntegersAndKeepWhatIsTyped) {
    auto& f = *Form1;
    const std::pair<TSpinEdit*, std::int32_t> defaults[] = {
        {&f.SpinEdit1, 0},  {&f.SpinEdit5, 1000}, {&f.SpinEdit6, 200},
        {&f.SpinEdit7, 25}, {&f.SpinEdit4, 2000}, {&f.SpinEdit2, 1},
        {&f.SpinEdit3, 0},  {&f.SpinEdit8, 20},   {&f.SpinEdit9, 90}};
    for (const auto& [field, value] : defaults)
        EXPECT_EQ(field->Value(), value) << field->Name;

    // Empty text reads as 0, so the arrow up steps from 0 to 1.
    headless::SetText(f.SpinEdit5, "");
    EXPECT_EQ(f.SpinEdit5.Value(), 0);
    headless::PressArrow(f.SpinEdit5, +1);
    EXPECT_EQ(f.SpinEdit5.Caption(), "1");
    // A lone minus, as in a number half typed, also counts as 0: one step down gives -1.
    headless::SetText(f.SpinEdit1, "-");
    headless::PressArrow(f.SpinEdit1, -1);
    EXPECT_EQ(f.SpinEdit1.Caption(), "-1");
    // The lowest value is its own case, since 2147483648 without the sign does not fit 32 signed
    // bits.
    headless::SetText(f.SpinEdit4, "-2147483648");
    EXPECT_EQ(f.SpinEdit4.Value(), INT32_MIN);
}

TEST_F(LayoutTest, SwitchingPagesTouchesNothingElse) {
    // Started first, so that a page switch which stopped it would show. Pages count from 0, so
    // index 2 is TabSheet3.
    Form1->Timer4.SetEnabled(true);
    headless::SelectPage(Form1->PageControl1, 2);
    EXPECT_EQ(Form1->PageControl1.ActivePage(), &Form1->TabSheet3);
    EXPECT_TRUE(Form1->Timer4.Enabled());
}

} // namespace

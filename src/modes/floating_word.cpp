// Mode one: the floating word window and the main window's handlers that drive it.
#include "modes/floating_word.h"

#include "platform/system.h"
#include "rtl/encoding.h"
#include "rtl/wrapping.h"
#include "shell/main_window.h"
#include "shell/mode_steps.h"
#include "shell/saved_state.h"
#include "shell/state.h"

#include <cstdint>
#include <string>

TForm2* Form2 = nullptr;

namespace {

constexpr TColor kKeyColor = 8421631; // red 255, green 128, blue 128: never seen, only see-through
constexpr int kStep = 50;             // pixels per click of a step button

// The nearest integer to numerator / denominator, an exact half going to the even neighbour.
std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    if (denominator < 0) numerator = -numerator, denominator = -denominator;
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) --quotient, remainder += denominator; // floor division
    const std::int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) ++quotient;
    return quotient;
}

// number * numerator / denominator rounded half away from zero, as the system's MulDiv does.
int MulDiv(int number, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

int FontDialogPoints() { return FontPointSize(Form1->FontDialog1.Font, PixelsPerInch()); }

// The box's side from the formula, or, where the text measured in its font needs more (capitals, a
// wide face), as much as the text needs, so that no letter is cut.
std::int32_t AtLeast(std::int32_t side, std::int64_t needed) {
    return needed > side ? rtl::Wrap32(needed) : side;
}

// A step button moves a gap, and the window's edge to the screen's size less the gap, in wrapping
// 32-bit arithmetic as every window place is worked out.
void StepRightGap(std::int32_t step) {
    RightGap = rtl::Wrap32(std::int64_t{RightGap} + step);
    Form2->SetLeft(rtl::Wrap32(std::int64_t{ScreenSize().cx} - RightGap));
}

void StepBottomGap(std::int32_t step) {
    BottomGap = rtl::Wrap32(std::int64_t{BottomGap} + step);
    Form2->SetTop(rtl::Wrap32(std::int64_t{ScreenSize().cy} - BottomGap));
}

} // namespace

// ---- The floating word window

TForm2::TForm2() : TForm("Form2") {
    BorderStyle = TBorderStyle::bsNone;
    StayOnTop = true;
    ParentIsDesktop = true;
    NoActivate = true;
    Color = kKeyColor;
    TransparentColor = true;
    TransparentColorValue = kKeyColor;
    Position = TPosition::poScreenCenter;
    SetClientSize(336, 48);

    Label1.SetBounds(4, 8, 0, 0);
    Label1.SetFont(TFont{.Name = "Times New Roman", .Height = 20, .Color = clLime});

    OnShow = [this] { FormShow(); };
}

// Size, colour and face of the font dialog's choice; its style and character set stay the label's.
TFont TForm2::ShowingFont() {
    const TFont& chosen = Form1->FontDialog1.Font;
    TFont font = Label1.Font();
    font.Height = MulDiv(FontDialogPoints(), PixelsPerInch(), 72);
    font.Color = chosen.Color;
    font.Name = chosen.Name;
    return font;
}

void TForm2::FormShow() { Label1.SetFont(ShowingFont()); }

// ---- Mode one's handlers on the main window

void TForm1::Button17Click() {
    if (!DictionaryChosen()) return;
    WordIndex = CursorBefore(SpinEdit1.Value());
    const TSize screen = ScreenSize();
    RightGap = screen.cx / 2;
    BottomGap = screen.cy / 2;
    RearmTimer(Timer4, SpinEdit5.Value());
    Timer4.SetEnabled(true);
}

void TForm1::Button2Click() {
    Timer4.SetEnabled(false);
    Form2->Close();
    SaveSoon();
}

void TForm1::Timer4Timer() {
    Timer4.SetInterval(static_cast<std::uint32_t>(SpinEdit5.Value()));
    WordIndex = NextLine(WordIndex, WordList->Count());
    const std::string line = (*WordList)[WordIndex];
    Form2->Label1.SetCaption(line);
    Label1.SetCaption(std::to_string(WordIndex));

    const std::int64_t characters = static_cast<std::int64_t>(rtl::Utf8Length(line));
    const int points = FontDialogPoints();
    WordBoxWidth = rtl::Wrap32(characters * points + 40);
    WordBoxHeight = rtl::Wrap32(RoundedQuotient(23LL * points, 10));
    // The text in the font it shows in (a hidden window takes the dialog's at its showing), at the
    // label's place, with as much room after it as before it across.
    const TLabel& label = Form2->Label1;
    const TSize text =
        Form2->Visible() ? TSize{label.Width(), label.Height()} : LabelExtent(Form2->ShowingFont(), line);
    Form2->SetClientSize(
        AtLeast(rtl::Wrap32(RoundedQuotient(10LL * WordBoxWidth, 17)),
                std::int64_t{label.Left()} * 2 + text.cx),
        AtLeast(rtl::Wrap32(RoundedQuotient(10LL * WordBoxHeight, 13)), std::int64_t{label.Top()} + text.cy));
    Form2->Show();

    WordIndex = WrapAfterLast(WordIndex, WordList->Count());
    ModeOneNextLine = LineAfterCursor(WordIndex);
    StateProgressed();
}

void TForm1::Button5Click() {
    // The colour shows at once; size and face wait for the window's next showing after a stop.
    if (!FontDialog1.Execute()) return;
    Form2->Label1.SetFontColor(FontDialog1.Font.Color);
    StateChanged();
}

void TForm1::Button10Click() {
    StepRightGap(kStep);
    StateChanged();
}
void TForm1::Button15Click() {
    StepRightGap(-kStep);
    StateChanged();
}
void TForm1::Button9Click() {
    StepBottomGap(kStep);
    StateChanged();
}
void TForm1::Button13Click() {
    StepBottomGap(-kStep);
    StateChanged();
}

// Puts the window's top-left corner, not its middle, at the screen's centre.
void TForm1::Button8Click() {
    const TSize screen = ScreenSize();
    Form2->SetTop(screen.cy / 2);
    Form2->SetLeft(screen.cx / 2);
    RightGap = screen.cx / 2;
    BottomGap = screen.cy / 2;
    StateChanged();
}

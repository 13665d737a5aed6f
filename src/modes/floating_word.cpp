// Mode one: the floating word window and the mode that drives it.
#include "modes/floating_word.h"

#include "modes/mode_steps.h"
#include "platform/system.h"
#include "rtl/encoding.h"
#include "rtl/wrapping.h"

#include <cstdint>
#include <string>

TForm2* Form2 = nullptr;

namespace {

constexpr TColor kKeyColor = 8421631; // red 255, green 128, blue 128: never seen, only see-through
// How long a graded word shows in the grade's colour.
constexpr std::uint32_t kFlashMs = 400;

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

// The box's side from the formula, or, where the text measured in its font needs more (capitals, a
// wide face), as much as the text needs, so that no letter is cut.
std::int32_t AtLeast(std::int32_t side, std::int64_t needed) {
    return needed > side ? rtl::Wrap32(needed) : side;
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
TFont TForm2::ShowingFont() const {
    TFont font = Label1.Font();
    if (!FontDialog) return font;
    const TFont& chosen = FontDialog->Font;
    font.Height = MulDiv(FontPointSize(chosen, PixelsPerInch()), PixelsPerInch(), 72);
    font.Color = chosen.Color;
    font.Name = chosen.Name;
    return font;
}

void TForm2::FormShow() { Label1.SetFont(ShowingFont()); }

// ---- Mode one

FloatingWordMode::FloatingWordMode(Controls controls, const LineSource& lines, LineCursor& cursor)
    : controls_(controls), lines_(lines), cursor_(cursor) {
    Timer.SetEnabled(false);
    Timer.SetInterval(1000);
    Timer.OnTimer = [this] { Tick(); };
    FlashTimer.SetEnabled(false);
    FlashTimer.SetInterval(kFlashMs);
    FlashTimer.OnTimer = [this] { EndFlash(); };
}

void FloatingWordMode::Attach(TForm2& window) {
    window_ = &window;
    window.FontDialog = &controls_.FontDialog;
}

int FloatingWordMode::FontDialogPoints() const {
    return FontPointSize(controls_.FontDialog.Font, PixelsPerInch());
}

void FloatingWordMode::Start() {
    if (!DictionaryChosen(lines_.Count())) return;
    cursor_.StartAt(controls_.StartLine.Value());
    const TSize screen = ScreenSize();
    RightGap = screen.cx / 2;
    BottomGap = screen.cy / 2;
    RearmTimer(Timer, controls_.Pause.Value());
    Timer.SetEnabled(true);
}

void FloatingWordMode::Stop() {
    Timer.SetEnabled(false);
    EndFlash();
    Shown.reset();
    window_->Close();
    Tell(OnStop);
}

void FloatingWordMode::Tick() {
    Timer.SetInterval(static_cast<std::uint32_t>(controls_.Pause.Value()));
    const ShownLine shown = cursor_.Advance();
    const std::string& line = shown.text;
    window_->Label1.SetCaption(line);
    controls_.LineNumber.SetCaption(std::to_string(shown.number));
    Shown = shown.card;
    ShownGeneration = shown.generation;
    ShownAt = TickCount();

    const std::int64_t characters = static_cast<std::int64_t>(rtl::Utf8Length(line));
    const int points = FontDialogPoints();
    WordBoxWidth = rtl::Wrap32(characters * points + 40);
    WordBoxHeight = rtl::Wrap32(RoundedQuotient(23LL * points, 10));
    // The text in the font it shows in (a hidden window takes the dialog's at its showing), at the
    // label's place, with as much room after it as before it across.
    const TLabel& label = window_->Label1;
    const TSize text =
        window_->Visible() ? TSize{label.Width(), label.Height()} : LabelExtent(window_->ShowingFont(), line);
    window_->SetClientSize(
        AtLeast(rtl::Wrap32(RoundedQuotient(10LL * WordBoxWidth, 17)),
                std::int64_t{label.Left()} * 2 + text.cx),
        AtLeast(rtl::Wrap32(RoundedQuotient(10LL * WordBoxHeight, 13)), std::int64_t{label.Top()} + text.cy));
    window_->Show();

    cursor_.WrapAfterShown();
    if (const auto next = cursor_.DictionaryNext()) NextLine = next;
    Tell(OnProgress);
}

void FloatingWordMode::ChooseFont() {
    // The colour shows at once; size and face wait for the window's next showing after a stop.
    if (!controls_.FontDialog.Execute()) return;
    EndFlash();
    window_->Label1.SetFontColor(controls_.FontDialog.Font.Color);
    Tell(OnChange);
}

void FloatingWordMode::Acknowledge(TColor color) {
    TLabel& label = window_->Label1;
    if (!ownColor_) ownColor_ = label.Font().Color;
    label.SetFontColor(color);
    // A grade given during the flash of another counts its moment afresh.
    FlashTimer.SetEnabled(false);
    FlashTimer.SetEnabled(true);
}

void FloatingWordMode::EndFlash() {
    FlashTimer.SetEnabled(false);
    if (ownColor_ && window_) window_->Label1.SetFontColor(*ownColor_);
    ownColor_.reset();
}

// A step moves a gap, and the window's edge to the screen's size less the gap, in wrapping 32-bit
// arithmetic as every window place is worked out.
void FloatingWordMode::ShiftRightGap(std::int32_t step) {
    RightGap = rtl::Wrap32(std::int64_t{RightGap} + step);
    window_->SetLeft(rtl::Wrap32(std::int64_t{ScreenSize().cx} - RightGap));
    Tell(OnChange);
}

void FloatingWordMode::ShiftBottomGap(std::int32_t step) {
    BottomGap = rtl::Wrap32(std::int64_t{BottomGap} + step);
    window_->SetTop(rtl::Wrap32(std::int64_t{ScreenSize().cy} - BottomGap));
    Tell(OnChange);
}

void FloatingWordMode::Centre() {
    const TSize screen = ScreenSize();
    window_->SetTop(screen.cy / 2);
    window_->SetLeft(screen.cx / 2);
    RightGap = screen.cx / 2;
    BottomGap = screen.cy / 2;
    Tell(OnChange);
}

void FloatingWordMode::ResetPlace() {
    RightGap = 0;
    BottomGap = 0;
    NextLine.reset();
}

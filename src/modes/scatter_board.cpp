#include "modes/scatter_board.h"

#include "platform/canvas.h"
#include "rtl/encoding.h"
#include "rtl/random.h"
#include "rtl/wrapping.h"
#include "shell/main_window.h"
#include "shell/mode_steps.h"
#include "shell/saved_state.h"
#include "shell/state.h"

#include <cstdint>
#include <string>

TForm3* Form3 = nullptr;

namespace {

// The heavy, wide fixed-pitch text of a tick, slanted by the tick's first draw.
TTextStyle ScatterText(std::int32_t size) {
    return TTextStyle{
        .Height = size,
        .Width = size,
        .Slant = 400 - rtl::Random(800),
        .Weight = 750,
        .FixedPitch = true,
    };
}

} // namespace

TForm3::TForm3() : TForm("Form3") {
    SetCaption("");
    Color = clBtnFace;
    BorderStyle = TBorderStyle::bsSizeable;
    ParentIsDesktop = true;
    // Shown maximised; this is the size the user gets on restoring it.
    SetClientSize(640, 480);
    Timer1.SetEnabled(false);
    Timer1.SetInterval(50);
    OnCreate = [this] { FormCreate(); };
    OnClose = [this] { FormClose(); };
    Timer1.OnTimer = [this] { Timer1Timer(); };
}

void TForm3::FormCreate() { ScatterIndex = 0; }

void TForm3::FormClose() {
    Timer1.SetEnabled(false);
    Form1->SetWindowState(TWindowState::wsNormal);
    SaveSoon();
}

void TForm1::Button3Click() {
    if (!DictionaryChosen()) return;
    SetWindowState(TWindowState::wsMinimized);
    Form3->SetWindowState(TWindowState::wsMaximized);
    Form3->Show();
    Form3->Timer1.SetEnabled(true);
    RearmTimer(Form3->Timer1, SpinEdit6.Value());
}

void TForm3::Timer1Timer() {
    TCanvas canvas(*this);
    // The wipe comes first, even for a hidden board.
    if (Form1->CheckBox2.Checked()) canvas.FillWhite();
    if (!Visible()) return;

    Timer1.SetInterval(static_cast<std::uint32_t>(Form1->SpinEdit6.Value()));
    ScatterIndex = NextLine(ScatterIndex, WordList->Count());

    const std::int32_t size = Form1->SpinEdit7.Value();
    const auto font = canvas.SelectFont(ScatterText(size));
    canvas.SetBkMode(TBkMode::Transparent);
    const std::int32_t red = rtl::Random(255);
    const std::int32_t green = rtl::Random(255);
    const std::int32_t blue = rtl::Random(255);
    canvas.SetTextColor(static_cast<TColor>(red | (green << 8) | (blue << 16)));

    const std::string line = (*WordList)[ScatterIndex];
    Form1->Label18.SetCaption(std::to_string(ScatterIndex));
    StateProgressed();

    const std::int32_t reserved = rtl::Wrap32(static_cast<std::int64_t>(rtl::Utf8Length(line)) * size + 20);
    const TSize outer = OuterSize(*this);
    const std::int32_t y = rtl::Random(rtl::Wrap32(std::int64_t{outer.cy} - 100));
    const std::int32_t x = rtl::Random(rtl::Wrap32(std::int64_t{outer.cx} - reserved));
    canvas.TextAt(x, y, line);
}

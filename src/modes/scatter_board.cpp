// Mode two: the scatter board and the mode that paints on it.
#include "modes/scatter_board.h"

#include "modes/mode_steps.h"
#include "platform/canvas.h"
#include "rtl/encoding.h"
#include "rtl/random.h"
#include "rtl/wrapping.h"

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

void Tell(const TNotifyEvent& event) {
    if (event) event();
}

} // namespace

// ---- The board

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

void TForm3::FormCreate() {
    if (Mode) Mode->ScatterIndex = 0;
}

void TForm3::FormClose() {
    if (Mode) Mode->Closed();
}

void TForm3::Timer1Timer() {
    if (Mode) Mode->Tick();
}

// ---- Mode two

ScatterBoardMode::ScatterBoardMode(Controls controls, const LineSource& lines, MemoryOrder* memory)
    : cursor_(lines, memory), controls_(controls), lines_(lines) {
    ScatterIndex = 0;
}

void ScatterBoardMode::Attach(TForm3& board) {
    board_ = &board;
    board.Mode = this;
    ScatterIndex = 0;
}

void ScatterBoardMode::Start() {
    if (!DictionaryChosen(lines_.Count())) return;
    controls_.MainWindow.SetWindowState(TWindowState::wsMinimized);
    board_->SetWindowState(TWindowState::wsMaximized);
    cursor_.Restart();
    board_->Show();
    board_->Timer1.SetEnabled(true);
    RearmTimer(board_->Timer1, controls_.Pause.Value());
}

void ScatterBoardMode::Closed() {
    board_->Timer1.SetEnabled(false);
    controls_.MainWindow.SetWindowState(TWindowState::wsNormal);
    Tell(OnStop);
}

void ScatterBoardMode::Tick() {
    TCanvas canvas(*board_);
    // The wipe comes first, even for a hidden board.
    if (controls_.Erase.Checked()) canvas.FillWhite();
    if (!board_->Visible()) return;

    board_->Timer1.SetInterval(static_cast<std::uint32_t>(controls_.Pause.Value()));

    const std::int32_t size = controls_.Size.Value();
    const auto font = canvas.SelectFont(ScatterText(size));
    canvas.SetBkMode(TBkMode::Transparent);
    const std::int32_t red = rtl::Random(255);
    const std::int32_t green = rtl::Random(255);
    const std::int32_t blue = rtl::Random(255);
    canvas.SetTextColor(static_cast<TColor>(red | (green << 8) | (blue << 16)));

    // The line is taken with the font chosen, so that an emptied dictionary's failure releases it. The
    // line count runs on past the last line, which the next tick takes as line 0.
    const ShownLine shown = cursor_.Advance();
    const std::string& line = shown.text;
    controls_.LineNumber.SetCaption(std::to_string(shown.number));
    Tell(OnProgress);

    const std::int32_t reserved = rtl::Wrap32(static_cast<std::int64_t>(rtl::Utf8Length(line)) * size + 20);
    const TSize outer = OuterSize(*board_);
    const std::int32_t y = rtl::Random(rtl::Wrap32(std::int64_t{outer.cy} - 100));
    const std::int32_t x = rtl::Random(rtl::Wrap32(std::int64_t{outer.cx} - reserved));
    canvas.TextAt(x, y, line);
}

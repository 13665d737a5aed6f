#include "shell/statistics_window.h"

#include "platform/canvas.h"

#include <cstddef>
#include <string>
#include <string_view>

TForm4* Form4 = nullptr;

namespace {

// The figures' text has eleven lines; a line more leaves room.
constexpr int kLines = 12;
constexpr int kMargin = 8;
constexpr int kLineHeight = 16;
// Each chart: its title, then the bars over kPlotHeight pixels, then the days at its two ends.
constexpr int kChartsTop = kMargin + 11 * kLineHeight + 12;
constexpr int kChartHeight = 144;
constexpr int kPlotTop = 18;
constexpr int kPlotHeight = 100;
constexpr int kPlotLeft = 48;
constexpr int kBarStep = 18;
constexpr int kBarWidth = 14;

constexpr TColor kDueColor = 0xC06020;  // blue
constexpr TColor kDoneColor = 0x309030; // green
constexpr TColor kAxisColor = clBlack;

} // namespace

TForm4::TForm4() : TForm("Form4") {
    SetCaption("Статистика");
    SetFont(TFont{.Name = "Tahoma", .Height = 11, .Color = clWindowText});
    ParentIsDesktop = true;
    Position = TPosition::poScreenCenter;
    Color = clWhite;
    SetClientSize(kPlotLeft + learn::kChartDays * kBarStep + kMargin * 3, kChartsTop + 2 * kChartHeight);
    for (int i = 0; i < kLines; ++i) {
        auto& label = *Lines.emplace_back(std::make_unique<TLabel>(this, "Label" + std::to_string(i + 1)));
        label.SetBounds(kMargin, kMargin + i * kLineHeight, 0, 13);
        label.SetVisible(false);
    }
    OnPaint = [this] { FormPaint(); };
}

void TForm4::ShowFigures(const learn::Statistics& statistics, const learn::WeightsChoice& weights) {
    const std::string text = learn::StatisticsText(statistics, weights);
    std::size_t start = 0;
    for (const auto& label : Lines) {
        const std::size_t end = text.find('\n', start);
        const bool shown = end != std::string::npos;
        label->SetCaption(shown ? text.substr(start, end - start) : "");
        label->SetVisible(shown);
        start = shown ? end + 1 : text.size();
    }
    charts_ = learn::StatisticsCharts(statistics);
    Show();
    Invalidate();
}

void TForm4::FormPaint() {
    DrawChart(charts_[0], kChartsTop, kDueColor);
    DrawChart(charts_[1], kChartsTop + kChartHeight, kDoneColor);
}

// The title, the scale's top beside the highest bar's level, a bar a day over the axis, and the
// days of the chart's two ends under it.
void TForm4::DrawChart(const learn::BarChart& chart, int top, TColor color) {
    TCanvas canvas(*this);
    const auto font = canvas.SelectFont(TTextStyle{.Height = 13});
    canvas.SetBkMode(TBkMode::Transparent);
    canvas.SetTextColor(clBlack);
    canvas.TextAt(kMargin, top, chart.title);
    const int base = top + kPlotTop + kPlotHeight;
    canvas.TextAt(kMargin, top + kPlotTop, std::to_string(chart.top));
    canvas.TextAt(kMargin, base - 13, "0");
    for (int i = 0; i < learn::kChartDays; ++i) {
        const int value = chart.values[static_cast<std::size_t>(i)];
        const int height =
            chart.top > 0 ? static_cast<int>(static_cast<long long>(value) * kPlotHeight / chart.top) : 0;
        if (height > 0) canvas.FillRect(kPlotLeft + i * kBarStep, base - height, kBarWidth, height, color);
    }
    canvas.FillRect(kPlotLeft - 2, base, learn::kChartDays * kBarStep, 1, kAxisColor);
    canvas.TextAt(kPlotLeft, base + 3, chart.days.front());
    const std::string_view last = chart.days.back();
    canvas.TextAt(kPlotLeft + (learn::kChartDays - 4) * kBarStep, base + 3, last);
}

#include "shell/statistics_window.h"

#include "platform/canvas.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

TForm4* Form4 = nullptr;

namespace {

// The figures' text has eleven lines; the two lists of days wrap over several when many days have
// reviews, up to five or six lines each at this width.
constexpr int kLines = 32;
constexpr int kMargin = 8;
constexpr int kLineHeight = 16;
// Each chart: its title, then the bars over kPlotHeight pixels, then the days at its two ends.
constexpr int kChartsGap = 12;
constexpr int kChartHeight = 144;
constexpr int kPlotTop = 18;
constexpr int kPlotHeight = 100;
constexpr int kPlotLeft = 48;
constexpr int kBarStep = 18;
constexpr int kBarWidth = 14;
constexpr int kWidth = kPlotLeft + learn::kChartDays * kBarStep + kMargin * 3;

constexpr TColor kDueColor = 0xC06020;  // blue
constexpr TColor kDoneColor = 0x309030; // green
constexpr TColor kAxisColor = clBlack;

constexpr int ChartsTop(int lines) { return kMargin + lines * kLineHeight + kChartsGap; }

// The line's parts, each ending after a ", " or a " — ", where the line may be broken.
std::vector<std::string> BreakPoints(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t comma = line.find(", ", at), dash = line.find(" — ", at);
        const std::size_t end =
            std::min(comma == std::string::npos ? line.size() : comma + 2,
                     dash == std::string::npos ? line.size() : dash + std::string_view(" — ").size());
        parts.push_back(line.substr(start, end - start));
        start = at = end;
    }
    return parts;
}

// The text's lines, each too wide for `width` broken at its commas into lines that fit, so that the
// lists of days are read whole on screen as well as by a screen reader.
std::vector<std::string> FittedLines(const std::string& text, const TFont& font, int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string current;
        for (const std::string& part : BreakPoints(text.substr(start, end - start))) {
            if (!current.empty() && LabelExtent(font, current + part).cx > width) {
                lines.push_back(current.substr(0, current.find_last_not_of(' ') + 1));
                current.clear();
            }
            current += part;
        }
        lines.push_back(current);
    }
    return lines;
}

} // namespace

TForm4::TForm4() : TForm("Form4") {
    SetCaption("Статистика");
    SetFont(TFont{.Name = "Tahoma", .Height = 11, .Color = clWindowText});
    ParentIsDesktop = true;
    Position = TPosition::poScreenCenter;
    Color = clWhite;
    SetClientSize(kWidth, ChartsTop(0) + 2 * kChartHeight);
    for (int i = 0; i < kLines; ++i) {
        auto& label = *Lines.emplace_back(std::make_unique<TLabel>(this, "Label" + std::to_string(i + 1)));
        label.SetBounds(kMargin, kMargin + i * kLineHeight, 0, 13);
        label.SetVisible(false);
    }
    OnPaint = [this] { FormPaint(); };
}

void TForm4::ShowFigures(const learn::Statistics& statistics, const learn::WeightsChoice& weights) {
    std::vector<std::string> lines =
        FittedLines(learner::StatisticsText(statistics, weights), Font(), kWidth - 2 * kMargin);
    // More lines than labels cannot come of 30 days a list; should they, the last label keeps the rest.
    while (lines.size() > Lines.size()) {
        lines[lines.size() - 2] += ' ' + lines.back();
        lines.pop_back();
    }
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        Lines[i]->SetCaption(i < lines.size() ? lines[i] : "");
        Lines[i]->SetVisible(i < lines.size());
    }
    chartsTop_ = ChartsTop(static_cast<int>(lines.size()));
    SetClientSize(kWidth, chartsTop_ + 2 * kChartHeight);
    charts_ = learner::StatisticsCharts(statistics);
    Show();
    Invalidate();
}

void TForm4::FormPaint() {
    DrawChart(charts_[0], chartsTop_, kDueColor);
    DrawChart(charts_[1], chartsTop_ + kChartHeight, kDoneColor);
}

// The title, the scale's top beside the highest bar's level, a bar a day over the axis, and the
// days of the chart's two ends under it.
void TForm4::DrawChart(const learner::BarChart& chart, int top, TColor color) {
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

#pragma once
// The statistics window "Статистика": the learner's figures as text, a line a label so that screen
// readers read them, and below them two bar charts drawn on the window's canvas: the reviews due on
// each of the next 30 days and those done on each of the last 30.
#include "learn/statistics.h"
#include "learner/statistics_text.h"
#include "learn/weights_entry.h"
#include "platform/controls.h"

#include <array>
#include <memory>
#include <vector>

using namespace platform;

class TForm4 : public TForm {
  public:
    TForm4();

    // One label for each line of the figures' text, a long line broken to fit the window; those the
    // text does not need are hidden.
    std::vector<std::unique_ptr<TLabel>> Lines;

    // Puts the figures up, asks for the charts to be drawn again, and brings the window up.
    void ShowFigures(const learn::Statistics& statistics, const learn::WeightsChoice& weights);
    void FormPaint();

  private:
    void DrawChart(const learner::BarChart& chart, int top, TColor color);

    std::array<learner::BarChart, 2> charts_;
    int chartsTop_ = 0;
};

extern TForm4* Form4;

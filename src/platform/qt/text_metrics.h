#pragma once
// Lines of text measured as Windows measures them, so that labels take the sizes of the layout.
#include <QFont>

namespace platform::qt {

// A line of text as Windows lays it out: the baseline at the font's Windows ascent and the line as
// tall as Windows ascent plus descent. Qt follows the typographic metrics where a face asks for
// them, which makes the Tahoma-metric face two pixels shorter than Tahoma on Windows.
struct LineMetrics {
    int Ascent = 0;
    int Height = 0;
};
LineMetrics WindowsLineMetrics(const QFont& font);

} // namespace platform::qt

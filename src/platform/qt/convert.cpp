#include "platform/qt/convert.h"

#include "platform/canvas.h"

#include <QFontMetrics>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace platform::qt {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont ToQFont(const TFont& font) {
    QFont qfont(ToQString(font.Name));
    qfont.setStyleHint(QFont::SansSerif);
    // The height is the character height in pixels; the layout is in pixels, so no points here.
    qfont.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.Underline);
    qfont.setStrikeOut(font.StrikeOut);
    return qfont;
}

bool IsSystemColor(TColor color) { return (color & 0x80000000u) != 0; }

QColor ToQColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// The cell height as the pixel size, the average width by stretching, and never any smoothing: the
// board draws many lines quickly.
QFont FontFrom(const TTextStyle& style) {
    QFont font;
    if (style.FixedPitch) font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(style.FixedPitch ? QFont::TypeWriter : QFont::AnyStyle, QFont::NoAntialias);
    font.setFixedPitch(style.FixedPitch);
    // 0 leaves the size to the font system; a negative height is the character height. The lowest
    // height's size, one more than the largest int, is taken as the largest.
    if (style.Height != 0)
        font.setPixelSize(
            static_cast<int>(std::min<std::int64_t>(std::abs(std::int64_t{style.Height}), INT_MAX)));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(style.Weight, 1, 1000)));
    if (style.Width != 0) {
        const int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0) {
            const double stretch = 100.0 * std::abs(static_cast<double>(style.Width)) / natural;
            font.setStretch(static_cast<int>(std::clamp(std::lround(stretch), 1L, 4000L)));
        }
    }
    return font;
}

} // namespace platform::qt

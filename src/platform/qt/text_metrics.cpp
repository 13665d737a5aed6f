/*
 * Measures text in pixels for the portable layer: the width is Qt's advance, while the height
 * comes from the font file's own tables, read once per distinct font and then served from a cache.
 */
#include "platform/qt/text_metrics.h"

#include "platform/native.h"
#include "platform/qt/convert.h"

#include <QByteArray>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>

namespace platform::qt {
namespace {

int ReadU16(const QByteArray& table, int offset) {
    // Font tables are big-endian, so bytes 08 00 give 2048; without the casts a signed char of
    // 0x80 or more would turn negative.
    return (static_cast<unsigned char>(table[offset]) << 8) | static_cast<unsigned char>(table[offset + 1]);
}

LineMetrics MeasureLine(const QFont& font) {
    const QFontMetrics metrics(font);
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray head = raw.fontTable("head");
    const QByteArray os2 = raw.fontTable("OS/2");
    // head: unitsPerEm at 18; OS/2: usWinAscent at 74 and usWinDescent at 76.
    if (head.size() < 20 || os2.size() < 78) return {metrics.ascent(), metrics.height()};
    const double unitsPerEm = ReadU16(head, 18);
    if (unitsPerEm <= 0) return {metrics.ascent(), metrics.height()};
    // pixelSize() is -1 for a font sized in points, so the resolved font is asked instead.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int ascent = qRound(ReadU16(os2, 74) * pixels / unitsPerEm);
    const int descent = qRound(ReadU16(os2, 76) * pixels / unitsPerEm);
    // Each part is rounded before the sum: 10.5 and 2.5 pixels give 11 + 3 = 14, not 13.
    return {ascent, ascent + descent};
}

} // namespace

LineMetrics WindowsLineMetrics(const QFont& font) {
    // Labels are measured at every text change; the fonts in use are few.
    static QHash<QString, LineMetrics> known;
    const QString key = font.key();
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    return *known.insert(key, MeasureLine(font));
}

} // namespace platform::qt

namespace platform::native {

TSize MeasureText(const TFont& font, std::string_view text) {
    const QFont qfont = qt::ToQFont(font);
    // Height ignores the text, so an empty string still measures one full line high.
    return {QFontMetrics(qfont).horizontalAdvance(qt::ToQString(text)), qt::WindowsLineMetrics(qfont).Height};
}

} // namespace platform::native

#pragma once
// The portable types in Qt's terms: text, colours and fonts.
#include "platform/types.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <string_view>

namespace platform {
struct TTextStyle;
}

namespace platform::qt {

QString ToQString(std::string_view text);
QFont ToQFont(const TFont& font);
// A colour of the system's scheme has no fixed value; it maps to nothing and the palette keeps Qt's.
bool IsSystemColor(TColor color);
QColor ToQColor(TColor color);
// The canvas's Qt font for a text style.
QFont FontFrom(const TTextStyle& style);

} // namespace platform::qt

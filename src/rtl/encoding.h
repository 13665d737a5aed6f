#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Text in UTF-16 (little- or big-endian, no byte-order mark) as UTF-8, up to its first U+0000
// character, which ends the text. Returns nullopt when the text before that is not well formed: an
// odd byte left over, or a surrogate without its partner.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Windows-1251, the code page of the program's own texts and of dictionaries saved by older editors.
std::string Cp1251ToUtf8(std::string_view bytes);
// The reverse, for characters Windows-1251 has; others become "?".
std::string Utf8ToCp1251(std::string_view text);

// Number of code points in UTF-8 text.
std::size_t Utf8Length(std::string_view text);

// Code point decoding and encoding of UTF-8; a malformed byte decodes as itself.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

// Lower case for the letters the program's names use (Latin and Cyrillic).
char32_t ToLower(char32_t cp);

} // namespace rtl

#pragma once
#include "rtl/bytes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rtl {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

inline constexpr std::size_t kMalformed = static_cast<std::size_t>(-1);
// Checks the UTF-8 characters of text[n] that start at i until one ends at or past `to`; the last
// may run on up to n. Returns where the next character starts, or kMalformed.
std::size_t CheckUtf8(const char* text, std::size_t i, std::size_t to, std::size_t n);

// Replaces bytes[from..] in UTF-16 (little- or big-endian, no byte-order mark) with the same text
// in UTF-8, up to its first U+0000 character, which ends the text, and gives back the room left
// over. When the text before that is not well formed (an odd byte left over, a surrogate without
// its partner) it returns false and leaves the bytes as they were. The conversion works in place
// where the UTF-8 never overtakes the UTF-16 still to be read, as for Latin and Cyrillic text, so a
// big file is not held twice.
// `converted`, when given, is told each time more of the UTF-8 at the start of the bytes is final.
bool Utf16ToUtf8(Bytes& bytes, std::size_t from, bool bigEndian,
                 const std::function<void(const char* text, std::size_t converted)>& converted = {});

// Windows-1251, the code page of the program's own texts and of dictionaries saved by older editors.
std::string Cp1251ToUtf8(std::string_view bytes);
// The reverse, for characters Windows-1251 has; others become "?".
std::string Utf8ToCp1251(std::string_view text);

// Number of code points in UTF-8 text.
std::size_t Utf8Length(std::string_view text);

// Code point decoding and encoding of UTF-8; a malformed byte decodes as itself.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);
// Writes cp's UTF-8 (one to four bytes) to out and returns its length.
std::size_t EncodeUtf8(char32_t cp, char* out);

// Lower case for the letters the program's names use (Latin and Cyrillic).
char32_t ToLower(char32_t cp);

} // namespace rtl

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
bool Utf16ToUtf8(Bytes& bytes, std::size_t from, bool bigEndian);

// The same for a file's bytes while they are being read: each piece is converted in place as it
// arrives, while it is still in the cache.
class Utf16Stream {
  public:
    // lead: the bytes before the UTF-16 (its byte-order mark), given back when it is not well formed.
    Utf16Stream(std::string_view lead, bool bigEndian);

    // Converts in place what it can of data[..filled], the bytes read so far (data may have moved
    // since the last call, its contents kept). Returns how much UTF-8 at the start of data is final.
    std::size_t Convert(char* data, std::size_t filled);
    // After the last byte is in: converts the rest, to fresh memory of the exact size where it
    // would not fit in place, and gives back the room left over. Returns false, with the bytes as
    // they were read, when the text is not well-formed UTF-16.
    bool Finish(Bytes& bytes);

  private:
    std::size_t Run(unsigned char* base, std::size_t units, std::size_t upTo);

    std::string lead_;
    bool bigEndian_;
    std::size_t units_ = 0;   // converted
    std::size_t written_ = 0; // UTF-8 bytes at the start of the buffer
    bool inPlace_ = true;
    int stop_ = 0;            // why the conversion stopped, if it has
};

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

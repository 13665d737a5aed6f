#pragma once
#include "rtl/bytes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// The sign between a word and its translation, which every dictionary line has: the cutter notes the
// first line without it while it cuts, so that the check costs no second pass.
inline constexpr char kPairSign = '=';

// Converts text in the system's 8-bit code page to UTF-8.
using AnsiDecoder = std::string (*)(std::string_view);

// An ordered list of text lines cut from one piece of text. It keeps the text as one buffer and the
// start of every 16th line, so a dictionary of millions of lines costs little more than its file
// and a small one little more than its text; a line is found from the start before it.
// Lines are handed out as UTF-8: text that is valid UTF-8 is kept as it is (less a leading
// byte-order mark), text with a UTF-16 byte-order mark is converted to UTF-8 on loading, and
// anything else is decoded from the system's code page when a line is read.
class LineList {
  public:
    LineList() = default;

    // Replaces the contents with the lines of a file's bytes. A zero byte ends the text; CR LF, CR
    // and LF end lines; a line end at the very end adds no empty line.
    void LoadFromBytes(Bytes bytes, AnsiDecoder decoder);
    void LoadFromBytes(std::string_view bytes, AnsiDecoder decoder) { LoadFromBytes(Bytes(bytes), decoder); }
    // The same for a file as it is read: `read` reads it, telling `arrived` each time more of it is
    // in, and returns all of it. Each piece is cut (and converted from UTF-16) as it arrives, while
    // it is still in the cache.
    using Reader = std::function<Bytes(const BytesArrived& arrived)>;
    void LoadFromFile(const Reader& read, AnsiDecoder decoder);
    void Clear();

    int Count() const { return count_; }
    // Line i as UTF-8; raises EListError outside 0..Count()-1.
    std::string operator[](long long i) const;
    // The line's bytes as stored.
    std::string_view Raw(int i) const;
    bool IsUtf8() const { return decoder_ == nullptr; }

    // Index of the first line that lacks the byte c, or -1 when every line has it.
    int FirstLineWithout(char c) const;
    // Hands every line, as UTF-8, to `take` in order: one walk over the text, where reading the lines
    // by their index finds each one from the 16th line before it.
    void ForEach(const std::function<void(int index, std::string_view line)>& take) const;

  private:
    class Cutter;
    // Line starts are kept in 32 bits: raises Exception for a text that does not fit them.
    static void CheckSize(std::size_t size);
    // Where line i starts, and where its line end (or the text) starts.
    std::size_t Start(int i) const;
    std::size_t End(std::size_t start) const;
    // Where the line after the one starting at `start` starts.
    std::size_t Next(std::size_t start) const { return After(End(start)); }
    // Where the line after a line end at `end` (or the text's end) starts.
    std::size_t After(std::size_t end) const;

    Bytes text_;
    std::vector<std::uint32_t> starts_; // the start of lines 0, 16, 32...
    int count_ = 0;
    int firstWithoutSign_ = -1; // first line without kPairSign, found while cutting
    AnsiDecoder decoder_ = nullptr;
};

} // namespace rtl

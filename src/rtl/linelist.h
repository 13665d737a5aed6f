#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// Converts text in the system's 8-bit code page to UTF-8.
using AnsiDecoder = std::string (*)(std::string_view);

// An ordered list of text lines cut from one piece of text. It keeps the text as one buffer and an
// index of line starts, so a dictionary of millions of lines costs little more than its file.
// Lines are handed out as UTF-8: text that is valid UTF-8 is kept as it is (less a leading
// byte-order mark), text with a UTF-16 byte-order mark is converted to UTF-8 on loading, and
// anything else is decoded from the system's code page when a line is read.
class LineList {
  public:
    LineList() = default;

    // Replaces the contents with the lines of a file's bytes. A zero byte ends the text; CR LF, CR
    // and LF end lines; a line end at the very end adds no empty line.
    void LoadFromBytes(std::string bytes, AnsiDecoder decoder);
    void Clear();

    int Count() const { return count_; }
    // Line i as UTF-8; raises EListError outside 0..Count()-1.
    std::string operator[](long long i) const;
    // The line's bytes as stored.
    std::string_view Raw(int i) const;
    bool IsUtf8() const { return decoder_ == nullptr; }

    // Index of the first line that lacks the byte c, or -1 when every line has it.
    int FirstLineWithout(char c) const;

  private:
    static constexpr unsigned kBlockBits = 16;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockBits;

    void CutLines(std::size_t from);
    void AddStart(std::uint32_t offset);
    std::uint32_t Start(std::uint32_t i) const { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }
    std::uint32_t End(int i) const;

    std::string text_;
    // Fixed-size blocks rather than one vector: growing never copies the index or doubles its size.
    std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;
    std::uint32_t starts_ = 0; // entries in the index: one per line plus the end of the last line
    int count_ = 0;
    int firstWithoutSign_ = -1; // first line without "=", found while cutting
    AnsiDecoder decoder_ = nullptr;
};

} // namespace rtl

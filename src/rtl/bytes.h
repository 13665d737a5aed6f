#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

namespace rtl {

// Bytes in memory of their own, from malloc rather than a std::string: a file is read into them
// without clearing them first, and they shorten in place, so a text converted inside them keeps no
// spare capacity and is never held twice.
class Bytes {
  public:
    Bytes() = default;
    explicit Bytes(std::string_view text);
    Bytes(Bytes&& other) noexcept;
    Bytes& operator=(Bytes&& other) noexcept;
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes();

    // Room for size bytes, their contents left as they are (new bytes undefined).
    void Resize(std::size_t size);
    // Gives back the room past the size.
    void ShrinkToFit();
    void Append(const char* data, std::size_t size);
    void Clear();

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {data_, size_}; }

  private:
    void Reallocate(std::size_t capacity);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Told each time more of a file is read: its first `filled` bytes are in `data`, which may be
// changed in place (and may have moved since the last time, its contents kept).
using BytesArrived = std::function<void(char* data, std::size_t filled)>;

} // namespace rtl

/*
 * Owns one malloc block, tracked by a size and a capacity. Growing and shrinking both go through
 * Reallocate; Resize grows to the exact size, while Append leaves slack that ShrinkToFit gives
 * back. A move hands the block over and leaves the source empty.
 */
#include "rtl/bytes.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>
#include <utility>

namespace rtl {

Bytes::Bytes(std::string_view text) {
    Resize(text.size());
    if (!text.empty()) std::memcpy(data_, text.data(), text.size());
}

Bytes::Bytes(Bytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Bytes& Bytes::operator=(Bytes&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

Bytes::~Bytes() {
    std::free(data_);
}

void Bytes::Reallocate(std::size_t capacity) {
    // Zero is freed here because realloc may return null for it, which would pass for failure
    // below.
    if (capacity == 0) {
        std::free(data_);
        data_ = nullptr;
    } else {
        // Large blocks are mapped pages, which realloc shortens in place.
        void* moved = std::realloc(data_, capacity);
        // A failed realloc keeps the old block, and no member has changed yet, so the object stays
        // valid.
        if (!moved) throw std::bad_alloc();
        data_ = static_cast<char*>(moved);
    }
    capacity_ = capacity;
}

void Bytes::Resize(std::size_t size) {
    if (size > capacity_) Reallocate(size);
    size_ = size;
}

void Bytes::ShrinkToFit() {
    if (size_ < capacity_) Reallocate(size_);
}

void Bytes::Append(const char* data, std::size_t size) {
    if (size == 0) return;
    // Grows by at least half, so repeated appends rarely reallocate: a full 100 bytes plus 1 gives
    // 150, plus 80 gives 180.
    if (size_ + size > capacity_) Reallocate(std::max(size_ + size, capacity_ + capacity_ / 2));
    std::memcpy(data_ + size_, data, size);
    size_ += size;
}

void Bytes::Clear() {
    Reallocate(0);
    size_ = 0;
}

} // namespace rtl

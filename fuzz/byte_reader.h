// Takes a fuzz input apart into the values a target needs, front to back.
// Once the input is used up every read gives 0 (or an empty text), so a
// target never has to check the size first.
//
//   ByteReader in(data, size);
//   const int mode = in.byte() % 3;
//   const std::uint64_t bits = in.u64();   // little endian
//   std::string_view text = in.rest();
//
// (libFuzzer's FuzzedDataProvider does this, but it ships with clang only
// and the replay test builds with any compiler.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orbitweave::fuzz {

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ == size_; }
  std::size_t left() const { return size_ - pos_; }

  std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(little_endian(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(little_endian(4)); }
  std::uint64_t u64() { return little_endian(8); }

  // The next `count` bytes, fewer at the end of the input.
  std::string_view text(std::size_t count) {
    const std::size_t taken = std::min(count, left());
    const std::string_view out(reinterpret_cast<const char*>(data_ + pos_), taken);
    pos_ += taken;
    return out;
  }
  std::string_view rest() { return text(left()); }

 private:
  std::uint64_t little_endian(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{byte()} << (8 * i);
    return value;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace orbitweave::fuzz

#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The little pieces every cache file of the game is made of: a fast checksum, and byte buffers
// written and read value by value (host byte order; a cache is only ever read where it was made).

// FNV-1a over 64-bit words with a final mix: caches read megabytes at every warm start, and a byte
// at a time costs more than the read itself. Fed in several calls, each call's size is mixed in.
class Hash64 {
 public:
  static constexpr std::uint64_t kOffset = 1469598103934665603ull;
  static constexpr std::uint64_t kPrime = 1099511628211ull;

  explicit Hash64(std::uint64_t seed = kOffset) : h_(seed) {}
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    h_ ^= size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      h_ = (h_ ^ w) * kPrime;
      h_ ^= h_ >> 29;
    }
    for (; i < size; ++i) h_ = (h_ ^ p[i]) * kPrime;
  }
  template <typename T>
  void Value(const T& v) {
    Bytes(&v, sizeof(v));
  }
  std::uint64_t Result() const {
    std::uint64_t r = h_ ^ (h_ >> 32);
    r *= 0xd6e8feb86659fd93ull;
    return r ^ (r >> 32);
  }

 private:
  std::uint64_t h_;
};

inline std::uint64_t Checksum64(const void* data, std::size_t size, std::uint64_t seed = Hash64::kOffset) {
  Hash64 h(seed);
  h.Bytes(data, size);
  return h.Result();
}

class ByteWriter {
 public:
  std::vector<unsigned char> bytes;
  void Raw(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  template <typename T>
  void Value(const T& v) {
    Raw(&v, sizeof(v));
  }
};

// Reads [start, end) of a buffer; every read says whether the bytes were there.
class ByteReader {
 public:
  ByteReader(const std::vector<unsigned char>& b, std::size_t start, std::size_t end)
      : bytes_(b), pos_(start), end_(end) {}
  bool Raw(void* data, std::size_t size) {
    if (end_ - pos_ < size) return false;
    std::memcpy(data, bytes_.data() + pos_, size);
    pos_ += size;
    return true;
  }
  template <typename T>
  bool Value(T& v) {
    return Raw(&v, sizeof(v));
  }
  std::size_t Left() const { return end_ - pos_; }

 private:
  const std::vector<unsigned char>& bytes_;
  std::size_t pos_;
  std::size_t end_;
};

// Writes bytes to file through a temporary beside it, renamed over the file once complete, so a
// reader never finds half a file. Makes the folder; false with the reason, leaving nothing behind.
bool WriteFileReplacing(const std::filesystem::path& file, const std::vector<unsigned char>& bytes, std::string& why);

}  // namespace engine

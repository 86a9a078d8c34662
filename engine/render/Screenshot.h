#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// PNG files of rendered frames.
class Screenshot {
 public:
  // rgba holds width x height pixels, bottom row first (as GL reads them); the file is top row
  // first as every viewer expects. False with a message when the file cannot be written.
  static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                       std::string& error);
};

}  // namespace engine

/*
 * Replaces a file by filling a temporary next to it and renaming that over the target, with a
 * reason given at each step that can fail.
 */
#include "engine/core/ByteStream.h"

#include <fstream>
#include <system_error>

namespace engine {

bool WriteFileReplacing(const std::filesystem::path& file, const std::vector<unsigned char>& bytes, std::string& why) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    why = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      why = "cannot write " + temp.string();
      return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out now, so a full disk shows in the check below and not in the
    // destructor, where the error would be lost.
    out.flush();
    if (!out) {
      why = "cannot write " + temp.string();
      out.close();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    why = "cannot rename " + temp.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine

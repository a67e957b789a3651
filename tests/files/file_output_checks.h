// What the FileOutput tests share: a payload larger than every buffer on its
// way, written through FileOutput in pieces as encoders hand them over, and
// the user who owns nothing here.
//
//   std::string error;
//   EXPECT_TRUE(write_through(path, payload(), error)) << error;
//   ::lchown(link.c_str(), someone_else, someone_else);   // root only
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/files/file_output.h"

namespace orbitweave {

// A uid that owns nothing here: the "other user" of the link tests.
inline constexpr uid_t someone_else = 54321;

// Larger than the output's buffer and a pipe's, so that it takes several
// writes and a FIFO's reader must keep up.
inline std::string payload() {
  std::string bytes(200 * 1024, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
  return bytes;
}

inline bool write_through(const std::string& path, const std::string& bytes, std::string& error) {
  FileOutput out;
  if (!out.open(path, error)) return false;
  // In pieces of different sizes, as encoders hand them over.
  std::size_t at = 0;
  for (std::size_t piece = 1; at < bytes.size(); piece = piece * 3 % 70001 + 1) {
    const std::size_t size = std::min(piece, bytes.size() - at);
    out.write(bytes.data() + at, size);
    at += size;
  }
  return out.commit(error);
}

}  // namespace orbitweave

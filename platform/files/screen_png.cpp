#include "platform/files/screen_png.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/vga_palette.h"

namespace orbitweave {
namespace {

struct PngFailure {
  char message[200];
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so nothing here owns a destructor; the
// row buffer belongs to the caller.
bool encode_png(std::FILE* file, const std::uint8_t* pixels, png_bytep row, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, screen_width, screen_height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {vga_palette[i].red, vga_palette[i].green, vga_palette[i].blue};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < screen_height; ++y) {
    const std::uint8_t* line = pixels + y * screen_width;
    for (int x = 0; x < screen_width / 2; ++x) {
      row[x] = static_cast<png_byte>(((line[2 * x] & 15) << 4) | (line[2 * x + 1] & 15));
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string system_error(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// A name beside the target that no other writer uses: the directory must be
// the target's for the final rename to replace it in one step.
int create_temporary(const std::string& path, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    temporary = directory + "." + base + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                std::to_string(stamp % 1000000);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool write_screen_png(const std::string& path, const std::uint8_t* pixels, std::string& error) {
  std::string temporary;
  const int fd = create_temporary(path, temporary);
  if (fd < 0) {
    error = system_error("cannot create a file beside", path);
    return false;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = system_error("cannot write", temporary);
    close(fd);
    unlink(temporary.c_str());
    return false;
  }

  std::vector<png_byte> row(screen_width / 2);
  PngFailure failure{};
  bool written = encode_png(file, pixels, row.data(), failure);
  if (!written) error = "cannot encode " + path + ": " + failure.message;
  if (written && (std::fflush(file) != 0 || fsync(fd) != 0)) {
    error = system_error("cannot write", temporary);
    written = false;
  }
  if (std::fclose(file) != 0 && written) {
    error = system_error("cannot write", temporary);
    written = false;
  }
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = system_error("cannot replace", path);
    written = false;
  }
  if (!written) unlink(temporary.c_str());
  return written;
}

}  // namespace orbitweave

#include "tools/picture_formats.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "services/command_line/command_line_reply.h"

namespace orbitweave {
namespace {

// Picture formats that a file name's extension may promise, and the option
// that writes each (empty: none of this tool's).
struct PictureFormat {
  std::string_view extension;  // lower case, with the dot
  std::string_view name;
  std::string_view option;
};

constexpr PictureFormat picture_formats[] = {
    {".png", "a PNG", "--output"},        {".gif", "a GIF", "--animation"}, {".jpg", "a JPEG", ""},
    {".jpeg", "a JPEG", ""},              {".webp", "a WebP", ""},          {".bmp", "a BMP", ""},
    {".tif", "a TIFF", ""},               {".tiff", "a TIFF", ""},          {".svg", "an SVG", "--svg"},
    {".pdf", "a PDF", "--pdf"},                {".ppm", "a PPM", ""},
};

const PictureFormat* format_named_by(std::string_view file) {
  const std::size_t slash = file.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return nullptr;
  std::string extension(base.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const PictureFormat& format : picture_formats)
    if (format.extension == extension) return &format;
  return nullptr;
}

}  // namespace

// A name whose extension promises another format than `option` writes:
// the complaint; empty when the name is fine (no known extension, or "-").
std::string wrong_picture_format(std::string_view option, std::string_view file) {
  const PictureFormat* named = format_named_by(file);
  if (file == "-" || named == nullptr || named->option == option) return {};
  std::string_view writes;
  for (const PictureFormat& format : picture_formats)
    if (format.option == option) writes = format.name;
  std::string text = std::string(option) + ": " + fill_in("'{}'", file) + " names " + std::string(named->name) +
                     " picture, but " + std::string(option) + " writes " + std::string(writes);
  if (!named->option.empty()) text += "; use " + std::string(named->option);
  return text;
}

}  // namespace orbitweave

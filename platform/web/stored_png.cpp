/*
 * Builds a complete PNG in memory with no compression library. Both public functions take the same
 * path: signature and IHDR, then palette or text chunks, then the rows gathered in one buffer and
 * stored as a single IDAT, then an empty IEND. Every chunk is appended through put_chunk, so the
 * order of the calls is the order in the file. No state is kept between calls.
 */
#include "platform/web/stored_png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/platform.h"
#include "base/vga_palette.h"

namespace orbitweave {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One entry per byte value under the reflected CRC-32 polynomial, worked out at compile time, so
// that crc32 does one lookup a byte instead of eight shifts.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// Returns the running register without the final inversion, which put_chunk applies. A result
// passed back in as `crc` would therefore continue the sum over more data.
std::uint32_t crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0xffffffffu) {
  for (std::size_t i = 0; i < length; ++i) crc = crc_table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return crc;
}

void put_u32(Bytes& out, std::uint32_t v) {
  // Highest byte first, as PNG and the Adler-32 need: 640 becomes 00 00 02 80.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_chunk(Bytes& out, std::string_view type, const Bytes& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because a chunk's CRC covers its type and data but not its
  // length.
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, crc32(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

// A zlib stream of stored blocks (at most 65535 bytes each) and its Adler-32.
Bytes zlib_stored(const Bytes& raw) {
  // The two bytes read as 0x7801 = 30721 = 31 * 991; a decoder checks that the header divides by
  // 31.
  Bytes z = {0x78, 0x01};
  std::size_t pos = 0;
  // The body runs once even for empty input, since a deflate stream needs a final block. A 640 x
  // 480 screen gives 480 * 321 = 154080 bytes: two blocks of 65535 and a last one of 23010.
  do {
    const std::size_t length = std::min<std::size_t>(65535, raw.size() - pos);
    const bool last = pos + length == raw.size();
    z.push_back(last ? 1 : 0);
    // The length and its complement go low byte first, unlike the other numbers here: 65535 gives
    // ff ff 00 00.
    z.push_back(static_cast<std::uint8_t>(length));
    z.push_back(static_cast<std::uint8_t>(length >> 8));
    z.push_back(static_cast<std::uint8_t>(~length));
    z.push_back(static_cast<std::uint8_t>(~length >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + length));
    pos += length;
  } while (pos < raw.size());
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : raw) {
    // Reducing at each byte keeps both sums below 65521, so neither addition can overflow and b
    // fits the upper 16 bits.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put_u32(z, (b << 16) | a);
  return z;
}

void put_text(Bytes& out, std::string_view keyword, std::string_view text) {
  Bytes data(keyword.begin(), keyword.end());
  // The zero byte ends the keyword, so a keyword must not contain one.
  data.push_back(0);
  data.insert(data.end(), text.begin(), text.end());
  put_chunk(out, "tEXt", data);
}

Bytes png_start(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour_type) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put_u32(header, width);
  put_u32(header, height);
  header.insert(header.end(), {depth, colour_type, 0, 0, 0});  // deflate, no filter method, no interlace
  put_chunk(png, "IHDR", header);
  return png;
}

}  // namespace

std::vector<std::uint8_t> stored_rgb_png(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgb,
                                         std::initializer_list<StoredPngText> texts) {
  Bytes png = png_start(width, height, 8, 2);  // 8 bits, RGB
  for (const StoredPngText& text : texts) put_text(png, text.keyword, text.text);
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  Bytes raw;
  raw.reserve((row + 1) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type None
    raw.insert(raw.end(), rgb + y * row, rgb + (y + 1) * row);
  }
  put_chunk(png, "IDAT", zlib_stored(raw));
  put_chunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> stored_screen_png(const std::uint8_t* pixels, std::string_view recipe) {
  Bytes png = png_start(screen_width, screen_height, 4, 3);  // 4 bits, palette
  Bytes palette;
  for (const Rgb& c : vga_palette) palette.insert(palette.end(), {c.red, c.green, c.blue});
  // A palette image needs its PLTE chunk before IDAT.
  put_chunk(png, "PLTE", palette);
  if (!recipe.empty()) put_text(png, "orbitweave-recipe", recipe);
  Bytes raw;
  raw.reserve(screen_height * (1 + screen_width / 2));
  for (int y = 0; y < screen_height; ++y) {
    raw.push_back(0);  // filter type None
    const std::uint8_t* line = pixels + y * screen_width;
    for (int x = 0; x < screen_width; x += 2) {
      // The left pixel takes the high half: colours 5 and 12 give 0x5c. The masks keep higher bits
      // from spilling into the neighbour, and the pairing relies on an even screen width.
      raw.push_back(static_cast<std::uint8_t>(((line[x] & 15) << 4) | (line[x + 1] & 15)));
    }
  }
  put_chunk(png, "IDAT", zlib_stored(raw));
  put_chunk(png, "IEND", {});
  return png;
}

}  // namespace orbitweave

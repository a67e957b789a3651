/*
 * Draws the screen into the window's own surface with the processor and sends SDL the rectangles
 * that changed. Each show fetches the surface again and compares it with painted_. A surface not
 * seen before gets its colour values worked out, its border blacked and the whole screen drawn; on
 * a known one just the changed bands are scaled and sent. A picture is read from the same surface
 * afterwards.
 */
#include "platform/sdl/window/surface_presenter.h"

#include <SDL.h>

#include <cstring>

#include "platform/screen_placement.h"
#include "base/vga_palette.h"

namespace orbitweave {

namespace {

// Nearest neighbour at a whole scale into a surface of 32-bit pixels: each
// pixel of `area` becomes a scale x scale square, the screen's top left
// landing at the placement's corner.
void scale_onto(SDL_Surface* surface, const std::uint8_t* screen, const ScreenRect& area, const ScreenPlacement& place,
                const std::array<std::uint32_t, 16>& colours) {
  const int scale = place.scale;
  const auto row_bytes = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(scale) * sizeof(Uint32);
  for (int y = area.y; y < area.y + area.h; ++y) {
    // The pitch is in bytes and may exceed the width times 4, so rows are found by bytes and only
    // then treated as pixels.
    Uint8* first = static_cast<Uint8*>(surface->pixels) + std::ptrdiff_t{place.top + y * scale} * surface->pitch +
                   std::ptrdiff_t{place.left + area.x * scale} * 4;
    auto* out = reinterpret_cast<Uint32*>(first);
    const std::uint8_t* in = screen + std::ptrdiff_t{y} * screen_width + area.x;
    for (int x = 0; x < area.w; ++x) {
      const Uint32 colour = colours[in[x] & 15];
      for (int k = 0; k < scale; ++k) *out++ = colour;
    }
    // Only the first row of each square is worked out; the others are copies. At scale 3 a band 10
    // wide makes rows of 30 pixels, 120 bytes, copied twice.
    for (int k = 1; k < scale; ++k) std::memcpy(first + std::ptrdiff_t{k} * surface->pitch, first, row_bytes);
  }
}

// scale_onto writes 32-bit values, so a surface with any other pixel size is refused.
bool usable(const SDL_Surface* surface) { return surface != nullptr && surface->format->BytesPerPixel == 4; }

}  // namespace

// The surface belongs to the window and is not freed here; it is asked for only to learn whether
// there is one.
std::unique_ptr<SurfacePresenter> SurfacePresenter::create(SDL_Window* window) {
  if (!usable(SDL_GetWindowSurface(window))) return nullptr;  // Wayland has none of its own
  return std::unique_ptr<SurfacePresenter>(new SurfacePresenter(window));
}

void SurfacePresenter::show(const std::uint8_t* screen, const ScreenChanges& changes, ShowArea area,
                            WindowPicture* picture) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!usable(surface)) return;
  const ScreenPlacement place = screen_placement(surface->w, surface->h);
  // A new surface may lie at the address of the old one, so the comparison relies on resized()
  // having cleared painted_.
  if (surface != painted_) {
    // A new window, or resized: its surface holds nothing yet.
    for (std::size_t i = 0; i < vga_palette.size(); ++i) {
      const Rgb& c = vga_palette[i];
      colours_[i] = SDL_MapRGB(surface->format, c.red, c.green, c.blue);
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    scale_onto(surface, screen, ScreenChanges::everything().bands[0], place, colours_);
    painted_ = surface;
    SDL_UpdateWindowSurface(window_);
  } else {
    std::array<SDL_Rect, ScreenChanges::most> rects{};
    for (int i = 0; i < changes.count; ++i) {
      const ScreenRect& band = changes.bands[static_cast<std::size_t>(i)];
      scale_onto(surface, screen, band, place, colours_);
      rects[static_cast<std::size_t>(i)] = SDL_Rect{place.left + band.x * place.scale, place.top + band.y * place.scale,
                                                    band.w * place.scale, band.h * place.scale};
    }
    // The surface still holds the unchanged parts, so an uncovered window needs no redrawing, only
    // sending whole.
    if (area == ShowArea::whole_window) {
      SDL_UpdateWindowSurface(window_);
    } else if (changes.any()) {
      SDL_UpdateWindowSurfaceRects(window_, rects.data(), changes.count);
    }
  }
  if (picture != nullptr) {
    picture->width = surface->w;
    picture->height = surface->h;
    picture->pixels.assign(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h), 0);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_ARGB8888, picture->pixels.data(), surface->w * 4);
    // Drops the alpha byte: 0xFFAA5500 becomes 0xAA5500.
    for (std::uint32_t& pixel : picture->pixels) pixel &= 0xFFFFFF;
  }
}

}  // namespace orbitweave

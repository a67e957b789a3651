/*
 * Shows the screen through an SDL renderer. A texture of exactly the screen's size takes the
 * changed pixels, converted from colour numbers by the table argb_, and the renderer scales it
 * into the window at each show. The output size is asked for every time, so a resize needs no
 * handling of its own. The presenter owns both renderer and texture.
 */
#include "platform/sdl/window/texture_presenter.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cctype>
#include <cstring>
#include <string>

#include "platform/screen_placement.h"
#include "base/vga_palette.h"

namespace orbitweave {

std::unique_ptr<TexturePresenter> TexturePresenter::create(SDL_Window* window, std::string& error) {
  // Vertical sync where the driver has it, else any renderer, else SDL's own.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
  if (texture == nullptr) {
    error = SDL_GetError();
    // No presenter owns the renderer yet, so it is released by hand.
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  std::unique_ptr<TexturePresenter> presenter(new TexturePresenter(renderer, texture));
  for (std::size_t i = 0; i < vga_palette.size(); ++i) {
    const Rgb& c = vga_palette[i];
    // Opaque alpha on top, then red, green and blue: 170, 85, 0 becomes 0xFFAA5500.
    presenter->argb_[i] = 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
  }
  return presenter;
}

// The texture goes first, since destroying a renderer frees its textures too and would leave
// texture_ dangling.
TexturePresenter::~TexturePresenter() {
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

// Asks SDL first, then OpenGL itself, as the flags do not give away a driver that draws on the
// processor. Whatever cannot be found out counts as not software.
bool TexturePresenter::renders_in_software() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  // Compares six letters, so "opengles2" passes as well.
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current on this thread.
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = get_string != nullptr ? get_string(GL_RENDERER) : nullptr;
  if (name == nullptr) return false;
  std::string lower(reinterpret_cast<const char*>(name));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* software : {"llvmpipe", "softpipe", "software", "swiftshader"}) {
    if (lower.find(software) != std::string::npos) return true;
  }
  return false;
}

// A renderer shows the whole window at each present, so the texture takes
// the changes' bounds in one lock and the whole window needs nothing more.
void TexturePresenter::show(const std::uint8_t* screen, const ScreenChanges& changes, ShowArea,
                            WindowPicture* picture) {
  const ScreenRect bounds = changes.bounds();
  const SDL_Rect area{bounds.x, bounds.y, bounds.w, bounds.h};
  void* pixels = nullptr;
  int pitch = 0;
  // Bounds are empty when nothing changed, and the texture then keeps its contents. A locked area
  // is write-only and must be filled completely; the loops do so, including unchanged pixels
  // between bands.
  if (area.w > 0 && SDL_LockTexture(texture_, &area, &pixels, &pitch) == 0) {
    for (int y = 0; y < area.h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + std::ptrdiff_t{y} * pitch);
      // The locked pixels start at the area's corner, the screen at its own, so only the screen's
      // index adds area.x and area.y.
      const std::uint8_t* colours = screen + std::ptrdiff_t{area.y + y} * screen_width + area.x;
      for (int x = 0; x < area.w; ++x) row[x] = argb_[colours[x] & 15];
    }
    SDL_UnlockTexture(texture_);
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const ScreenPlacement place = screen_placement(width, height);
  const SDL_Rect target{place.left, place.top, screen_width * place.scale, screen_height * place.scale};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // What the back buffer holds after a present is undefined, so border and screen are drawn anew
  // each time.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  if (picture != nullptr) {
    picture->width = width;
    picture->height = height;
    picture->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // Read before the present, while the back buffer still holds this frame.
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels.data(), width * 4);
    for (std::uint32_t& pixel : picture->pixels) pixel &= 0xFFFFFF;
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace orbitweave

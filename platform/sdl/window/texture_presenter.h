// The presenter for a graphics card: the screen in a streaming texture that
// the renderer scales into the window at each present.
//
//   auto presenter = TexturePresenter::create(window, error);   // null on failure
//   if (presenter->renders_in_software()) ...                   // a software renderer after all
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdl/window/presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace orbitweave {

class TexturePresenter final : public Presenter {
 public:
  static std::unique_ptr<TexturePresenter> create(SDL_Window* window, std::string& error);
  ~TexturePresenter() override;

  void show(const std::uint8_t* screen, const ScreenChanges& changes, ShowArea area, WindowPicture* picture) override;

  // True when the renderer draws on the processor after all (SDL's software
  // renderer, or OpenGL on Mesa's llvmpipe, which calls itself accelerated).
  bool renders_in_software() const;

 private:
  TexturePresenter(SDL_Renderer* renderer, SDL_Texture* texture) : renderer_(renderer), texture_(texture) {}

  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  std::array<std::uint32_t, 16> argb_{};
};

}  // namespace orbitweave

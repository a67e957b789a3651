// The presenter without a graphics card: the screen scaled into the window's
// own surface (X11 shared memory), and only the changed rectangles sent.
//
//   auto presenter = SurfacePresenter::create(window);   // null: the window has no surface
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/sdl/window/presenter.h"

struct SDL_Window;
struct SDL_Surface;

namespace orbitweave {

class SurfacePresenter final : public Presenter {
 public:
  static std::unique_ptr<SurfacePresenter> create(SDL_Window* window);

  void show(const std::uint8_t* screen, const ScreenChanges& changes, ShowArea area, WindowPicture* picture) override;
  void resized() override { painted_ = nullptr; }

 private:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  SDL_Window* window_;
  // The surface last drawn all over (none after a resize, which makes a new
  // one), and its pixel values of the colours.
  const SDL_Surface* painted_ = nullptr;
  std::array<std::uint32_t, 16> colours_{};
};

}  // namespace orbitweave

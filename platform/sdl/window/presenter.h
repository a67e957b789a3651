// Shows the screen's colour numbers in a window, at the largest whole scale
// that fits, centred, black around. Two kinds: a renderer's texture (a
// graphics card scales it) and the window's own surface (where OpenGL would
// run on the processor, so that only changed rectangles cost anything).
//
//   std::unique_ptr<Presenter> presenter = choose_presenter(window, error);  // presenter_choice.h
//   presenter->show(shown, changes, ShowArea::changes, nullptr);   // after copy_changes
//   presenter->resized();                               // on SDL_WINDOWEVENT_SIZE_CHANGED
//
// Main thread only, like the window.
#pragma once

#include <cstdint>

#include "platform/sdl/window/screen_changes.h"
#include "platform/sdl/window/window_picture.h"

namespace orbitweave {

// What a show draws on the window: the changes, or the whole window again
// (it was uncovered or resized).
enum class ShowArea { changes, whole_window };

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Draws the bands of `changes` from `screen` (colour numbers, all of it
  // what the window is to show) and shows them, or the whole window when
  // `area` says so. With `picture`, reads back what the window then shows.
  virtual void show(const std::uint8_t* screen, const ScreenChanges& changes, ShowArea area,
                    WindowPicture* picture) = 0;
  // The window's size changed.
  virtual void resized() {}
};

}  // namespace orbitweave

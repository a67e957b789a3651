/*
 * Runs the interactive window as a loop that paints a frame, waits for input, and then passes the
 * elapsed time on as a tick. The explorer holds the figure and the view, the painter turns them
 * into RGB bytes, and the window lays those bytes, the status bar and the help into one frame
 * buffer. The explorer's replies say whether to redraw and which action to carry out here, such as
 * saving or copying. Saves and the copied command use the size that the last frame set, so
 * painting comes before input in each pass.
 */
#include "explore/desktop/explore_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "explore/desktop/overlay_text.h"
#include "explore/explorer_painter.h"
#include "explore/render_command.h"
#include "platform/files/file_output.h"
#include "platform/files/rgb_png.h"
#include "platform/files/screen_png.h"
#include "base/program_stop.h"
#include "platform/sdl/canvas/rgb_canvas.h"
#include "platform/files/screenshot_file.h"
#include "platform/files/screenshot_folder.h"

namespace orbitweave {
namespace {

using Clock = std::chrono::steady_clock;

// Points painted in a frame: a figure of a million shows whole in the frame
// after the change (about 16 ms for the density view at 1920 x 1080 on one
// core); a larger one fills frame by frame.
constexpr std::uint64_t points_per_frame = 1 << 20;
// The smooth view lays several pixels a point: a quarter as many a frame.
constexpr std::uint64_t smooth_points_per_frame = 1 << 18;
constexpr OverlayColour status_background{16, 16, 16};
constexpr OverlayColour status_text{200, 200, 200};
constexpr OverlayColour help_background{0, 0, 40};
constexpr OverlayColour help_text{255, 255, 255};

KeyModifiers modifiers_of(const CanvasEvent& event) { return {.shift = event.shift, .ctrl = event.ctrl, .alt = event.alt}; }

// Keys that mean nothing to the explorer give nullopt, and no event is made of them. The switch
// has no default, so a compiler that warns of unhandled enumerators can point out a newly added
// key.
std::optional<ExplorerKey> explorer_key(CanvasKey key) {
  switch (key) {
    case CanvasKey::up: return ExplorerKey::up;
    case CanvasKey::down: return ExplorerKey::down;
    case CanvasKey::left: return ExplorerKey::left;
    case CanvasKey::right: return ExplorerKey::right;
    case CanvasKey::page_up: return ExplorerKey::page_up;
    case CanvasKey::page_down: return ExplorerKey::page_down;
    case CanvasKey::tab: return ExplorerKey::tab;
    case CanvasKey::enter: return ExplorerKey::enter;
    case CanvasKey::escape: return ExplorerKey::escape;
    case CanvasKey::backspace: return ExplorerKey::backspace;
    case CanvasKey::f1: return ExplorerKey::f1;
    case CanvasKey::f11: return ExplorerKey::f11;
    case CanvasKey::none:
    case CanvasKey::home:
    case CanvasKey::end: break;
  }
  return std::nullopt;
}

// The explorer's events for one canvas event (typed text may hold several characters).
std::vector<ExplorerEvent> explorer_events(const CanvasEvent& event) {
  std::vector<ExplorerEvent> events;
  switch (event.kind) {
    case CanvasEvent::Kind::key:
      if (const std::optional<ExplorerKey> key = explorer_key(event.key)) {
        events.push_back(key_event(*key, modifiers_of(event)));
      }
      break;
    case CanvasEvent::Kind::text:
      for (const char c : event.text) {
        // Only ASCII goes on; "5é" in UTF-8 gives one event, for the 5. The cast is needed because
        // char may be signed, and bytes from 0x80 up would then count as negative and pass the
        // test.
        if (static_cast<unsigned char>(c) < 0x80) events.push_back(character_event(c));
      }
      break;
    case CanvasEvent::Kind::wheel: events.push_back(wheel_event(event.wheel, modifiers_of(event))); break;
    default: break;
  }
  return events;
}

// Holds what lasts from frame to frame. The options, the SVG writer and the texts are kept as
// references, so they have to outlive the object.
class ExploreWindow {
 public:
  ExploreWindow(const ExploreOptions& options, ExploreIcon icon, const SvgWriter& write_svg)
      : options_(options),
        icon_(icon),
        write_svg_(write_svg),
        texts_(explorer_texts(options.language)),
        explorer_(options.figure, options.view) {
    // The saves and the copied command read the tone back from the painter, so the recipe names
    // the curve and palette the picture was painted with.
    painter_.tone = options.tone;
  }

  int run() {
    std::string error;
    if (!canvas_.open(std::string(texts_.window_title), options_.width, options_.height, options_.fullscreen, error)) {
      std::fprintf(stderr, "orbitweave-explore: %s\n", error.c_str());
      return 1;
    }
    if (icon_.argb != nullptr) canvas_.set_icon(icon_.argb, icon_.size);
    auto last_tick = Clock::now();
    bool quit = false;
    while (!quit) {
      const bool complete = paint_frame();
      // Waiting for nothing while the figure is whole and not filling.
      // No wait while painting goes on; a short one while the pace fills.
      CanvasEvent event;
      bool got = canvas_.wait_event(event, !complete ? 0 : explorer_.filling() ? 8 : 250);
      // Takes in the events already queued before painting again, so a burst of wheel notches
      // costs one repaint and not one each. A quit ends this at once.
      while (got && !quit) {
        quit = act_on(event);
        got = canvas_.wait_event(event, 0);
      }
      const auto now = Clock::now();
      // The tick carries the measured time, so the fill keeps its pace however long a frame took.
      // Its reply can be dropped because paint_frame notices new points by the painter's own
      // count.
      explorer_.handle(tick_event(static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::microseconds>(now - last_tick).count())));
      last_tick = now;
    }
    return 0;
  }

 private:
  // Whole steps, and at least 1: a height of 1799 gives 1, 1800 gives 2 and 2700 gives 3.
  int text_scale(int height) const { return std::max(1, height / 900); }
  // One glyph's height with two rows above and two below, all scaled: 20 pixels at scale 1, 40 at
  // scale 2.
  int bar_height(int height) const { return (font_glyph_height_px + 4) * text_scale(height); }
  static constexpr int font_glyph_height_px = 16;

  // Paints for up to a frame's time and shows the result; true when the picture is whole.
  bool paint_frame() {
    int width = 0, height = 0;
    canvas_.pixel_size(width, height);
    // Without any area there is nothing to paint. Calling the picture whole lets the loop wait for
    // events instead of spinning.
    if (width <= 0 || height <= 0) return true;
    const int bar = bar_height(height);
    picture_width_ = width;
    // Keeps one row for the picture even when the window is no higher than the status bar.
    picture_height_ = std::max(1, height - bar);
    const std::uint64_t painted_before = painter_.points_painted();
    bool complete = false;
    try {
      complete = painter_.paint(explorer_.figure(), explorer_.view(), explorer_.shown_points(), picture_width_,
                                picture_height_,
                                explorer_.view() == ExplorerView::smooth ? smooth_points_per_frame : points_per_frame);
      failure_.clear();
    } catch (const FatalError& error) {
      failure_ = "Error " + std::to_string(error.code());
      // Counted as whole, so the loop waits before it tries again rather than failing over and
      // over without a pause.
      complete = true;
    } catch (const std::bad_alloc&) {
      // A picture too large for the memory there is: said, and the window goes on.
      failure_ = "out of memory";
      complete = true;
    }
    // Composes and presents only after a change, for the first frame, or when this call painted
    // points; an idle window skips the copying below.
    if (!changed_ && painted_once_ && painter_.points_painted() == painted_before) return complete;
    // The cast comes first so that the product is worked out in size_t and not in int. The zeros
    // leave black whatever nothing is drawn on.
    frame_.assign(static_cast<std::size_t>(width) * height * 3, 0);
    const std::vector<std::uint8_t>& picture = painter_.rgb();
    // The picture above the status line (after a failure, whatever it still holds, no more than fits).
    std::copy_n(picture.begin(), std::min(picture.size(), frame_.size()), frame_.begin());
    const int scale = text_scale(height);
    fill_box(frame_.data(), width, height, {0, height - bar, width, bar}, status_background);
    std::string status = explorer_.status_line(texts_);
    if (!failure_.empty()) status = failure_ + "   " + status;
    draw_text(frame_.data(), width, height, 4 * scale, height - bar + 2 * scale, status, scale, status_text);
    // Drawn last, so that the help lies over both the picture and the status line.
    if (explorer_.help_shown()) draw_help(width, height, scale);
    canvas_.present(frame_.data(), width, height);
    changed_ = false;
    painted_once_ = true;
    return complete;
  }

  // The box fits the longest line, with two glyphs of margin left and right and an empty line
  // above and below. For 40 columns and 20 lines at scale 1 it is (40 + 4) x 8 = 352 by (20 + 2) x
  // 16 = 352 pixels.
  void draw_help(int width, int height, int scale) {
    int columns = 0;
    for (const std::string_view line : texts_.help_lines) columns = std::max(columns, text_glyphs(line));
    const int line_height = font_glyph_height_px * scale;
    const int box_width = (columns + 4) * 8 * scale;
    const int box_height = (static_cast<int>(texts_.help_lines.size()) + 2) * line_height;
    // Centred; a box larger than the window starts at 0, so the start of the text stays in sight
    // and the right and bottom are cut off.
    const int left = std::max(0, (width - box_width) / 2), top = std::max(0, (height - box_height) / 2);
    fill_box(frame_.data(), width, height, {left, top, box_width, box_height}, help_background);
    int y = top + line_height;
    for (const std::string_view line : texts_.help_lines) {
      draw_text(frame_.data(), width, height, left + 16 * scale, y, line, scale, help_text);
      y += line_height;
    }
  }

  // True when the program is to end.
  bool act_on(const CanvasEvent& event) {
    if (event.kind == CanvasEvent::Kind::quit) return true;
    // The explorer knows nothing of the window's size, so the flag is set here for the next frame
    // to be composed anew.
    if (event.kind == CanvasEvent::Kind::resized) {
      changed_ = true;
      return false;
    }
    // A quit among several typed characters drops the ones after it.
    for (const ExplorerEvent& explorer_event : explorer_events(event)) {
      const ExplorerReply reply = explorer_.handle(explorer_event);
      if (reply.redraw) changed_ = true;
      switch (reply.action) {
        case ExplorerReply::Action::none: break;
        case ExplorerReply::Action::quit: return true;
        // The explorer's reply asks for no redraw here, so the flag is set by hand; the save and
        // copy methods set it themselves.
        case ExplorerReply::Action::toggle_fullscreen: canvas_.toggle_fullscreen(); changed_ = true; break;
        case ExplorerReply::Action::save_picture: save(); break;
        case ExplorerReply::Action::save_svg: save_svg(); break;
        case ExplorerReply::Action::copy_command: copy(); break;
      }
    }
    return false;
  }

  std::string command_for(const std::string& file) const {
    return render_command(explorer_.figure(), explorer_.view(), picture_width_, picture_height_, painter_.tone, file);
  }

  // A new file in the pictures folder for the view's picture; empty when none can be made (said).
  std::string new_picture_file(ExplorerView view, std::string_view suffix) {
    std::string error, path;
    const std::string folder = screenshot_folder(options_.picture_dir, system_environment);
    std::string stem = picture_file_name(explorer_.figure(), view);
    // Relies on a name of at least four characters: with a shorter one the unsigned difference
    // would wrap round to a huge size.
    stem.resize(stem.size() - 4);  // without ".png"
    // An empty folder stands for the current directory. The second call runs only if the first
    // succeeded, so `error` holds the reason of the one that failed.
    if (!make_folder(folder.empty() ? "." : folder, error) ||
        !create_screenshot_file(in_folder(folder, stem), path, error, suffix)) {
      explorer_.set_message(std::string(texts_.not_saved) + " " + error);
      return {};
    }
    return path;
  }

  void said_saved(bool written, const std::string& path, const std::string& error) {
    std::fprintf(stderr, "%s\n", written ? path.c_str() : error.c_str());
    explorer_.set_message(written ? std::string(texts_.saved) + " " + path : std::string(texts_.not_saved) + " " + error);
  }

  // Takes a file first, then paints with the figure's full count both as the points to show and as
  // the budget, so a single call can finish it. The next frame asks for the paced count again.
  void save() {
    // Set at the start because each way out, a failure included, leaves a new message for the
    // status line.
    changed_ = true;
    const std::string path = new_picture_file(explorer_.view(), ".png");
    if (path.empty()) return;
    std::string error;
    // The whole figure, even when the pace shows only part of it so far.
    painter_.paint(explorer_.figure(), explorer_.view(), explorer_.figure().points, picture_width_, picture_height_,
                   explorer_.figure().points);
    const std::string recipe =
        explorer_recipe(explorer_.figure(), explorer_.view(), picture_width_, picture_height_, painter_.tone);
    bool written = false;
    // The screen view is written from the painter's screen and the others from its RGB bytes; both
    // files carry the recipe.
    if (explorer_.view() == ExplorerView::screen) {
      written = write_screen_png(path, painter_.screen(), error, recipe);
    } else {
      written = write_rgb_png(path, static_cast<std::uint32_t>(painter_.width()),
                              static_cast<std::uint32_t>(painter_.height()), painter_.rgb().data(),
                              {{"orbitweave-recipe", recipe}}, error);
    }
    // Leaves no empty or half-written picture behind under the name that was taken.
    if (!written) std::remove(path.c_str());
    said_saved(written, path, error);
  }

  // The smooth view's figure at the window's size, as the render tool's SVG.
  void save_svg() {
    changed_ = true;
    // Named and drawn as the smooth view, whichever view the window shows.
    const std::string path = new_picture_file(ExplorerView::smooth, ".svg");
    if (path.empty()) return;
    std::string error;
    const bool written = write_svg_(svg_arguments(explorer_.figure(), picture_width_, picture_height_, path), error);
    if (!written) std::remove(path.c_str());
    said_saved(written, path, error);
  }

  // Prints the command as well, flushed at once so that it can be read while the window is still
  // open. If the clipboard refuses it, the status line shows the command itself in place of the
  // confirmation.
  void copy() {
    changed_ = true;
    const std::string command = command_for(picture_file_name(explorer_.figure(), explorer_.view()));
    std::printf("%s\n", command.c_str());
    std::fflush(stdout);
    explorer_.set_message(canvas_.set_clipboard(command) ? std::string(texts_.copied) : command);
  }

  const ExploreOptions& options_;
  ExploreIcon icon_;
  const SvgWriter& write_svg_;
  const ExplorerTexts& texts_;
  Explorer explorer_;
  ExplorerPainter painter_;
  RgbCanvas canvas_;
  std::vector<std::uint8_t> frame_;
  // The picture's size in the last painted frame, without the status bar; 1 x 1 until there is
  // one.
  int picture_width_ = 1, picture_height_ = 1;
  // Set by whatever alters the display without painting points, and cleared only once a frame has
  // been presented.
  bool changed_ = true;
  bool painted_once_ = false;
  // Stands before the status line until a later paint succeeds; empty when there is nothing to
  // report.
  std::string failure_;
};

}  // namespace


int run_explore_window(const ExploreOptions& options, ExploreIcon icon, const SvgWriter& write_svg) {
  return ExploreWindow(options, icon, write_svg).run();
}

}  // namespace orbitweave

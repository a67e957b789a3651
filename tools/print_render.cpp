/*
 * Runs one drawing and writes it to up to three files, PNG, SVG and PDF, which are put in place
 * together at the end. PrintJob opens the targets, computes points piece by piece and gives each
 * piece to every output, then finishes, commits and places the files. At the screen's own size and
 * settings the PNG is taken from the simulated platform's pixels instead of being drawn by
 * PngPrint. Interrupts are polled between these steps, and early returns go through give_up, which
 * abandons the files.
 */
#include "tools/print_render.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "flow/headless_run.h"
#include "platform/files/file_output.h"
#include "platform/files/output_set.h"
#include "platform/files/screen_png.h"
#include "platform/sim/sim_platform.h"
#include "services/number/number_text.h"
#include "tools/cairo_print.h"
#include "tools/print_png.h"
#include "tools/print_points.h"
#include "tools/progress_bar.h"

namespace orbitweave {
namespace {

// Points handed to the prints at a time, between looks at the clock and the
// interrupt: a few milliseconds of drawing. A vector print takes them in
// smaller paths, which keeps every path of an SVG file within what XML
// readers take in one attribute.
constexpr std::size_t points_per_piece = 65536;
constexpr std::size_t points_per_vector_path = 4096;

// One of print and png is set, by kind, once the first point is known. Members go in reverse
// order, so print is destroyed before the file it was built on.
struct PrintOutput {
  PrintKind kind = PrintKind::png;
  FileOutput file;
  std::unique_ptr<CairoPrint> print;  // SVG and PDF
  std::unique_ptr<PngPrint> png;
};

class PrintJob {
 public:
  PrintJob(const RenderOptions& options, const InterruptStatus& interrupt_status)
      : options_(options), interrupt_status_(interrupt_status) {}

  int run() {
    // The height option counts only along with a width; without one both fall back to the
    // screen's.
    const int width = options_.print_width > 0 ? options_.print_width : screen_width;
    const int height = options_.print_width > 0 ? options_.print_height : screen_height;
    const PrintGeometry geometry = print_geometry(width, height, options_.dot_radius, !options_.no_text);
    const bool exact_screen = width == screen_width && height == screen_height && !options_.no_text &&
                              options_.dot_radius == 0;
    std::string error;
    // Every output opens first, so that a bad target fails before a long run.
    if (!options_.output.empty()) {
      if (!exact_screen) add_output(PrintKind::png);
      if (!(exact_screen ? screen_png_ : outputs_.back()->file).open(options_.output, error)) return failed(error);
    }
    for (const auto& [kind, path] : {std::pair{PrintKind::svg, &options_.svg}, {PrintKind::pdf, &options_.pdf}}) {
      if (path->empty()) continue;
      add_output(kind);
      if (!outputs_.back()->file.open(*path, error)) return failed(error);
    }

    placing_.add(screen_png_);
    for (auto& output : outputs_) placing_.add(output->file);

    try {
      HeadlessDrawing drawing(platform_, {.increment_degrees = options_.increment,
                                          .link = options_.link,
                                          .parameters = options_.dutch ? &dutch_parameter_text()
                                                                       : &english_parameter_text()});
      const std::string echo = format_number(options_.increment);
      std::vector<double> piece;
      piece.reserve(2 * points_per_piece);
      // piece[0] and piece[1] become the start of each output; the loop below clears them and
      // sends later points only.
      add_print_point(drawing.run(), piece);
      for (auto& output : outputs_) {
        if (output->kind == PrintKind::png) {
          output->png = std::make_unique<PngPrint>(geometry, options_.jobs);
          output->png->draw_start(echo, piece[0], piece[1]);
        } else {
          output->print = std::make_unique<CairoPrint>(output->kind, geometry, output->file);
          output->print->draw_start(echo, piece[0], piece[1]);
        }
      }
      ProgressBar bar(STDERR_FILENO, options_.points, steady_now_ns());
      PrintPoints points(drawing.run());
      // The first point counts as drawn. With 100000 points the first pass ends at 65537 and takes
      // 65536, the second takes 34463; 0 or 1 points skip the loop.
      for (std::uint64_t drawn = 1; drawn < options_.points;) {
        piece.clear();
        const std::uint64_t end = std::min<std::uint64_t>(options_.points, drawn + points_per_piece);
        // The screen's PNG needs its pixels plotted, so the drawing itself must step; otherwise
        // the block engine yields the same points without stepping the drawing.
        if (screen_png_.is_open()) {
          while (drawing.points_drawn() < end) {
            drawing.step_path();
            add_print_point(drawing.run(), piece);
          }
        } else {
          points.take(end - drawn, piece);
        }
        drawn = end;
        for (auto& output : outputs_) {
          if (output->png) {
            output->png->add_points(piece.data(), piece.size() / 2, options_.link);
          } else {
            // A full piece makes 16 paths of 4096 points; one of 34463 makes 8 such paths and a
            // last one of 1695.
            for (std::size_t at = 0; at < piece.size() / 2; at += points_per_vector_path) {
              output->print->add_points(piece.data() + 2 * at,
                                        std::min(points_per_vector_path, piece.size() / 2 - at), options_.link);
            }
          }
        }
        bar.update(drawn, steady_now_ns());
        if (const int status = interrupt_status_(); status != 0) return give_up(status);
      }
    } catch (const FatalError& fatal) {
      // The files go before the report; this 0 is dropped, and the report supplies the exit
      // status.
      give_up(0);
      return report_fatal_error(fatal);
    } catch (const std::bad_alloc&) {
      return failed("cannot draw " + options_.output + ": out of memory");
    }
    if (const int status = interrupt_status_(); status != 0) return give_up(status);

    const auto keep_going = [this] { return interrupt_status_() == 0; };
    for (auto& output : outputs_) {
      const bool done = output->png ? output->png->finish(output->file, keep_going, error)
                                    : output->print->finish(error);
      // No error text means keep_going stopped the encoding, so the interrupt's status is
      // returned.
      if (!done) return error.empty() ? give_up(interrupt_status_()) : failed(error);
    }
    // Encoding a large print takes a while: a Ctrl+C meanwhile still leaves nothing.
    if (const int status = interrupt_status_(); status != 0) return give_up(status);
    // Commits start only once every output has finished, so a late encoding failure finds none
    // committed.
    for (auto& output : outputs_) {
      if (!output->file.commit(error)) return failed(error);
    }
    // Written only now, since the loop has plotted every point by this time.
    if (screen_png_.is_open() && !write_screen_png(screen_png_, platform_.pixels(), error)) return failed(error);
    switch (placing_.place_all(error)) {
      case Placing::done: return 0;
      case Placing::stopped: return give_up(interrupt_status_());
      case Placing::failed: break;
    }
    return failed(error);
  }

 private:
  void add_output(PrintKind kind) {
    outputs_.push_back(std::make_unique<PrintOutput>());
    outputs_.back()->kind = kind;
  }

  int give_up(int status) {
    for (auto& output : outputs_) output->file.abandon();
    screen_png_.abandon();
    return status;
  }

  int failed(const std::string& error) {
    // A write that a stop signal cut short ends as the signal does, quietly.
    if (const int status = interrupt_status_(); status != 0) return give_up(status);
    give_up(0);
    return report_write_failure(error);
  }

  const RenderOptions& options_;
  const InterruptStatus& interrupt_status_;
  SimPlatform platform_;
  FileOutput screen_png_;
  std::vector<std::unique_ptr<PrintOutput>> outputs_;
  OutputSet placing_;  // every output in place, or none
};

}  // namespace

// Gives 0 when all files are placed, an interrupt's status when stopped, and otherwise what the
// error report returns. Both arguments are held by reference for the run.
int render_print(const RenderOptions& options, const InterruptStatus& interrupt_status) {
  return PrintJob(options, interrupt_status).run();
}

}  // namespace orbitweave

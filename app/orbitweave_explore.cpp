// orbitweave-explore: the figure follows the keys and the wheel at once, in
// the screen, smooth or density view (explore/desktop/explore_window.h).
//
//   orbitweave-explore --increment 721 --points 1000000 --view density
//
// Exit status: 0 when the window is closed, 1 without a display, 2 for a
// bad command line.
#include <iostream>
#include <string>
#include <vector>

#include "explore/desktop/explore_window.h"
#include "explore/explore_options.h"
#include "tools/icon/window_icon.h"
#include "tools/print_render.h"
#include "tools/render_options.h"

namespace {

// V's SVG is the render tool's own print, drawn here as the tool draws it.
bool write_svg(const std::vector<std::string>& arguments, std::string& error) {
  std::vector<const char*> argv = {"orbitweave-render"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  orbitweave::RenderOptions options;
  orbitweave::CommandLineEnd end;
  if (!orbitweave::read_render_options(static_cast<int>(argv.size()), argv.data(), options, end,
                                       orbitweave::StandardOutput::not_terminal)) {
    error = end.err.substr(0, end.err.find('\n'));
    return false;
  }
  const int status = orbitweave::render_print(options, [] { return 0; });
  if (status != 0) error = "the render tool's print ended with status " + std::to_string(status);
  return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
  orbitweave::ExploreOptions options;
  orbitweave::CommandLineEnd end;
  if (!orbitweave::read_explore_options(argc, argv, options, end)) {
    std::cout << end.out << std::flush;
    std::cerr << end.err;
    return end.exit_status;
  }
  return orbitweave::run_explore_window(options, {orbitweave::window_icon_64, orbitweave::window_icon_size},
                                        write_svg);
}

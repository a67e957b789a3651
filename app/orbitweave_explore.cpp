// orbitweave-explore: the figure follows the keys and the wheel at once, in
// the screen, smooth or density view (explore/desktop/explore_window.h).
//
//   orbitweave-explore --increment 721 --points 1000000 --view density
//
// Exit status: 0 when the window is closed, 1 without a display, 2 for a
// bad command line.
#include <iostream>

#include "explore/desktop/explore_window.h"
#include "explore/explore_options.h"
#include "tools/icon/window_icon.h"

int main(int argc, char** argv) {
  orbitweave::ExploreOptions options;
  orbitweave::CommandLineEnd end;
  if (!orbitweave::read_explore_options(argc, argv, options, end)) {
    std::cout << end.out << std::flush;
    std::cerr << end.err;
    return end.exit_status;
  }
  return orbitweave::run_explore_window(options, {orbitweave::window_icon_64, orbitweave::window_icon_size});
}

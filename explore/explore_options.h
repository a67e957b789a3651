// orbitweave-explore's command line.
//
//   ExploreOptions options;
//   CommandLineEnd end;
//   if (!read_explore_options(argc, argv, options, end)) {
//     std::cout << end.out;  std::cerr << end.err;
//     return end.exit_status;   // 0 after --help or --version, 2 for bad arguments
//   }
//
// The language is --language's, else the locale's (explorer_texts.h); the
// help and complaints are in English, as the render tool's.
#pragma once

#include <span>
#include <string>

#include "explore/density/density_picture.h"
#include "explore/explorer.h"
#include "explore/explorer_texts.h"
#include "services/command_line/command_line.h"
#include "services/command_line/command_line_reply.h"

namespace orbitweave {

struct ExploreOptions {
  ExplorerFigure figure;
  ExplorerView view = ExplorerView::density;
  DensityTone tone;
  ExplorerLanguage language = ExplorerLanguage::english;
  bool fullscreen = false;
  int width = 1280, height = 800;  // the window, in the desktop's points
  std::string picture_dir;         // where S saves; empty: the pictures folder
};

// The option table, for the checks of --help, the man page and the completion.
std::span<const OptionRule> explore_option_rules();

bool read_explore_options(int argc, const char* const* argv, ExploreOptions& options, CommandLineEnd& end);

}  // namespace orbitweave

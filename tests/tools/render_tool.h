// The fixture of orbitweave-render's end-to-end tests: a folder of its own
// for each test, as RenderToolFolder gives, and a fresh name in it.
//
//   TEST_F(RenderTool, ...) {
//     const std::filesystem::path path = output_path("picture.png");   // no file of that name left
//     const CapturedRun run = render({"--increment", "1", "--output", path.string()});
//   }
#pragma once

#include <filesystem>

#include "render_tool_folder.h"

namespace orbitweave {

class RenderTool : public RenderToolFolder {
 protected:
  std::filesystem::path output_path(const char* name) const {
    const std::filesystem::path path = directory_ / name;
    std::filesystem::remove(path);
    return path;
  }
};

}  // namespace orbitweave

// orbitweave-explore in a real window, driven from outside by xdotool: keys
// and the wheel change the figure, Tab the view, Backspace goes back; each
// picture that S saves is the render tool's picture of the same recipe,
// pixel for pixel at the window's size, also after a resize, and carries
// that recipe, so that --redraw draws it again; V saves the render tool's
// SVG of the smooth view, and C copies the command that draws the view.
// Esc ends with 0.
// Skipped unless on an Xvfb of its own (see on_own_display).
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/captured_run.h"
#include "windowed_program.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A PNG's pixels as 8-bit RGB, whatever its colour type; empty when unreadable.
std::vector<std::uint8_t> rgb_pixels(const fs::path& file, png_uint_32& width, png_uint_32& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

class ExploreWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_own_display()) GTEST_SKIP() << own_display_hint;
    program_.emplace("orbitweave-explore-e2e");
    folder_ = program_->folder();
    fs::create_directories(folder_ / "pictures");
  }

  void start(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"--size", "800x600", "--picture-dir", (folder_ / "pictures").string(),
                                    "--language", "en"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    ASSERT_NO_FATAL_FAILURE(program_->start(ORBITWEAVE_EXPLORE_PATH, all, {}, folder_ / "stderr.txt"));
    WindowedProgram::focus_window("orbitweave-explore");
  }

  // Presses S (or V) and waits for the picture of that name, written whole.
  fs::path save(const std::string& name, const char* key = "key s") {
    const fs::path file = folder_ / "pictures" / name;
    xdotool(key);
    // Generous: a sanitizer's build is many times slower.
    for (int i = 0; i < 2400 && (!fs::exists(file) || fs::file_size(file) == 0); ++i) std::this_thread::sleep_for(25ms);
    EXPECT_TRUE(fs::exists(file) && fs::file_size(file) > 0) << name << " was not saved";
    return file;
  }

  fs::path render(const std::vector<std::string>& arguments, const std::string& name) {
    std::vector<std::string> all = arguments;
    all.insert(all.end(), {"--output", (folder_ / name).string()});
    const CapturedRun run = run_captured(folder_, "", ORBITWEAVE_RENDER_PATH, all);
    EXPECT_EQ(run.status, 0) << run.err;
    return folder_ / name;
  }

  void expect_same_pixels(const fs::path& saved, const fs::path& rendered) {
    png_uint_32 w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<std::uint8_t> a = rgb_pixels(saved, w1, h1), b = rgb_pixels(rendered, w2, h2);
    ASSERT_FALSE(a.empty()) << saved;
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(h1, h2);
    EXPECT_TRUE(a == b) << saved.filename() << " differs from the render tool's " << rendered.filename();
  }

  // The saved picture, redrawn by the render tool from its recipe alone, and rendered.
  void expect_redrawn_as(const fs::path& saved, const fs::path& rendered) {
    expect_same_pixels(saved, rendered);
    const std::string again = "again-" + saved.filename().string();
    expect_same_pixels(render({"--redraw", saved.string()}, again), rendered);
  }

  std::optional<WindowedProgram> program_;
  fs::path folder_;
};

TEST_F(ExploreWindow, KeysWheelViewsAndHistoryGiveTheRenderToolsPictures) {
  ASSERT_NO_FATAL_FAILURE(start({"--increment", "721", "--points", "30000", "--view", "screen"}));
  // 721 + 0.1, lines: the screen view is the render tool's screen, to the byte.
  xdotool("key shift+Up l");
  const fs::path screen = save("orbitweave-721.1-lines-screen.png");
  expect_redrawn_as(screen, render({"--increment", "721.1", "--link", "--points", "30000"}, "screen.png"));

  // A smaller window, the wheel over it, and two views on: the density view at the
  // picture's new size, the window less its status line of 20 pixels.
  xdotool("search --name '^orbitweave-explore$' windowsize --sync %1 700 500");
  xdotool("search --name '^orbitweave-explore$' mousemove --window %1 200 200 click 4 click 4 key Tab Tab");
  const fs::path density = save("orbitweave-723.1-lines-density.png");
  const std::string saved = bytes_of(density);
  const std::smatch size = [&] {
    std::smatch match;
    static const std::regex size_pattern("--print-size ([0-9]+x[0-9]+)");
    std::regex_search(saved, match, size_pattern);
    return match;
  }();
  ASSERT_FALSE(size.empty()) << "the saved picture names no command";
  EXPECT_EQ(size[1].str(), "700x480");
  expect_redrawn_as(density, render({"--increment", "723.1", "--link", "--points", "30000", "--density",
                                      "--print-size", size[1].str()},
                                     "density.png"));

  // Back twice through the history (Backspace, Alt+Left): from 723.1 to 722.1, then 721.1.
  xdotool("key BackSpace alt+Left");
  const fs::path back = save("orbitweave-721.1-lines-density.png");
  expect_redrawn_as(back, render({"--increment", "721.1", "--link", "--points", "30000", "--density",
                                   "--print-size", size[1].str()},
                                  "back.png"));

  // Two views on, the smooth view: the render tool's --smooth picture.
  xdotool("key Tab Tab");
  const fs::path smooth = save("orbitweave-721.1-lines-smooth.png");
  expect_redrawn_as(smooth, render({"--increment", "721.1", "--link", "--points", "30000", "--smooth",
                                    "--print-size", size[1].str()},
                                   "smooth.png"));
  // V: the render tool's SVG print of the smooth view, to the byte.
  const fs::path svg = save("orbitweave-721.1-lines-smooth.svg", "key v");
  const fs::path rendered_svg = folder_ / "smooth.svg";
  ASSERT_EQ(run_captured(folder_, "", ORBITWEAVE_RENDER_PATH,
                         {"--increment", "721.1", "--link", "--points", "30000", "--print-size", size[1].str(),
                          "--no-text", "--svg", rendered_svg.string()})
                .status,
            0);
  EXPECT_EQ(bytes_of(svg), bytes_of(rendered_svg));
  xdotool("key Tab");

  // A typed increment and halved points; C puts the command that draws the view on the clipboard.
  xdotool("type 3600.1");
  xdotool("key Return minus c");
  const std::string expected = "orbitweave-render --increment 3600.1 --link --points 15000 --density --print-size " +
                               size[1].str() + " --output orbitweave-3600.1-lines-density.png";
  std::string clipboard;
  for (int i = 0; i < 600 && clipboard != expected; ++i) {
    std::this_thread::sleep_for(50ms);
    clipboard.clear();
    if (std::FILE* pipe = ::popen("xclip -o -selection clipboard 2>/dev/null", "r")) {
      char buffer[512];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) clipboard.append(buffer, n);
      ::pclose(pipe);
    }
  }
  EXPECT_EQ(clipboard, expected);
  xdotool("key Escape");
  EXPECT_EQ(program_->wait_for_exit(60s), 0);
  std::ifstream err(folder_ / "stderr.txt");
  const std::string said((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(said.find("orbitweave-721.1-lines-density.png"), std::string::npos) << said;
}

}  // namespace
}  // namespace orbitweave

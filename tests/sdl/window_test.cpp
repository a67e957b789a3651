// The SDL platform's window under a real X server (Xvfb): what it shows, the
// keys that xdotool types into it, its settings and closing it (screenshots:
// screenshot_window_test.cpp). Skipped unless on an Xvfb of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/program_stop.h"
#include "platform/screen_pixel.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_test_hooks.h"
#include "base/vga_palette.h"
#include "windowed_program.h"

namespace orbitweave {
namespace {

// Each test hands run_on_sdl a callback that opens the window, draws or waits, and copies what it
// saw into locals captured by reference; the test checks those locals once run_on_sdl has
// returned. Drawing means plain stores into the platform's pixel memory, which read_window_picture
// then compares with what the window shows, at a whole-number scale. Input comes from xdotool, so
// a test focuses its window before typing. Loops that collect keys also have a tick limit, so a
// lost key gives a failed comparison instead of an endless loop.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so the environment stays as it was and the test body does not
    // run.
    if (!on_own_display()) GTEST_SKIP() << own_display_hint;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound server needed
    // No user's pictures folder: screenshots go where each test says.
    ::setenv("XDG_CONFIG_HOME", "/nonexistent-orbitweave-config", 1);
  }
};

// Packs a palette entry as red, green, blue from the high byte down: 0xAA, 0x55, 0x00 becomes
// 0xAA5500. The index is not checked, so colour must lie within the palette.
std::uint32_t rgb(int colour) {
  const Rgb& c = vga_palette[static_cast<std::size_t>(colour)];
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

// Every pixel of the picture against the screen's colours at its whole scale.
void expect_picture_shows(const WindowPicture& picture, const std::function<int(int, int)>& colour_at) {
  // Callers assert the picture's size first: a width below one screen gives scale 0, and the
  // divisions below would then divide by zero.
  const int scale = picture.width / screen_width;
  int wrong = 0;
  // Ten wrong pixels end both loops, so a wholly wrong picture does not flood the log.
  for (int py = 0; py < picture.height && wrong < 10; ++py) {
    for (int px = 0; px < picture.width && wrong < 10; ++px) {
      // Each screen pixel covers a square of window pixels: at scale 2, window pixels (600, 200)
      // to (601, 201) all map to screen pixel (300, 100).
      const std::uint32_t want = rgb(colour_at(px / scale, py / scale));
      const std::uint32_t got = picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
      if (got != want) {
        ++wrong;
        ADD_FAILURE() << "window pixel (" << px << ", " << py << ") is " << std::hex << got << ", want " << want;
      }
    }
  }
}

TEST_F(WindowTest, ShowsThePixelsAtTheLargestWholeScale) {
  int display_width = 0;
  int display_height = 0;
  std::istringstream(run_command("xdotool getdisplaygeometry")) >> display_width >> display_height;
  ASSERT_GT(display_width, 0) << "xdotool getdisplaygeometry gave nothing";
  // The tighter direction decides: room for 2.9 screens across and 2.1 down gives 2. A display
  // smaller than the screen still counts as scale 1.
  const int scale = std::max(1, std::min(display_width / screen_width, display_height / screen_height));

  WindowPicture picture;
  bool read = false;
  run_on_sdl("orbitweave-pixels", [&](Platform& platform) {
    platform.open_screen();
    std::uint8_t* pixels = platform.pixels();
    // Column and colour advance together, so the check below can expect x - 300 in columns 300 to
    // 315.
    for (int x = 0; x < 16; ++x) store_pixel(pixels + 100 * screen_width + 300 + x, static_cast<std::uint8_t>(x));
    store_pixel(pixels, 15);
    // Together with the first pixel, the last one shows that no edge row or column is cut off or
    // shifted.
    store_pixel(pixels + screen_width * screen_height - 1, 14);
    for (int y = 200; y < 280; ++y) store_pixel(pixels + y * screen_width + 320, 11);  // a line being drawn
    read = read_window_picture(platform, picture);
    platform.close_screen();
    return 0;
  });
  ASSERT_TRUE(read);
  ASSERT_EQ(picture.width, screen_width * scale);
  ASSERT_EQ(picture.height, screen_height * scale);
  // Repeats the strokes above as a function of position; everything else must still have colour 0,
  // so stray pixels fail too.
  expect_picture_shows(picture, [](int x, int y) {
    if (y == 100 && x >= 300 && x < 316) return x - 300;
    if (x == 0 && y == 0) return 15;
    if (x == screen_width - 1 && y == screen_height - 1) return 14;
    if (x == 320 && y >= 200 && y < 280) return 11;
    return 0;
  });
}

TEST_F(WindowTest, ShowsOnlyWhatChangedYetAllOfIt) {
  // Short strokes all over, more of them than the presenter keeps apart, then
  // half of them undone and new ones on the rows below: the presenter finds
  // each round by itself while the program waits, and draws only the changes.
  std::vector<std::uint8_t> screen;
  WindowPicture picture;
  bool read = false;
  run_on_sdl("orbitweave-changes", [&](Platform& platform) {
    platform.open_screen();
    std::uint8_t* pixels = platform.pixels();
    // Waits for two tick changes. The first may come right after the last store, so only the
    // second guarantees the presenter a whole tick.
    auto let_it_show = [&] {
      const std::uint32_t seen = platform.tick_count();
      platform.wait_until(wake_on_tick, seen);
      platform.wait_until(wake_on_tick, seen + 1);
    };
    // Does no clipping: a stroke running past the right edge would continue on the next row, so
    // the callers keep x + length within the width.
    auto stroke = [&](int y, int x, int length, int colour) {
      for (int i = 0; i < length; ++i) store_pixel(pixels + y * screen_width + x + i, static_cast<std::uint8_t>(colour));
    };
    let_it_show();
    // Colours run from 1 to 15, never the background's 0. For k = 7 the stroke is on row 82 from
    // column 679 % 600 = 79, in colour 8.
    for (int k = 0; k < 40; ++k) stroke(5 + 11 * k, k * 97 % 600, 7, 1 + k % 15);
    let_it_show();
    // Writing 0 over every second stroke checks that erased pixels disappear from the window as
    // well.
    for (int k = 0; k < 40; k += 2) stroke(5 + 11 * k, k * 97 % 600, 7, 0);
    for (int k = 0; k < 40; ++k) stroke(6 + 11 * k, k * 53 % 620, 3, 15 - k % 15);
    let_it_show();
    // The expected picture is the pixel memory itself, copied after the last stroke and before the
    // screen closes.
    screen.assign(pixels, pixels + screen_width * screen_height);
    read = read_window_picture(platform, picture);
    platform.close_screen();
    return 0;
  });
  ASSERT_TRUE(read);
  // Any whole scale will do here, provided the height below has the same one.
  ASSERT_EQ(picture.width % screen_width, 0) << picture.width;
  ASSERT_EQ(picture.height, screen_height * (picture.width / screen_width));
  expect_picture_shows(picture, [&](int x, int y) { return screen[static_cast<std::size_t>(y) * screen_width + x]; });
}

TEST_F(WindowTest, DrawingRunsFlatOutWhileThePresenterShowsIt) {
  // A drawing run: plain stores and the poll, never a wait, for a few ticks.
  std::uint64_t points = 0;
  bool shown = false;
  run_on_sdl("orbitweave-draw", [&](Platform& platform) {
    platform.open_screen();
    std::uint8_t* pixels = platform.pixels();
    const std::uint32_t stop = platform.tick_count() + 6;
    while (!platform.key_waiting() && platform.tick_count() < stop) {
      // The stride of 7919 scatters the points over the whole screen, and the modulo keeps them
      // inside it. Colours cycle through 1 to 15, so each store is visible on the background.
      store_pixel(pixels + (points * 7919) % (screen_width * screen_height), static_cast<std::uint8_t>(1 + points % 15));
      ++points;
    }
    // Drawn after the loop, so no scattered point can overwrite it before column 300 of this row
    // is sampled.
    for (int i = 0; i < 100; ++i) store_pixel(pixels + 240 * screen_width + 270 + i, 14);
    // Without asking: the presenter finds the change by itself.
    const std::uint32_t seen = platform.tick_count();
    platform.wait_until(wake_on_tick, seen);
    platform.wait_until(wake_on_tick, seen + 1);
    WindowPicture picture;
    // A failed or too narrow picture leaves shown false, and the width check keeps the scale at 1
    // or more.
    if (read_window_picture(platform, picture) && picture.width >= screen_width) {
      const int scale = picture.width / screen_width;
      shown = picture.pixels[static_cast<std::size_t>(240 * scale) * picture.width + 300 * scale] == rgb(14);
    }
    return 0;
  });
  // A loop held up until the next tick at each store would reach only about six points.
  EXPECT_GT(points, 1000u);
  EXPECT_TRUE(shown);
}

// The flags start false, so a step that the callback never reaches fails its check.
struct TypedKeys {
  std::vector<Key> keys;
  bool mark_from_shift = false;
  bool queue_empty_after_shift = false;
  bool break_request = false;
};

TEST_F(WindowTest, KeysTypedIntoTheWindowArriveAsPcPairs) {
  // Pairs of character and scan code, in the order typed below. Character 0 means that the scan
  // code alone tells the key, as {0, 72} for Up.
  const std::vector<Key> expected = {
      {'a', 30}, {'B', 48}, {'1', 2}, {' ', 57}, {3, 46}, {0, 45},  // a B 1 space Ctrl+C Alt+X
      {13, 28}, {8, 14}, {9, 15}, {27, 1},                          // Enter Backspace Tab Esc
      {0, 72}, {0, 80}, {0, 75}, {0, 77}, {0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83},
      {0, 59}, {0, 68}, {0, 133}, {0, 134},  // F1 F10 F11 F12
      {0, 71}, {13, 28},                     // keypad Home (Num Lock off), keypad Enter
      {27, 26}, {31, 12},                    // Ctrl+[ Ctrl+-
      {'z', 44},                             // after Alt+Enter, PrintScreen and Ctrl+Break: none of them queued
  };
  TypedKeys typed;
  const auto dir = std::filesystem::temp_directory_path() / ("orbitweave-keys-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  // PrintScreen saves into the current directory, which belongs to the whole process; it is put
  // back before the assertions, since a failed ASSERT leaves the test at once.
  std::filesystem::current_path(dir);
  run_on_sdl("orbitweave-keys", [&](Platform& platform) {
    platform.open_screen();
    WindowedProgram::focus_window("orbitweave-keys");
    // Cleared before typing, so a mark found afterwards comes from Shift.
    platform.clear_key_down_mark();
    std::system("xdotool key shift");
    platform.wait_until(wake_on_key_down);
    typed.mark_from_shift = platform.key_down_mark();
    typed.queue_empty_after_shift = !platform.key_waiting();
    std::system(
        "xdotool key --delay 30 a shift+b 1 space ctrl+c alt+x Return BackSpace Tab Escape "
        "Up Down Left Right Home End Prior Next Insert Delete F1 F10 F11 F12 KP_Home KP_Enter "
        "ctrl+bracketleft ctrl+minus alt+Return Print ctrl+Pause z");
    // xdotool has sent its last key by now, so the 60 ticks are spent only on receiving.
    const std::uint32_t give_up = platform.tick_count() + 60;
    while (typed.keys.size() < expected.size() && platform.tick_count() < give_up) {
      Key key;
      if (platform.take_key(key)) {
        typed.keys.push_back(key);
      } else {
        // The tick also ends the wait, so the loop gets to check give_up even when no key comes.
        platform.wait_until(wake_on_key_queued | wake_on_tick, platform.tick_count());
      }
    }
    // The z was typed after Ctrl+Pause, so the request is read only after the loop has waited for
    // that last key.
    typed.break_request = platform.break_request();
    platform.close_screen();
    return 0;
  });
  std::filesystem::current_path(previous);

  EXPECT_TRUE(typed.mark_from_shift) << "Shift alone sets key_down_mark";
  EXPECT_TRUE(typed.queue_empty_after_shift) << "and puts nothing into the queue";
  EXPECT_TRUE(typed.break_request) << "Ctrl+Pause sets break_request";
  // Turns both lists into text so that a failure prints them whole; int{} makes the characters
  // print as numbers.
  auto text = [](const std::vector<Key>& keys) {
    std::ostringstream s;
    for (const Key& k : keys) s << '(' << int{k.character} << ',' << int{k.scan} << ") ";
    return s.str();
  };
  EXPECT_EQ(text(typed.keys), text(expected));

  // PrintScreen left one PNG named after the program and the time.
  std::vector<std::string> shots;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) shots.push_back(entry.path().filename().string());
  ASSERT_EQ(shots.size(), 1u);
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(shots[0].rfind("orbitweave-keys-", 0), 0u) << shots[0];
  // The time of the shot is not known here, so only the length of the name is compared.
  EXPECT_EQ(shots[0].size(), std::string("orbitweave-keys-YYYYMMDD-HHMMSS.png").size()) << shots[0];
  std::ifstream png(dir / shots[0], std::ios::binary);
  // A file shorter than eight bytes leaves zeros here and fails the comparison.
  std::string signature(8, '\0');
  png.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
  std::filesystem::remove_all(dir);
}

TEST_F(WindowTest, APacedDrawingShowsAndAKeyEndsADeadlineWaitAtOnce) {
  bool shown = false;
  double key_wait_s = 0;
  bool key_queued = false;
  int refresh = 0;
  run_on_sdl("orbitweave-paced", [&](Platform& platform) {
    platform.open_screen();
    refresh = platform.refresh_hz();
    WindowedProgram::focus_window("orbitweave-paced");
    // A line drawn a piece a frame, sleeping until each next frame.
    std::uint64_t frame = platform.steady_ns();
    for (int i = 0; i < 30; ++i) {
      // Piece i fills columns 10 * i to 10 * i + 9, so thirty pieces make a line over columns 0 to
      // 299.
      for (int x = 0; x < 10; ++x) store_pixel(platform.pixels() + 300 * screen_width + 10 * i + x, 13);
      // Counted from the previous deadline, not from the present time, so late wake-ups do not add
      // up. At 60 Hz a frame is 16,666,666 ns.
      frame += 1'000'000'000ull / static_cast<unsigned>(refresh);
      platform.wait_until(wake_on_deadline | wake_on_key_queued, 0, frame);
    }
    WindowPicture picture;
    if (read_window_picture(platform, picture) && picture.width >= screen_width) {
      const int scale = picture.width / screen_width;
      // Column 295 belongs to the last piece, so the final frame must have reached the window.
      shown = picture.pixels[static_cast<std::size_t>(300 * scale) * picture.width + 295 * scale] == rgb(13);
    }
    // The & lets system() return at once, so the wait below has normally begun when the key
    // arrives.
    std::system("(sleep 0.2; xdotool key q) &");
    const auto start = std::chrono::steady_clock::now();
    platform.wait_until(wake_on_deadline | wake_on_key_queued, 0, platform.steady_ns() + 5'000'000'000ull);
    key_wait_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    key_queued = platform.key_waiting();
    return 0;
  });
  EXPECT_GT(refresh, 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(key_queued);
  EXPECT_LT(key_wait_s, 2.0) << "the key, not the deadline five seconds away, ended the wait";
}

TEST_F(WindowTest, TextOfTheLayoutBecomesCodePage437) {
  std::vector<Key> keys;
  run_on_sdl("orbitweave-text", [&](Platform& platform) {
    platform.open_screen();
    WindowedProgram::focus_window("orbitweave-text");
    // xdotool types a character the keyboard lacks by remapping a key for it;
    // the client must see each new mapping before the key, hence the pause.
    std::system("xdotool type --delay 120 'x\xC3\xA9\xC2\xB0y'");  // x e-acute degree y
    const std::uint32_t give_up = platform.tick_count() + 60;
    while (keys.size() < 4 && platform.tick_count() < give_up) {
      Key key;
      if (platform.take_key(key)) {
        keys.push_back(key);
      } else {
        platform.wait_until(wake_on_key_queued | wake_on_tick, platform.tick_count());
      }
    }
    return 0;
  });
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0], (Key{'x', 45}));
  // Code page 437 has e-acute at 130 and the degree sign at 248. Their scan codes go unchecked
  // because xdotool picks the key it remaps.
  EXPECT_EQ(keys[1].character, 130);
  EXPECT_EQ(keys[2].character, 248);
  EXPECT_EQ(keys[3], (Key{'y', 21}));
}

// When xdotool prints nothing, both sizes are 0 and the result is 1.
int display_scale() {
  int width = 0;
  int height = 0;
  std::istringstream(run_command("xdotool getdisplaygeometry")) >> width >> height;
  return std::max(1, std::min(width / screen_width, height / screen_height));
}

TEST_F(WindowTest, SettingsGiveTheWindowItsScaleFullScreenAndIcon) {
  struct Case {
    const char* what;
    WindowSettings settings;
    int width, height;  // of what the window shows; 0: the display's
    const char* said;   // on standard error; empty: nothing
  };
  WindowSettings one;
  one.scale = 1;
  WindowSettings too_large;
  // The display must be too small for scale 40, or the expected message never appears.
  too_large.scale = 40;
  WindowSettings too_large_dutch = too_large;
  too_large_dutch.dutch = true;
  WindowSettings full;
  full.fullscreen = true;
  WindowSettings with_icon;
  with_icon.icon_size = 2;
  with_icon.icon_rgba = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
  const int fits = display_scale();
  // The expected messages stop before the number, which depends on the display.
  const std::vector<Case> cases = {
      {"scale 1", one, screen_width, screen_height, ""},
      {"a scale too large comes down to what fits", too_large, screen_width * fits, screen_height * fits,
       "scale 40 does not fit the display; using "},
      {"and says so in Dutch", too_large_dutch, screen_width * fits, screen_height * fits,
       "schaal 40 past niet op het beeldscherm; het wordt "},
      {"full screen", full, 0, 0, ""},
      {"an icon", with_icon, screen_width * fits, screen_height * fits, ""},
  };
  int display_width = 0;
  int display_height = 0;
  std::istringstream(run_command("xdotool getdisplaygeometry")) >> display_width >> display_height;
  for (const Case& c : cases) {
    WindowPicture picture;
    std::string icon;
    // Must exist before the window opens, to catch what is said about the settings.
    CaughtStderr caught;
    run_on_sdl("orbitweave-settings", c.settings, [&](Platform& platform) {
      platform.open_screen();
      // Full screen arrives with the window manager's answer: give it a tick or two.
      for (int i = 0; i < 3; ++i) platform.wait_until(wake_on_tick, platform.tick_count());
      read_window_picture(platform, picture);
      // xprop finds the window by its title, so it runs while the window is open. Its own errors
      // are dropped, or they would land in the caught standard error.
      icon = run_command("xprop -name orbitweave-settings _NET_WM_ICON 2>/dev/null");
      platform.close_screen();
      return 0;
    });
    const std::string said = caught.text();
    EXPECT_EQ(picture.width, c.width != 0 ? c.width : display_width) << c.what;
    EXPECT_EQ(picture.height, c.height != 0 ? c.height : display_height) << c.what;
    if (*c.said != '\0') {
      EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
    } else {
      EXPECT_EQ(said, "") << c.what;
    }
    // Without xprop the icon text is empty, so the check is left out.
    if (c.settings.icon_size > 0 && std::system("command -v xprop >/dev/null 2>&1") == 0) {
      EXPECT_NE(icon.find("Icon (2 x 2)"), std::string::npos) << icon;
    }
  }
}

TEST_F(WindowTest, ClosingTheWindowEndsEveryWait) {
  bool ended = false;
  bool closing = false;
  const int status = run_on_sdl("orbitweave-close", [&](Platform& platform) {
    platform.open_screen();
    post_quit_event(platform);
    try {
      // No key is ever typed, so only the quit event can end this wait.
      platform.wait_until(wake_on_key_queued);
    } catch (const ProgramEnd&) {
      ended = true;
    }
    closing = platform.closing();
    platform.close_screen();
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(closing);
}

}  // namespace
}  // namespace orbitweave

// The explorer as a web page's module: the page's script hands it events
// (explore_key, explore_wheel, explore_tick) and asks each animation frame
// for the picture at the canvas's size (explore_paint, then explore_rgba),
// with a budget of points a frame as the desktop's window paints. Nothing
// here waits: the module runs only inside the script's calls.
//
//   explore_start(dutch, "increment=721.3\nlink=1");   // the address query, pair by pair
//   explore_key(key, character, modifiers);            // ExplorerReply: action | redraw << 8
//   if (explore_paint(width, height)) ...              // the picture is whole
//   explore_state();                                   // JSON for the page's controls
#include <emscripten.h>

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "explore/explore_options.h"
#include "explore/explorer.h"
#include "explore/explorer_painter.h"
#include "explore/render_command.h"
#include "base/program_stop.h"
#include "platform/web/stored_png.h"
#include "services/number/decimal_conversion.h"

namespace orbitweave {
namespace {

// The desktop window's budgets: a million points show in the frame after a
// change; the smooth view lays several pixels a point.
constexpr std::uint64_t points_per_frame = 1 << 20;
constexpr std::uint64_t smooth_points_per_frame = 1 << 18;

struct Page {
  ExplorerLanguage language = ExplorerLanguage::english;
  Explorer explorer;
  ExplorerPainter painter;
  std::vector<std::uint8_t> rgba;
  std::uint64_t rgba_points = 0;  // what rgba shows
  int rgba_width = 0, rgba_height = 0;
  bool rgba_stale = true;
  std::string failure;
  std::string notes;
  std::string text;               // the last string handed out
  std::vector<std::uint8_t> png;  // the last PNG handed out
};

Page& page() {
  static Page the_page;
  return the_page;
}

const ExplorerTexts& texts() { return explorer_texts(page().language); }

// The page's query names only these settings, each the option of the same
// name; a value is read by the explorer's own command-line reader.
struct QuerySetting {
  std::string_view name, option;
};
constexpr QuerySetting query_settings[] = {{"increment", "--increment"}, {"link", "--link"},
                                           {"points", "--points"},       {"view", "--view"},
                                           {"palette", "--palette"},     {"gamma", "--gamma"}};

// The reader's complaint without the program's name before it and the pointer to --help after it.
std::string complaint_reason(const std::string& err) {
  std::string reason = err;
  const std::string name = "orbitweave-explore: ";
  if (reason.starts_with(name)) reason.erase(0, name.size());
  if (const std::size_t see = reason.rfind(" ("); see != std::string::npos && reason.find("--help", see) != std::string::npos) {
    reason.resize(see);
  }
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

void note(const std::string& line) { page().notes += line + "\n"; }

std::string quoted(std::string_view value) {
  std::string shown(value.substr(0, 40));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return "'" + shown + (value.size() > 40 ? "...'" : "'");
}

// Each pair alone, so that one bad value leaves the others as given.
ExploreOptions read_query(std::string_view query, bool dutch) {
  ExploreOptions options;
  const std::string_view not_known = dutch ? "is geen instelling van deze pagina" : "is not a setting of this page";
  const std::string_view left_out = dutch ? "de standaardwaarde geldt" : "the default is used";
  while (!query.empty()) {
    const std::size_t end = query.find('\n');
    const std::string_view pair = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
    const QuerySetting* setting = nullptr;
    for (const QuerySetting& s : query_settings) {
      if (s.name == name) setting = &s;
    }
    if (setting == nullptr) {
      note(quoted(name) + " " + std::string(not_known));
      continue;
    }
    std::string argument(setting->option);
    if (name == "link") {
      if (value == "0") continue;
      if (value != "1") {
        note("link: " + quoted(value) + (dutch ? " is geen 0 of 1; " : " is not 0 or 1; ") + std::string(left_out));
        continue;
      }
    } else {
      argument += "=" + std::string(value);
    }
    const char* const argv[] = {"orbitweave-explore", argument.c_str()};
    ExploreOptions read;
    CommandLineEnd complaint;
    if (!read_explore_options(2, argv, read, complaint)) {
      note(complaint_reason(complaint.err) + "; " + std::string(left_out));
      continue;
    }
    if (name == "increment") {
      options.figure.increment = read.figure.increment;
      options.figure.increment_text = read.figure.increment_text;
    }
    if (name == "link") options.figure.link = true;
    if (name == "points") options.figure.points = read.figure.points;
    if (name == "view") options.view = read.view;
    if (name == "palette") options.tone.palette = read.tone.palette;
    if (name == "gamma") options.tone.gamma = read.tone.gamma;
  }
  return options;
}

const char* hand_out(std::string text) {
  page().text = std::move(text);
  return page().text.c_str();
}

void json_string(std::string& out, std::string_view name, std::string_view value) {
  out += "\"" + std::string(name) + "\":\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  out += "\",";
}

void json_number(std::string& out, std::string_view name, const std::string& value) {
  out += "\"" + std::string(name) + "\":" + value + ",";
}

int reply_code(const ExplorerReply& reply) {
  if (reply.redraw) page().rgba_stale = true;
  return static_cast<int>(reply.action) | (reply.redraw ? 1 << 8 : 0);
}

// The numbers explore_page.js gives the keys and takes for the actions.
static_assert(static_cast<int>(ExplorerKey::up) == 1 && static_cast<int>(ExplorerKey::page_down) == 6 &&
              static_cast<int>(ExplorerKey::enter) == 8 && static_cast<int>(ExplorerKey::escape) == 9 &&
              static_cast<int>(ExplorerKey::backspace) == 10 && static_cast<int>(ExplorerKey::f1) == 11);
static_assert(static_cast<int>(ExplorerReply::Action::save_picture) == 1 &&
              static_cast<int>(ExplorerReply::Action::save_svg) == 2 &&
              static_cast<int>(ExplorerReply::Action::copy_command) == 3 &&
              static_cast<int>(ExplorerReply::Action::toggle_fullscreen) == 4);

KeyModifiers modifiers_of(int bits) { return {.shift = (bits & 1) != 0, .ctrl = (bits & 2) != 0, .alt = (bits & 4) != 0}; }

}  // namespace
}  // namespace orbitweave

using namespace orbitweave;

extern "C" {

EMSCRIPTEN_KEEPALIVE void explore_start(int dutch, const char* query) {
  Page& p = page();
  p.language = dutch != 0 ? ExplorerLanguage::dutch : ExplorerLanguage::english;
  p.notes.clear();
  const ExploreOptions options = read_query(query, dutch != 0);
  p.explorer = Explorer(options.figure, options.view);
  p.painter.tone = options.tone;
  p.rgba_stale = true;
}

// What the query's reading had to say, a line each.
EMSCRIPTEN_KEEPALIVE const char* explore_notes() { return page().notes.c_str(); }

// key: an ExplorerKey; modifiers: 1 Shift, 2 Ctrl, 4 Alt.
EMSCRIPTEN_KEEPALIVE int explore_key(int key, int character, int modifiers) {
  if (key < 0 || key > static_cast<int>(ExplorerKey::f11)) return 0;
  ExplorerEvent event = key_event(static_cast<ExplorerKey>(key), modifiers_of(modifiers));
  event.character = static_cast<char>(character & 0x7f);
  return reply_code(page().explorer.handle(event));
}

EMSCRIPTEN_KEEPALIVE int explore_wheel(int notches, int modifiers) {
  return reply_code(page().explorer.handle(wheel_event(notches, modifiers_of(modifiers))));
}

EMSCRIPTEN_KEEPALIVE int explore_tick(double microseconds) {
  if (!(microseconds > 0)) return 0;
  return reply_code(page().explorer.handle(tick_event(static_cast<std::uint64_t>(microseconds))));
}

// The field's text taken as the desktop's field takes it (typed after
// Enter, then Enter); 0 when taken, 1 when it is no number the field takes.
EMSCRIPTEN_KEEPALIVE int explore_set_increment(const char* text) {
  Explorer& explorer = page().explorer;
  if (explorer.editing()) explorer.handle(key_event(ExplorerKey::escape));
  explorer.handle(key_event(ExplorerKey::enter));
  for (const char* c = text; *c != '\0'; ++c) explorer.handle(character_event(*c));
  // A character the field does not take is left out of it: then not this text.
  const bool whole = explorer.field() == text;
  if (whole) explorer.handle(key_event(ExplorerKey::enter));
  const bool taken = whole && !explorer.editing();
  if (explorer.editing()) explorer.handle(key_event(ExplorerKey::escape));
  page().rgba_stale = true;
  return taken ? 0 : 1;
}

// 0 screen, 1 smooth, 2 density: Tab until it is shown.
EMSCRIPTEN_KEEPALIVE void explore_set_view(int view) {
  Explorer& explorer = page().explorer;
  for (int i = 0; i < explorer_view_count && static_cast<int>(explorer.view()) != view; ++i) {
    explorer.handle(key_event(ExplorerKey::tab));
  }
  page().rgba_stale = true;
}

// palette: 0 cyan, 1 fire, 2 ice, 3 grey; gamma 0 for the log curve.
EMSCRIPTEN_KEEPALIVE void explore_set_tone(int palette, double gamma) {
  if (palette < 0 || palette >= density_palette_count) return;
  if (gamma != 0 && !(gamma >= min_density_gamma && gamma <= max_density_gamma)) return;
  page().painter.tone = {static_cast<DensityPalette>(palette), gamma};
  page().rgba_stale = true;
}

EMSCRIPTEN_KEEPALIVE void explore_set_pace(double points_per_second) {
  page().explorer.set_pace(static_cast<std::uint64_t>(points_per_second > 1 ? points_per_second : 1));
  page().rgba_stale = true;
}

EMSCRIPTEN_KEEPALIVE void explore_set_message(const char* message) {
  page().explorer.set_message(message);
  page().rgba_stale = true;
}

// Brings the picture on; 1 when it is whole, 0 while more frames are to fill it.
EMSCRIPTEN_KEEPALIVE int explore_paint(int width, int height) {
  Page& p = page();
  const Explorer& explorer = p.explorer;
  bool complete = true;
  try {
    complete = p.painter.paint(explorer.figure(), explorer.view(), explorer.shown_points(), width, height,
                               explorer.view() == ExplorerView::smooth ? smooth_points_per_frame : points_per_frame);
    p.failure.clear();
  } catch (const FatalError& error) {
    p.failure = "Error " + std::to_string(error.code());
  } catch (const std::bad_alloc&) {
    // A picture too large for the memory there is: said, and the page goes on.
    p.failure = p.language == ExplorerLanguage::dutch ? "geen geheugen genoeg" : "out of memory";
  }
  if (!p.failure.empty()) p.rgba_stale = true;
  return complete ? 1 : 0;
}

// The picture as the canvas's RGBA bytes; 0 when nothing changed since the
// last call. The bytes stay until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* explore_rgba(int* width, int* height) {
  Page& p = page();
  const ExplorerPainter& painter = p.painter;
  *width = painter.width();
  *height = painter.height();
  if (!p.rgba_stale && p.rgba_points == painter.points_painted() && p.rgba_width == painter.width() &&
      p.rgba_height == painter.height()) {
    return nullptr;
  }
  const std::vector<std::uint8_t>& rgb = painter.rgb();
  p.rgba.resize(rgb.size() / 3 * 4);
  for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
    p.rgba[j] = rgb[i];
    p.rgba[j + 1] = rgb[i + 1];
    p.rgba[j + 2] = rgb[i + 2];
    p.rgba[j + 3] = 255;
  }
  p.rgba_points = painter.points_painted();
  p.rgba_width = painter.width();
  p.rgba_height = painter.height();
  p.rgba_stale = false;
  return p.rgba.data();
}

EMSCRIPTEN_KEEPALIVE const char* explore_status() {
  const Page& p = page();
  std::string line = p.explorer.status_line(texts());
  if (!p.failure.empty()) line = p.failure + "   " + line;
  return hand_out(line);
}

// The keys' lines, one a line.
EMSCRIPTEN_KEEPALIVE const char* explore_help() {
  std::string lines;
  for (const std::string_view line : texts().help_lines) lines.append(line).append("\n");
  return hand_out(lines);
}

// What the page's controls show, as JSON.
EMSCRIPTEN_KEEPALIVE const char* explore_state() {
  const Page& p = page();
  const Explorer& explorer = p.explorer;
  const ExplorerFigure& figure = explorer.figure();
  std::string out = "{";
  json_string(out, "increment", figure.increment_text);
  json_number(out, "link", figure.link ? "true" : "false");
  json_number(out, "points", std::to_string(figure.points));
  json_number(out, "view", std::to_string(static_cast<int>(explorer.view())));
  json_string(out, "palette", density_palette_name(p.painter.tone.palette));
  json_string(out, "gamma", p.painter.tone.gamma > 0 ? shortest_text(p.painter.tone.gamma) : "");
  json_number(out, "watching", explorer.watching() ? "true" : "false");
  json_number(out, "filling", explorer.filling() ? "true" : "false");
  json_number(out, "pace", std::to_string(explorer.pace()));
  json_number(out, "editing", explorer.editing() ? "true" : "false");
  json_number(out, "help", explorer.help_shown() ? "true" : "false");
  json_number(out, "back", explorer.history_position() > 0 ? "true" : "false");
  json_number(out, "forward", explorer.history_position() + 1 < explorer.history_size() ? "true" : "false");
  json_string(out, "file", picture_file_name(figure, explorer.view()));
  out.back() = '}';
  return hand_out(out);
}

// The render tool's command for the SVG of the smooth view (V), into `file`:
// the page has no SVG of its own to give.
EMSCRIPTEN_KEEPALIVE const char* explore_svg_command(const char* file) {
  const Page& p = page();
  return hand_out(svg_command(p.explorer.figure(), p.painter.width(), p.painter.height(), file));
}

// The orbitweave-render command that draws what is shown, into `file`.
EMSCRIPTEN_KEEPALIVE const char* explore_command(const char* file) {
  const Page& p = page();
  const ExplorerPainter& painter = p.painter;
  return hand_out(render_command(p.explorer.figure(), p.explorer.view(), painter.width(), painter.height(),
                                 painter.tone, file));
}

// What is shown as a PNG, all its points even while the pace fills it: the
// screen view as the render tool's 640 x 480 screen, the others at the
// canvas's size; with the recipe the render tool's --redraw reads.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* explore_png(int* size) {
  Page& p = page();
  ExplorerPainter& painter = p.painter;
  const Explorer& explorer = p.explorer;
  const ExplorerFigure& figure = explorer.figure();
  *size = 0;
  try {
    painter.paint(figure, explorer.view(), figure.points, painter.width(), painter.height(), figure.points);
  } catch (const FatalError& error) {
    p.explorer.set_message(std::string(texts().not_saved) + " Error " + std::to_string(error.code()));
    return nullptr;
  } catch (const std::bad_alloc&) {
    p.explorer.set_message(std::string(texts().not_saved) + " out of memory");
    return nullptr;
  }
  p.rgba_stale = true;
  const std::string recipe = explorer_recipe(figure, explorer.view(), painter.width(), painter.height(), painter.tone);
  if (explorer.view() == ExplorerView::screen) {
    if (painter.screen() == nullptr) return nullptr;
    p.png = stored_screen_png(painter.screen(), recipe);
  } else {
    p.png = stored_rgb_png(static_cast<std::uint32_t>(painter.width()), static_cast<std::uint32_t>(painter.height()),
                           painter.rgb().data(), {{"orbitweave-recipe", recipe}});
  }
  *size = static_cast<int>(p.png.size());
  return p.png.data();
}

}  // extern "C"

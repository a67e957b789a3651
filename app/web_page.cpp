// The program as a web page: the page passes its language ("en" or "nl")
// and its address query as "--name=value" arguments, read as the window
// programs read their command line. With a picture in the query the page
// types the answers after the introduction as a user would and stops the
// run at the points asked for; after each end it offers to start again.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/page_query.h"
#include "app/screen_text.h"
#include "app/window_option_texts.h"
#include "flow/message_set.h"
#include "flow/program_driver.h"
#include "platform/keys/key_mapping.h"
#include "platform/web/web_platform.h"
#include "services/number/decimal_conversion.h"

namespace {

// clang-format off
EM_JS(void, page_note, (const char* text), { Module.orbitweavePage.note(UTF8ToString(text)); });
EM_JS(void, page_run_started, (const char* increment, int linked), {
  Module.orbitweavePage.runStarted(UTF8ToString(increment), linked != 0);
});
// clang-format on

using orbitweave::TypedKey;

// The key a keyboard gives for one character of a decimal number.
TypedKey key_for(char c) {
  using namespace orbitweave;
  const std::string text(1, c);
  if (c >= '1' && c <= '9') return {hid_1 + (c - '1'), c, 0, text};
  if (c == '0') return {hid_0, c, 0, text};
  if (c == '.') return {hid_period, c, 0, text};
  if (c == '-') return {hid_minus, c, 0, text};
  if (c == '+') return {hid_equals, c, mod_shift, text};
  if (c == 'e' || c == 'E') return {hid_a + ('e' - 'a'), 'e', c == 'E' ? mod_shift : 0u, text};
  return {0, 0, 0, ""};
}

std::vector<TypedKey> answers(const orbitweave::PageQuery& query) {
  using namespace orbitweave;
  const TypedKey enter{hid_return, 0, 0, ""};
  std::vector<TypedKey> keys{{hid_space, ' ', 0, " "}};  // the introduction's key
  for (const char c : query.increment_text) keys.push_back(key_for(c));
  keys.push_back(enter);
  if (query.link) keys.push_back(key_for('-'));
  keys.push_back(enter);
  return keys;
}

}  // namespace

// The screen's 30 rows for the page's live region; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* orbitweave_screen_text() {
  static std::string text;
  text = orbitweave::screen_text(orbitweave::web_platform().pixels());
  return text.c_str();
}

int main(int argc, char** argv) {
  using namespace orbitweave;
  const bool dutch = argc > 1 && std::string_view(argv[1]) == "nl";
  const WindowOptionTexts& texts = dutch ? dutch_window_option_texts() : english_window_option_texts();
  const PageQuery query = read_page_query(texts, std::span<const char* const>(argv, argc).subspan(argc > 1 ? 2 : 1));
  for (const std::string& note : query.notes) page_note(note.c_str());

  WebPlatform& platform = web_platform();
  ProgramOptions options;
  options.points_per_second = query.points_per_second;
  bool first_run = true;
  bool typed = false;
  options.run_started = [&](double increment_degrees, bool linked) {
    page_run_started(shortest_text(increment_degrees).c_str(), linked ? 1 : 0);
    if (typed && first_run && query.points != 0) platform.stop_run_after(query.points);
    first_run = false;
  };
  for (;;) {
    if (query.picture && !typed) {
      platform.type_keys(answers(query));
      typed = true;
    }
    std::ostringstream report;
    const int status = run_program(platform, dutch ? dutch_messages() : english_messages(), report, options);
    platform.wait_for_restart(status, report.str());
  }
}

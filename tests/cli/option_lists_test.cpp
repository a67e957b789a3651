// Each program's options are written once, in its option table; --help, the
// man pages and the bash completions are held against that table here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/window_options.h"
#include "explore/explore_options.h"
#include "tools/render_options.h"

namespace orbitweave {
namespace {

using Names = std::set<std::string>;

// Reads a whole file below the source folder that the build passes in as ORBITWEAVE_SOURCE_DIR. A
// file that does not open is recorded as a failure with its path, but the text comes back empty
// and the test runs on to the remaining pages and scripts.
std::string source_file(const std::string& path) {
  std::ifstream in(std::string(ORBITWEAVE_SOURCE_DIR) + "/" + path);
  EXPECT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Names all_names(std::span<const OptionRule> rules) {
  Names names;
  for (const OptionRule& rule : rules) names.emplace(rule.name);
  return names;
}

// The subset of all_names whose rules take a value, to hold against a completion script's second
// array.
Names valued_names(std::span<const OptionRule> rules) {
  Names names;
  for (const OptionRule& rule : rules) {
    if (rule.takes_value) names.emplace(rule.name);
  }
  return names;
}

// Every match of `pattern`'s first group in `text`.
Names matches(const std::string& text, const std::string& pattern) {
  Names found;
  const std::regex expression(pattern);
  // The iterator keeps pointers into both `text` and `expression`, so the regex has to be a named
  // object that outlives the loop. Group 1 leaves out whatever the pattern needed in front of the
  // name, such as a blank or a bracket.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

// The words of a bash array `local NAME=(...)`, which may run over lines.
Names bash_array(const std::string& script, const std::string& name) {
  std::smatch found;
  // [^)] also matches line ends, which lets the array run over lines; it stops at the first
  // closing bracket, so no word in the array may contain one. A script without the array gives an
  // empty set.
  const std::regex array("local " + name + "=\\(([^)]*)\\)");
  if (!std::regex_search(script, found, array)) return {};
  std::istringstream words(found[1].str());
  Names names;
  for (std::string word; words >> word;) names.insert(word);
  return names;
}

// Long options as a man page writes them: \-\-screenshot\-dir.
Names man_page_options(const std::string& page) {
  Names names;
  for (const std::string& escaped : matches(page, R"((\\-\\-[a-z](?:[a-z]|\\-)*))")) {
    // The page escapes every hyphen, the table none: without this step no name from a page would
    // equal one from the table.
    names.insert(std::regex_replace(escaped, std::regex(R"(\\-)"), "-"));
  }
  return names;
}

Names long_names(const Names& names) {
  Names result;
  for (const std::string& name : names) {
    // Man pages are searched for names with two hyphens only, so a short option such as -h has to
    // leave the table's set before the comparison.
    if (name.rfind("--", 0) == 0) result.insert(name);
  }
  return result;
}

std::string render_usage() {
  const char* arguments[] = {"orbitweave-render", "--help"};
  RenderOptions options;
  CommandLineEnd end;
  // The reader returns false for --help, as it does for a complaint, and leaves the usage in
  // `end.out`.
  EXPECT_FALSE(read_render_options(2, arguments, options, end));
  return end.out;
}

std::string explore_usage() {
  const char* arguments[] = {"orbitweave-explore", "--help"};
  ExploreOptions options;
  CommandLineEnd end;
  EXPECT_FALSE(read_explore_options(2, arguments, options, end));
  return end.out;
}

// One program with the four places that name its options. `rules` is only a view of the table, and
// `completion` and `man_pages` are paths below the source folder.
struct Program {
  std::string name;
  std::span<const OptionRule> rules;
  std::string usage;
  std::string completion;
  std::vector<std::string> man_pages;
};

TEST(OptionLists, HelpManPagesAndCompletionsNameExactlyTheTablesOptions) {
  // The two window programs share one table and one completion script and differ in the language
  // of their usage. Both their man pages stand in the first one's entry, so the second has none.
  const Program programs[] = {
      {"orbitweave-render", render_option_rules(), render_usage(), "packaging/completion/orbitweave-render.bash",
       {"packaging/man/orbitweave-render.1.in"}},
      {"orbitweave", window_option_rules(), std::string(english_window_option_texts().usage),
       "packaging/completion/orbitweave.bash", {"packaging/man/orbitweave.1.in", "packaging/man/baanweving.1.in"}},
      {"baanweving", window_option_rules(), std::string(dutch_window_option_texts().usage),
       "packaging/completion/orbitweave.bash", {}},
      {"orbitweave-explore", explore_option_rules(), explore_usage(), "packaging/completion/orbitweave-explore.bash",
       {"packaging/man/orbitweave-explore.1.in"}},
  };
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    const Names table = all_names(program.rules);
    // Options in the usage: "--name" or "-h" standing as a word of their own.
    const Names in_usage = matches(program.usage, R"((?:^|[\s\[,(])(--?[a-z](?:[a-z]|-(?=[a-z]))*))");
    // Sets are compared whole: an option missing from the usage fails, and so does one the table
    // does not have.
    EXPECT_EQ(in_usage, table) << "--help";
    const std::string script = source_file(program.completion);
    EXPECT_EQ(bash_array(script, "options"), table) << program.completion;
    EXPECT_EQ(bash_array(script, "valued"), valued_names(program.rules)) << program.completion;
    for (const std::string& page : program.man_pages) {
      const Names in_page = man_page_options(source_file(page));
      // This check goes one way: every long option must be on the page, but a page may name others
      // besides.
      for (const std::string& name : long_names(table)) EXPECT_TRUE(in_page.count(name)) << page << " lacks " << name;
    }
  }
}

}  // namespace
}  // namespace orbitweave

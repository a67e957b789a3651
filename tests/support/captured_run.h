// Runs a program through the shell for a test and keeps what it said: its
// exit status, standard output and standard error.
//
//   const CapturedRun run = run_captured(folder, "env -u DISPLAY", ORBITWEAVE_PATH, {"--help"});
//   EXPECT_EQ(run.status, 0);  run.out;  run.err;
//
// The program starts in `folder`, where its output is kept in two files;
// `prefix` is shell text put before the program (env, timeout), "" for none.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orbitweave {

struct CapturedRun {
  int status = -1;  // -1 when it did not exit by itself
  std::string out, err;
};

inline std::string shell_quoted(const std::string& text) {
  std::string result = "'";
  for (const char c : text) {
    if (c == '\'') {
      result.append("'\\''");
    } else {
      result.push_back(c);
    }
  }
  result.push_back('\'');
  return result;
}

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline CapturedRun run_captured(const std::filesystem::path& folder, const std::string& prefix,
                                const std::string& program, const std::vector<std::string>& arguments) {
  std::string command = "cd " + shell_quoted(folder.string()) + " && " + prefix + " " + shell_quoted(program);
  for (const std::string& argument : arguments) command.append(" ").append(shell_quoted(argument));
  command.append(" >out 2>err");
  const int raw = std::system(command.c_str());
  CapturedRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = file_text(folder / "out");
  run.err = file_text(folder / "err");
  return run;
}

}  // namespace orbitweave

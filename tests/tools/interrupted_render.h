// Runs the render tool on a pseudo-terminal, as a user's long job runs,
// until its progress bar shows a text; then presses Ctrl+C (SIGINT) and
// keeps what the tool wrote until it ends.
//
//   const InterruptedRender run = interrupt_render({"--sheet", "1:4:1", ...}, " / 1600000000 points");
//   EXPECT_EQ(run.status, 130);   // -1 when it did not exit by itself
//   run.shown;                    // everything the terminal received
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

namespace orbitweave {

struct InterruptedRender {
  int status = -1;
  bool saw_text = false;
  std::string shown;
};

inline InterruptedRender interrupt_render(std::vector<std::string> arguments, std::string_view until) {
  std::vector<char*> argv;
  std::string program = ORBITWEAVE_RENDER_PATH;
  argv.push_back(program.data());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  InterruptedRender run;
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return run;
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto give_up_at = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (run.shown.find(until) == std::string::npos && std::chrono::steady_clock::now() < give_up_at) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    run.shown.append(buffer, static_cast<std::size_t>(n));
  }
  run.saw_text = run.shown.find(until) != std::string::npos;
  ::kill(child, SIGINT);
  for (;;) {  // the rest of what it wrote, until it closes the terminal
    char buffer[512];
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    run.shown.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  ::close(terminal);
  return run;
}

}  // namespace orbitweave

// A run's outputs go in place together: a stop before the moment of
// decision leaves none of them (and the stop's status), one after it leaves
// all of them (and success). Each case runs in a child process, since a stop
// signal stays with the process that caught it.
#include "platform/files/output_set.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "output_folder.h"
#include "platform/files/stop_signals.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

enum class StopAt { nowhere, before_the_decision, after_the_decision, during_the_encoding };

// The child's exit status: 0 when every output is in place, the stop's
// status when none is, 1 when anything else happened.
int run_in_child(const fs::path& folder, StopAt stop_at) {
  const pid_t child = ::fork();
  if (child == 0) {
    catch_stop_signals();
    // Returns, so that the outputs end as a program's do, given up unless placed.
    const int status = [&] {
      FileOutput png, svg;
      OutputSet outputs;
      std::string error;
      if (!png.open((folder / "o.png").string(), error) || !svg.open((folder / "o.svg").string(), error)) return 1;
      outputs.add(png);
      outputs.add(svg);
      png.write("png", 3);
      if (!png.commit(error)) return 1;
      if (stop_at == StopAt::during_the_encoding) std::raise(SIGTERM);
      svg.write("svg", 3);
      if (!svg.commit(error)) return stop_requested() ? stop_status() : 1;
      if (stop_at == StopAt::before_the_decision) std::raise(SIGTERM);
      if (stop_at == StopAt::after_the_decision) {
        if (settle_stop()) return 1;
        std::raise(SIGTERM);
      }
      switch (outputs.place_all(error)) {
        case Placing::done: return stop_requested() ? 1 : 0;
        case Placing::stopped: return stop_status();
        case Placing::failed: break;
      }
      return 1;
    }();
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OutputSet, EveryOutputInPlaceOrNoneAsTheStatusSays) {
  const struct {
    StopAt stop_at;
    int status;
    bool placed;
  } cases[] = {
      {StopAt::nowhere, 0, true},
      {StopAt::during_the_encoding, 128 + SIGTERM, false},
      {StopAt::before_the_decision, 128 + SIGTERM, false},
      {StopAt::after_the_decision, 0, true},  // too late: heard by no one
  };
  for (const auto& c : cases) {
    OutputFolder folder("output_set");
    EXPECT_EQ(run_in_child(folder.path(), c.stop_at), c.status) << static_cast<int>(c.stop_at);
    EXPECT_EQ(fs::exists(folder.path() / "o.png"), c.placed) << static_cast<int>(c.stop_at);
    EXPECT_EQ(fs::exists(folder.path() / "o.svg"), c.placed) << static_cast<int>(c.stop_at);
    EXPECT_EQ(folder.temporaries(), std::vector<std::string>{}) << static_cast<int>(c.stop_at);
  }
}

}  // namespace
}  // namespace orbitweave

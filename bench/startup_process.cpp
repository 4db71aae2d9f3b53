// Start-up of the whole process, as a player gets it: from exec of the
// launcher to the first drawn frame of the main menu, headless (the null
// renderer) and offscreen (the frame drawn into the offscreen renderer and
// written out as a PNG), side by side with the build before the loading
// work (scripts/baseline) in one run, rounds alternating which goes first.
// Also the peak memory of the process in a window at the main menu, under
// Xvfb when xvfb-run is there.
//
// The moment the menu is drawn is when the launcher's dump (or screenshot)
// of that frame reaches a pipe this program reads; the frame is the first
// whose dump shows the menu's PLAY button, found per build by one probing run.
//
//   startup_process [--game PATH] [--baseline PATH] [--rounds N]
//
// Default game: this build's launcher; default baseline: $POCKET_STARTUP_BASELINE,
// else build/baseline's. Google Benchmark options are accepted and ignored,
// so that scripts/test can run it like the others. Never fails a run: what
// cannot be measured is said so.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kRatioGoal = 0.5;
constexpr double kMemoryGoalMb = 120.0;

struct Run {
  double toMenuMs = -1;  // exec to the menu frame's capture arriving
  double toExitMs = -1;  // exec to the process gone
  double cpuMs = -1;     // user + system time of the process
  long peakKb = -1;
};

std::string TempDir(const char* what) {
  std::string pattern = std::string("/tmp/startup-process-") + what + "-XXXXXX";
  std::vector<char> text(pattern.begin(), pattern.end());
  text.push_back('\0');
  const char* made = mkdtemp(text.data());
  return made ? made : "/tmp";
}

// Runs argv to the end; when `pipe` is a FIFO path, notes when its first
// byte arrives. Null output, a fresh child, a 60 s limit.
std::optional<Run> Spawn(const std::vector<std::string>& argv, const std::string& pipe) {
  int reader = -1;
  if (!pipe.empty()) {
    // Opened first and without blocking, so that the child's open finds a reader.
    reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) return std::nullopt;
  }
  const Clock::time_point start = Clock::now();
  pid_t child = fork();
  if (child < 0) {
    if (reader >= 0) close(reader);
    return std::nullopt;
  }
  if (child == 0) {
    if (reader >= 0) close(reader);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  Run run;
  int status = 0;
  struct rusage usage {};
  bool exited = false;
  const Clock::time_point deadline = start + std::chrono::seconds(60);
  while (!exited && Clock::now() < deadline) {
    if (reader >= 0) {
      struct pollfd p {reader, POLLIN, 0};
      if (poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
        char buffer[65536];
        ssize_t got = read(reader, buffer, sizeof buffer);
        if (got > 0 && run.toMenuMs < 0) {
          run.toMenuMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
      }
    } else {
      usleep(500);
    }
    pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) exited = true;
  }
  if (!exited) {
    kill(child, SIGKILL);
    wait4(child, &status, 0, &usage);
  }
  run.toExitMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (reader >= 0) close(reader);
  if (!exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  run.peakKb = usage.ru_maxrss;
  return run;
}

bool ShowsMenu(const std::string& dumpPath) {
  std::ifstream in(dumpPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("\"Login_Btn_Play.png\"") != std::string::npos && line.find(" shown=1 ") != std::string::npos) {
      return true;
    }
  }
  return false;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

// The first frame whose dump shows the main menu, or -1.
int FindMenuFrame(const std::string& game) {
  constexpr int kLastFrame = 12;
  const std::string dir = TempDir("probe");
  std::string script;
  for (int f = 1; f <= kLastFrame; ++f) script += std::to_string(f) + " dump " + dir + "/frame" + std::to_string(f) + ".txt\n";
  WriteText(dir + "/probe.script", script);
  const std::string data = dir + "/data";
  fs::create_directories(data);
  int found = -1;
  if (Spawn({game, "--headless", "--frames", std::to_string(kLastFrame), "--data-dir", data, "--script",
             dir + "/probe.script"},
            "")) {
    for (int f = 1; f <= kLastFrame && found < 0; ++f) {
      if (ShowsMenu(dir + "/frame" + std::to_string(f) + ".txt")) found = f;
    }
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return found;
}

// One start-up to the menu frame: "dump" (headless) or "shot" (offscreen).
std::optional<Run> StartUp(const std::string& game, int menuFrame, const char* capture) {
  const std::string dir = TempDir("run");
  const std::string pipe = dir + "/frame";
  std::optional<Run> run;
  if (mkfifo(pipe.c_str(), 0600) == 0) {
    WriteText(dir + "/run.script", std::to_string(menuFrame) + " " + capture + " " + pipe + "\n");
    const std::string data = dir + "/data";
    fs::create_directories(data);
    run = Spawn({game, "--headless", "--frames", std::to_string(menuFrame), "--data-dir", data, "--script",
                 dir + "/run.script"},
                pipe);
    if (run && run->toMenuMs < 0) run.reset();
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::string FindXvfbRun() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string path = std::string(dir) + "/xvfb-run";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Peak memory of the game in a window for 120 frames (loading, then two
// seconds of the menu), under a fresh Xvfb. This program runs itself
// inside xvfb-run to wait for the game alone.
long PeakKbInWindow(const std::string& self, const std::string& game) {
  const std::string xvfb = FindXvfbRun();
  if (xvfb.empty()) return -1;
  const std::string dir = TempDir("window");
  const std::string out = dir + "/peak";
  const std::string data = dir + "/data";
  fs::create_directories(data);
  long kb = -1;
  if (Spawn({xvfb, "-a", "-s", "-screen 0 1280x800x24", self, "--peak-rss-into", out, "--", game, "--frames",
             "120", "--data-dir", data},
            "")) {
    std::ifstream in(out);
    in >> kb;
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return kb;
}

// Inside xvfb-run: runs the game and writes its peak RSS (KiB) to a file.
int WritePeakRss(const std::string& into, const std::vector<std::string>& argv) {
  std::optional<Run> run = Spawn(argv, "");
  if (!run) return 1;
  WriteText(into, std::to_string(run->peakKb) + "\n");
  return 0;
}

std::string DefaultBaseline() {
  if (const char* env = std::getenv("POCKET_STARTUP_BASELINE")) return env;
  return std::string(POCKET_BUILD_DIR) + "/baseline/build/apps/desktop/pocket-order";
}

void Report(const char* what, const std::vector<double>& now, const std::vector<double>& before, const char* goal) {
  if (now.empty()) {
    std::printf("%s: did not run\n", what);
    return;
  }
  const double medianNow = Median(now);
  if (before.empty()) {
    std::printf("%s: %.1f ms (%s; no baseline build for the ratio: scripts/baseline)\n", what, medianNow, goal);
    return;
  }
  const double medianBefore = Median(before);
  std::printf("%s: %.1f ms, before %.1f ms, ratio %.2f (goal ratio <= %.1f; %s)\n", what, medianNow, medianBefore,
              medianNow / medianBefore, kRatioGoal, goal);
}

}  // namespace

int main(int argc, char** argv) {
  std::string game = std::string(POCKET_BUILD_DIR) + "/apps/desktop/pocket-order";
  std::string baseline = DefaultBaseline();
  int rounds = 7;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--peak-rss-into" && i + 2 < argc && std::string(argv[i + 2]) == "--") {
      return WritePeakRss(argv[i + 1], std::vector<std::string>(argv + i + 3, argv + argc));
    } else if (arg == "--game" && i + 1 < argc) {
      game = argv[++i];
    } else if (arg == "--baseline" && i + 1 < argc) {
      baseline = argv[++i];
    } else if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    }
    // Anything else (--benchmark_...) is not ours.
  }
  const std::string self = fs::canonical("/proc/self/exe").string();
  const bool haveBaseline = access(baseline.c_str(), X_OK) == 0;

  const int menuNow = FindMenuFrame(game);
  if (menuNow < 0) {
    std::printf("startup to menu: the game did not show its menu\n");
    return 0;
  }
  const int menuBefore = haveBaseline ? FindMenuFrame(baseline) : -1;
  std::printf("startup frames: the menu is drawn at frame %d%s\n", menuNow,
              menuBefore > 0 ? (", before at frame " + std::to_string(menuBefore)).c_str() : "");

  struct Side {
    std::vector<double> menu, exit, cpu;
  };
  Side headlessNow, headlessBefore, offscreenNow, offscreenBefore;
  auto measure = [](const std::string& binary, int frame, const char* capture, Side& into) {
    if (std::optional<Run> run = StartUp(binary, frame, capture)) {
      into.menu.push_back(run->toMenuMs);
      into.exit.push_back(run->toExitMs);
      into.cpu.push_back(run->cpuMs);
    }
  };
  for (int r = 0; r < rounds; ++r) {
    // Which build goes first alternates, so that neither always meets a warm cache.
    for (int turn = 0; turn < 2; ++turn) {
      const bool now = (turn == 0) == (r % 2 == 0);
      if (now) {
        measure(game, menuNow, "dump", headlessNow);
        measure(game, menuNow, "shot", offscreenNow);
      } else if (menuBefore > 0) {
        measure(baseline, menuBefore, "dump", headlessBefore);
        measure(baseline, menuBefore, "shot", offscreenBefore);
      }
    }
  }
  Report("startup to menu headless", headlessNow.menu, headlessBefore.menu, "about 100 ms");
  Report("startup to menu offscreen", offscreenNow.menu, offscreenBefore.menu, "the frame drawn and written as PNG");
  if (!headlessNow.cpu.empty()) {
    // For reading only: the pictures the menu does not show are still being
    // decoded on other threads when the run ends.
    std::printf("startup cpu headless: %.1f ms%s (all threads, exec to exit; no goal)\n", Median(headlessNow.cpu),
                headlessBefore.cpu.empty() ? "" : (", before " + std::to_string(static_cast<int>(Median(headlessBefore.cpu))) + " ms").c_str());
  }

  const long peakNow = PeakKbInWindow(self, game);
  if (peakNow < 0) {
    std::printf("peak memory in a window: not measured (no xvfb-run)\n");
  } else {
    const long peakBefore = haveBaseline ? PeakKbInWindow(self, baseline) : -1;
    std::printf("peak memory in a window: %.1f MB%s (goal <= %.0f MB; menu after loading, Xvfb)\n",
                peakNow * 1024.0 / 1e6,
                peakBefore > 0 ? (", before " + std::to_string(static_cast<int>(peakBefore * 1024.0 / 1e6)) + " MB").c_str()
                               : "",
                kMemoryGoalMb);
  }
  return 0;
}

#pragma once
// The launcher of this build as a child process, for the fault tests: start
// it, wait for it with a deadline, kill it (by its own process id only).
//
//   LauncherProcess game({"--headless", "--frames", "60", "--data-dir", dir});
//   LauncherProcess::Exit exit = game.Wait(30.0);   // killed after 30 s

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/file_scope.h"

extern char** environ;

namespace faults {

inline std::string LauncherPath() { return std::string(POCKET_BUILD_DIR) + "/apps/desktop/pocket-order"; }
inline std::string PackagePath() { return std::string(POCKET_BUILD_DIR) + "/package"; }

class LauncherProcess {
 public:
  struct Exit {
    bool exited = false;    // ended by itself
    int status = -1;        // its exit status when it did
    int signal = 0;         // the signal that ended it otherwise
    bool timedOut = false;  // still running at the deadline (then killed)
    std::string Describe() const {
      if (timedOut) return "still running at the deadline";
      if (exited) return "exit status " + std::to_string(status);
      return "killed by signal " + std::to_string(signal);
    }
  };

  // Output (both streams) goes to `logPath`, or nowhere when empty.
  explicit LauncherProcess(const std::vector<std::string>& args, const std::string& logPath = "") {
    std::vector<std::string> argv{LauncherPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = logPath.empty() ? "/dev/null" : logPath;
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&m_pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~LauncherProcess() {
    if (m_pid > 0 && !m_reaped) {
      ::kill(m_pid, SIGKILL);
      Reap(true);
    }
  }
  LauncherProcess(const LauncherProcess&) = delete;
  LauncherProcess& operator=(const LauncherProcess&) = delete;

  bool Started() const { return m_pid > 0; }

  // Waits at most `seconds`; a process still running then is killed.
  Exit Wait(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!m_reaped) {
      if (Reap(false)) break;
      if (Clock::now() >= until) {
        ::kill(m_pid, SIGKILL);
        Reap(true);
        m_exit.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return m_exit;
  }

  // kill -9, then reaps it.
  Exit Kill() {
    if (m_pid > 0 && !m_reaped) {
      ::kill(m_pid, SIGKILL);
      Reap(true);
    }
    return m_exit;
  }

 private:
  bool Reap(bool block) {
    if (m_pid <= 0) {
      m_reaped = true;
      return true;
    }
    int status = 0;
    pid_t got = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    if (got != m_pid) return false;
    m_reaped = true;
    if (WIFEXITED(status)) {
      m_exit.exited = true;
      m_exit.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      m_exit.signal = WTERMSIG(status);
    }
    return true;
  }

  pid_t m_pid = -1;
  bool m_reaped = false;
  Exit m_exit;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string RandomBytes(std::mt19937& random, size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// A fresh folder under the temporary directory, removed with the object.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag) : m_dir("pocket-faults-" + tag) {}
  std::filesystem::path path() const { return m_dir.path(); }
  std::string operator/(const std::string& name) const { return m_dir.File(name); }

 private:
  test::TempDir m_dir;
};

}  // namespace faults

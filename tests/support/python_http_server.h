#pragma once
// A test web server on 127.0.0.1: a python script of the test's own (its
// handler decides what each path answers) run as
//   /usr/bin/python3 SCRIPT WWW_DIR PORT_FILE
// The script binds a port of its own choosing and writes it to PORT_FILE.
// The constructor starts it and waits for the port (at most 10 s); the
// destructor stops it by its process id and removes its folder.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

class PythonHttpServer {
 public:
  PythonHttpServer(const std::string& name, const char* script) {
    namespace fs = std::filesystem;
    m_dir = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "www");
    std::ofstream(m_dir / "server.py") << script;
    std::string scriptPath = (m_dir / "server.py").string();
    std::string www = (m_dir / "www").string();
    std::string portFile = (m_dir / "port").string();
    const char* argv[] = {"/usr/bin/python3", scriptPath.c_str(), www.c_str(), portFile.c_str(), nullptr};
    if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      m_pid = -1;
      return;
    }
    using Clock = std::chrono::steady_clock;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
      std::ifstream in(portFile);
      if (in >> m_port) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~PythonHttpServer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status = 0;
      waitpid(m_pid, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  PythonHttpServer(const PythonHttpServer&) = delete;
  PythonHttpServer& operator=(const PythonHttpServer&) = delete;

  bool Ready() const { return m_pid > 0 && m_port > 0; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }
  // A file the server's folder serves at "/name".
  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(m_dir / "www" / name, std::ios::binary) << content;
  }

 private:
  std::filesystem::path m_dir;
  pid_t m_pid = -1;
  int m_port = 0;
};

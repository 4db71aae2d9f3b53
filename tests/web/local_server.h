#pragma once
// A web server on 127.0.0.1 for the tests of this folder: python's
// http.server on a port of its own choosing, started by the constructor and
// stopped by the destructor (by its process id).
//
//   /<file>            a file written with WriteFile
//   /slow?s=N&f=FILE   FILE after N seconds
//   /date              a page whose Date header is always
//                      "Tue, 15 Nov 1994 08:12:31 GMT"
//   /log               "start PATH" (asked) and "end PATH" (answer about to be
//                      sent) of every other request so far, one per line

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

namespace webtest {

constexpr const char* kServerScript = R"PY(
import http.server, os, sys, time, urllib.parse
root, port_file = sys.argv[1], sys.argv[2]
events = []
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=root, **k)
    def log_message(self, *a):
        pass
    def date_time_string(self, timestamp=None):
        if self.path == '/date':
            return 'Tue, 15 Nov 1994 08:12:31 GMT'
        return super().date_time_string(timestamp)
    def reply(self, body, kind='text/plain'):
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        q = urllib.parse.parse_qs(url.query)
        if url.path == '/log':
            self.reply('\n'.join(events).encode())
            return
        events.append('start ' + self.path)
        if url.path == '/slow':
            time.sleep(float(q.get('s', ['1'])[0]))
        # Logged before the first byte of the answer leaves, so anything the
        # client asks for in reply is logged after it.
        events.append('end ' + self.path)
        if url.path == '/slow':
            self.path = '/' + q.get('f', [''])[0]
            super().do_GET()
        elif url.path == '/date':
            self.reply(b'what time is it')
        else:
            super().do_GET()
class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    def handle_error(self, request, client_address):
        pass
server = Server(('127.0.0.1', 0), Handler)
with open(port_file + '.tmp', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + '.tmp', port_file)
server.serve_forever()
)PY";

class LocalServer {
 public:
  LocalServer() {
    namespace fs = std::filesystem;
    m_dir = fs::temp_directory_path() / ("pocket_web_test_" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "www");
    std::ofstream(m_dir / "server.py") << kServerScript;
    std::string script = (m_dir / "server.py").string();
    std::string www = (m_dir / "www").string();
    std::string portFile = (m_dir / "port").string();
    const char* argv[] = {"/usr/bin/python3", script.c_str(), www.c_str(), portFile.c_str(), nullptr};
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
  ~LocalServer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status = 0;
      waitpid(m_pid, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  bool Ready() const { return m_pid > 0 && m_port > 0; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }
  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(m_dir / "www" / name, std::ios::binary) << content;
  }

 private:
  std::filesystem::path m_dir;
  pid_t m_pid = -1;
  int m_port = 0;
};

}  // namespace webtest

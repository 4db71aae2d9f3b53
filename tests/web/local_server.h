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

#include "support/python_http_server.h"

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

// The server of this folder's tests.
class LocalServer : public PythonHttpServer {
 public:
  LocalServer() : PythonHttpServer("pocket_web_test", kServerScript) {}
};

}  // namespace webtest

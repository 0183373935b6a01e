"""A local HTTPS update server for tests.

Serves the files under ROOT; a file "<path>.status" makes <path> answer with
that status and no body. Every request is appended to ROOT/requests.log as
"<path> <Accept header>". Prints the port once it listens on 127.0.0.1.
"""
import http.server
import os
import ssl
import sys

root, cert, key = sys.argv[1:4]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = os.path.normpath(self.path.split("?")[0]).lstrip("/")
        with open(os.path.join(root, "requests.log"), "a") as log:
            log.write(f"/{path} {self.headers.get('Accept')}\n")
        target = os.path.join(root, path)
        if os.path.isfile(target + ".status"):
            with open(target + ".status") as f:
                status = int(f.read().strip())
            self.send_response(status)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if not os.path.isfile(target):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(target, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()

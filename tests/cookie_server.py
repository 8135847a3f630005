#!/usr/bin/env python3
"""A small HTTP server for the cookie jar's tests against curl.

Usage: cookie_server.py PORT_FILE [--max-requests N] [--max-seconds S]

Listens on 127.0.0.1 on a port the system picks and writes "PORT 0" to
PORT_FILE (whole, then renamed). GET /set/... answers with the Set-Cookie
lines of SET_COOKIES; any other GET answers with the Cookie header it was
sent as its body (empty when none). Stops after N requests or S seconds,
whichever comes first.
"""
import argparse
import http.server
import os
import time

SET_COOKIES = [
    "persistent=p1; Max-Age=3600; Path=/",
    "session=s1; Path=/",
    "shared=d1; Domain=cookies.test; Path=/",
    "scripts_cannot=h1; HttpOnly; Path=/",
    "deep=x; Path=/set/deep",
    "empty=; Path=/",
]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    handled = 0

    def do_GET(self):
        Handler.handled += 1
        body = b""
        self.send_response(200)
        if self.path.startswith("/set/"):
            for line in SET_COOKIES:
                self.send_header("Set-Cookie", line)
        else:
            body = (self.headers.get("Cookie") or "").encode("latin-1")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port_file")
    parser.add_argument("--max-requests", type=int, default=50)
    parser.add_argument("--max-seconds", type=float, default=60)
    args = parser.parse_args()
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.timeout = 1
    with open(args.port_file + ".tmp", "w") as f:
        f.write("%d 0\n" % server.server_address[1])
    os.rename(args.port_file + ".tmp", args.port_file)
    deadline = time.monotonic() + args.max_seconds
    while Handler.handled < args.max_requests and time.monotonic() < deadline:
        server.handle_request()


if __name__ == "__main__":
    main()

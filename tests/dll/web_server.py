#!/usr/bin/env python3
"""A small HTTP server for the web client's tests.

Usage: web_server.py PORT_FILE [--max-requests N] [--max-seconds S]

Listens on 127.0.0.1 on a port the system picks and writes "PORT REFUSED"
to PORT_FILE, REFUSED being a port on which nothing listens. Serves the
test pages below and records every request exactly (method, target,
headers, body). The clients read the last record back under /_last/...
(method, target, body, body-hex, header/NAME), or all of them under /_records as a
JSON array of {method, target, headers: [[NAME, VALUE], ...], body} (body
and header values as Latin-1), neither of which is recorded itself. Stops
after N requests or S seconds, whichever comes first.
"""
import argparse
import email.parser
import email.policy
import http.server
import json
import os
import secrets
import socket
import sys
import time

Q = '"'
BROWSER_PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "browser_pages")

# A log-in page with a token of its own each time, a form without ACTION
# sent as multipart/form-data, two submit buttons and a file to upload.
LOGIN = ("<!DOCTYPE html><html><head><meta charset=utf-8><title>Log in</title></head><body>"
         "<form method=post enctype=multipart/form-data>"
         "<input type=hidden name=csrf value=%s>"
         "<input name=user><input type=password name=password>"
         "<input type=checkbox name=remember value=yes>"
         "<select name=lang><option value=en selected>English<option value=de>Deutsch</select>"
         "<input type=file name=avatar>"
         "<button name=op value=cancel>Cancel</button><button name=op value=login>Log in</button>"
         "</form></body></html>")


def multipart_fields(content_type, body):
    """{name: (filename or None, bytes)} of a multipart/form-data body."""
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    fields = {}
    if not message.is_multipart():
        return fields
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        fields[name] = (part.get_filename(), part.get_payload(decode=True) or b"")
    return fields


def pages(port):
    utf8 = (
        "<html><head><title>forms</title></head><body>"
        "<form name=query action=\"?x=1\" method=get><input name=q value=\"a b\"></form>"
        "<form name=up action=\"../up\" method=post><input name=n value=1></form>"
        "<form name=abs action=\"/abs?a=1&amp;b=2\"><input name=z value=3></form>"
        "<form name=host action=\"//127.0.0.1:%d/p#frag\"><input name=k value=v></form>"
        "<form name=empty action=\"\" method=post><input name=e value=1></form>"
        "<form name=put action=\"/echo\" method=put><input name=m value=1></form>"
        "<form name=text action=\"/echo\" method=post><input name=u value=\"n\u00e9\u20ac\"></form>"
        "</body></html>" % port
    )
    cyrillic = "\u041f\u0440\u0438\u0432\u0435\u0442"
    cp1251 = ("<html><body><p>%s</p><form action=\"/echo\" method=post>"
              "<input name=t value=\"%s\"></form></body></html>" % (cyrillic, cyrillic))
    meta1251 = ("<html><head><meta charset=\"windows-1251\"></head><body><p>%s</p>"
                "<form action=\"/echo\" method=get><input name=t value=\"%s\"></form></body></html>"
                % (cyrillic, cyrillic))
    login = ("<html><body><form action=\"/dologin\" method=post>"
             "<input name=user value=\"\"><input type=password name=pw value=\"\">"
             "</form></body></html>")
    # Large enough that a copy of it kept per request shows in a client's
    # memory; its form posts a long value through a 307 to /echo.
    lifetime = ("<html><body><p>%s</p><form action=\"/post307\" method=post>"
                "<input name=user value=caf\u00e9><input name=note value=%s></form></body></html>"
                % ("caf\u00e9 cr\u00e8me " * 300, "0123456789" * 200))
    return {
        "/forms/dir/page.html": (200, "text/html; charset=utf-8", utf8.encode("utf-8"), []),
        "/cp1251.html": (200, "text/html; charset=windows-1251", cp1251.encode("cp1251"), []),
        "/meta1251.html": (200, "text/html", meta1251.encode("cp1251"), []),
        "/bom.html": (200, "text/html", b"\xef\xbb\xbf<p>\xc3\xa9</p>", []),
        # A byte-order mark outranks the server's charset, as in browsers.
        "/bom-latin1.html": (200, "text/html; charset=iso-8859-1", b"\xef\xbb\xbf<p>\xc3\xa9</p>", []),
        "/login": (200, "text/html; charset=utf-8", login.encode(), [("Set-Cookie", "session=abc123; Path=/")]),
        "/lifetime": (200, "text/html; charset=utf-8", lifetime.encode(), [("Set-Cookie", "visit=1; Path=/")]),
        "/status/404": (404, "text/plain", b"not here", []),
        "/status/500": (500, "text/plain", b"broken", []),
    }


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "PelmetTest/1.0"
    sys_version = ""

    def log_message(self, fmt, *args):  # quiet: the clients report
        pass

    def reply(self, status, body, content_type="text/plain; charset=iso-8859-1", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        # One request a connection: the server then handles them one by one.
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def redirect(self, status, location):
        self.reply(status, b"moved", extra=[("Location", location)])

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        path, _, _ = self.path.partition("?")
        if path.startswith("/_last/"):
            return self.reply(200, self.server.last_field(path[len("/_last/"):]))
        if path == "/_records":
            return self.reply(200, self.server.all_records(), "application/json")
        self.server.records.append((self.command, self.path, self.headers, body))
        cookie = self.headers.get("Cookie") or "(none)"
        if path == "/browser/login":
            return self.login(body)
        if path.startswith("/browser/") and self.command == "GET":
            name = path[len("/browser/"):]
            if "/" not in name and os.path.isfile(os.path.join(BROWSER_PAGES, name)):
                with open(os.path.join(BROWSER_PAGES, name), "rb") as f:
                    return self.reply(200, f.read(), "text/html")
        if path.startswith("/browser/") and self.command == "POST":
            return self.reply(200, b"echo " + self.command.encode() + b" " + body)
        if path in self.server.pages:
            status, content_type, data, extra = self.server.pages[path]
            return self.reply(status, data, content_type, extra)
        if path == "/dologin" and self.command == "POST":
            return self.redirect(303, "/welcome")
        if path == "/welcome":
            return self.reply(200, ("welcome cookie=" + cookie).encode())
        if path == "/post307":
            return self.redirect(307, "/echo")
        if path == "/post302":
            return self.redirect(302, "echo")
        if path == "/loop":
            return self.redirect(302, "/loop")
        if path == "/echo" or path in ("/forms/up", "/abs", "/p", "/forms/dir/page.html"):
            return self.reply(200, b"echo " + self.command.encode() + b" " + body)
        return self.reply(404, b"no such page")

    def login(self, body):
        """GET: the page with a new token. POST: the log-in, checked field by field."""
        if self.command == "GET":
            self.server.login_token = secrets.token_hex(8)
            return self.reply(200, (LOGIN % self.server.login_token).encode(), "text/html; charset=utf-8")
        fields = multipart_fields(self.headers.get("Content-Type") or "", body)
        text = lambda name: fields.get(name, (None, b""))[1].decode("utf-8", "replace")
        wrong = [name for name, want in (("csrf", self.server.login_token), ("op", "login"), ("user", "ann"),
                                         ("password", "s3cr&t"), ("remember", "yes"), ("lang", "de"))
                 if text(name) != want]
        if wrong or self.server.login_token is None:
            return self.reply(403, ("refused: " + " ".join(wrong or ["no token issued"])).encode())
        self.server.login_token = None  # one log-in a token
        filename, data = fields.get("avatar", (None, b""))
        return self.reply(200, ("welcome ann; avatar %s, %d bytes, %s" % (filename, len(data), data.decode("latin-1"))).encode("utf-8"))

    do_GET = do_POST = do_PUT = do_HEAD = handle_any


class Server(http.server.HTTPServer):
    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.records = []
        self.login_token = None
        self.pages = pages(self.server_address[1])
        self.connections = 0

    def finish_request(self, request, client_address):
        self.connections += 1
        request.settimeout(10)
        super().finish_request(request, client_address)

    def last_field(self, field):
        if not self.records:
            return b"(no request)"
        method, target, headers, body = self.records[-1]
        if field == "method":
            return method.encode()
        if field == "target":
            return target.encode("latin-1")
        if field == "body":
            return body
        if field == "body-hex":
            return body.hex().encode()
        if field.startswith("header/"):
            values = headers.get_all(field[len("header/"):])
            return ("|".join(values) if values else "(none)").encode("latin-1")
        return b"(unknown field)"


    def all_records(self):
        return json.dumps([
            {"method": method, "target": target, "headers": [[name, value] for name, value in headers.items()],
             "body": body.decode("latin-1")}
            for method, target, headers, body in self.records]).encode()


def refused_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port_file")
    parser.add_argument("--max-requests", type=int, default=500)
    parser.add_argument("--max-seconds", type=float, default=600)
    args = parser.parse_args()
    server = Server()
    server.timeout = 1
    with open(args.port_file + ".tmp", "w") as f:
        f.write("%d %d\n" % (server.server_address[1], refused_port()))
    os.replace(args.port_file + ".tmp", args.port_file)
    deadline = time.monotonic() + args.max_seconds
    handled = 0
    while handled < args.max_requests and time.monotonic() < deadline:
        before = server.connections
        server.handle_request()
        handled += server.connections - before
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

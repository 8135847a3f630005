#!/usr/bin/env python3
"""A misbehaving HTTP server for the web clients' tests.

Usage: hostile_web_server.py PORT_FILE [--max-requests N] [--max-seconds S]

Listens on 127.0.0.1 on two ports the system picks, plain HTTP and HTTPS
(a self-signed certificate for CN=127.0.0.1, subjectAltName IP:127.0.0.1,
made with the openssl command at start), and writes "PORT TLS_PORT" to
PORT_FILE once both listen. Each connection is answered in its own thread,
written byte by byte on the raw socket where a well-behaved server library
would refuse to misbehave. An answer closes its connection ("Connection:
close"), but under /keep/ (/keep/page, /keep/long-length): there the
connection stays open for the next request after an answer that does not
end it, whatever the answer left on it, so that a client that uses such a
connection again reads what is left before its next answer. Stops accepting
after N connections or S seconds, whichever comes first; every endless or
slow answer also ends by itself when the client goes away, after 120 s, or
after 3 GiB, so nothing outlives the test.

Paths (the query string is ignored):
  /page                 a small UTF-8 page with one POST form (action /echo)
  /echo                 the request body back as text/plain, any method
  /endless-headers      header lines without end, as fast as the client reads
  /slow-headers         header bytes one a second, without end
  /huge-declared        Content-Length: 10 GiB, zero bytes as fast as read
  /huge-chunked         endless chunks of 64 KiB of 'a'
  /short-length         Content-Length: 1000, 10 bytes, then closed
  /long-length          Content-Length: 10, 1000 bytes sent
  /conflicting-lengths  Content-Length: 70000 and Content-Length: 10, 70000 bytes
                        sent: a client that takes the second leaves more on the
                        connection than a client buffers
  /closed-mid-body      chunked, one chunk of 100 bytes, then closed
  /bad-chunked          chunked with the chunk-size line "zz"
  /gzip-bomb            gzip of 1 GiB of zero bytes, whatever was asked
  /deflate-page         /page gzipped when Accept-Encoding names gzip
  /slow-body            Content-Length: 100000, one byte a second
  /unknown-charset      charset=x-no-such-charset, a form and UTF-8 text
  /redirect-file        302 to file:///etc/passwd
  /redirect-ftp         302 to ftp://127.0.0.1/x
  /redirect-javascript  302 to javascript:alert(1)
  /redirect-unparsable  302 to http://[::1
  /redirect-bad-port    302 to http://127.0.0.1:99999/
  /redirect-loop        302 to itself
  /odd-cookies          cookies with odd attributes, and a small page with
                        a GET form to /cookies
  /cookies              the request's Cookie header exactly, "" when none
The HTTPS port answers the same paths.
"""
import argparse
import gzip
import os
import select
import shutil
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

ANSWER_SECONDS = 120  # no answer lasts longer
ANSWER_BYTES = 3 << 30  # nor sends more
SOCKET_SECONDS = 10  # a client that neither reads nor sends for this long is gone
REQUEST_HEAD_BYTES = 64 << 10
REQUEST_BODY_BYTES = 16 << 20

PAGE = (
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>control</title></head><body>"
    "<p>An ordinary page: caf\u00e9.</p>"
    "<form name=control action=\"/echo\" method=post>"
    "<input name=q value=\"a b\"><input type=submit name=go value=Send>"
    "</form></body></html>"
).encode("utf-8")

UNKNOWN_CHARSET_PAGE = (
    "<html><head><title>unknown charset</title></head><body>"
    "<p>Na\u00efve text</p>"
    "<form name=odd action=\"/echo\" method=post><input name=word value=\"caf\u00e9\"></form>"
    "</body></html>"
).encode("utf-8")

# Ten bytes, then a form a client must not read.
LONG_LENGTH_BODY = b"0123456789<form name=beyond><input name=past></form>".ljust(1000, b" ")

CONFLICTING_LENGTHS_BODY = b"0123456789" + b"not an answer of its own ".ljust(69990, b"x")

# Its form leads to /cookies, so that a client can send it and show what
# it sends back.
SMALL_PAGE = (b"<html><body><p>cookies set</p>"
              b"<form name=back action=\"/cookies\" method=get></form></body></html>")

ODD_COOKIES = [
    "plain=1; Path=/",
    "foreign=2; Domain=example.org",
    "tld=3; Domain=.com",
    "expired=4; Expires=Thu, 01 Jan 1970 00:00:00 GMT",
    "forever=5; Max-Age=99999999999999999999999",
    "secureonly=6; Secure",
    "noequals",
    "=novalue",
    "big=" + "x" * 8192,
    "odd=7; SameSite=Bogus; HttpOnly; Whatever=x; Path",
    "dots=8; Path=/../..",
]

REDIRECTS = {
    "/redirect-file": "file:///etc/passwd",
    "/redirect-ftp": "ftp://127.0.0.1/x",
    "/redirect-javascript": "javascript:alert(1)",
    "/redirect-unparsable": "http://[::1",
    "/redirect-bad-port": "http://127.0.0.1:99999/",
    "/redirect-loop": "/redirect-loop",
}


def gzip_of_zeros(size):
    """A gzip member of `size` zero bytes (a multiple of 1 MiB), built without
    holding them: one block of 1 MiB is compressed once and ends in a full
    flush, which leaves no reference back, so the same bytes can follow
    themselves."""
    block = bytes(1 << 20)
    count = size // len(block)
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
    piece = deflate.compress(block) + deflate.flush(zlib.Z_FULL_FLUSH)
    tail = deflate.flush(zlib.Z_FINISH)
    crc = 0
    for _ in range(count):
        crc = zlib.crc32(block, crc)
    header = b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff"
    return header + piece * count + tail + struct.pack("<II", crc, size & 0xFFFFFFFF)


def tls_context():
    """A server context with a fresh self-signed certificate; its files are
    gone again once loaded."""
    folder = tempfile.mkdtemp(prefix="pelmet_tls_")
    try:
        key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
             "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        return context
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class Gone(Exception):
    """The answer is over: the client left, or a cap was reached."""


class Connection:
    def __init__(self, sock):
        self.sock = sock
        self.started = time.monotonic()
        self.sent = 0
        self.closing = b"Connection: close\r\n"  # the header line of an answer that ends the connection

    def send(self, data):
        if time.monotonic() - self.started > ANSWER_SECONDS or self.sent + len(data) > ANSWER_BYTES:
            raise Gone()
        try:
            self.sock.sendall(data)
        except (OSError, ValueError):
            raise Gone()
        self.sent += len(data)

    def pause(self, seconds):
        if time.monotonic() - self.started > ANSWER_SECONDS:
            raise Gone()
        time.sleep(seconds)

    def read_request(self):
        """(method, path, headers with lower-case names, body), or None."""
        data = b""
        while b"\r\n\r\n" not in data:
            if len(data) > REQUEST_HEAD_BYTES:
                return None
            chunk = self.sock.recv(4096)
            if not chunk:
                return None
            data += chunk
        head, _, rest = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        parts = lines[0].split(" ")
        if len(parts) != 3:
            return None
        method, target = parts[0], parts[1]
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            name = name.strip().lower()
            value = value.strip()
            headers[name] = headers[name] + ", " + value if name in headers else value
        if headers.get("expect", "").lower() == "100-continue":
            self.send(b"HTTP/1.1 100 Continue\r\n\r\n")
        length = min(int(headers.get("content-length") or 0), REQUEST_BODY_BYTES)
        body = rest
        while len(body) < length:
            chunk = self.sock.recv(65536)
            if not chunk:
                break
            body += chunk
        path = target.partition("?")[0]
        if path.startswith("http://") or path.startswith("https://"):
            path = "/" + path.split("/", 3)[3] if path.count("/") >= 3 else "/"
        return method, path, headers, body[:length]

    def reply(self, status, body, content_type="text/html; charset=utf-8", extra=()):
        head = "HTTP/1.1 %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n" % (status, content_type, len(body))
        for name, value in extra:
            head += "%s: %s\r\n" % (name, value)
        self.send(head.encode("latin-1") + self.closing + b"\r\n" + body)


def answer(conn, server, method, path, headers, body):
    if path == "/page":
        return conn.reply("200 OK", PAGE)
    if path == "/echo":
        return conn.reply("200 OK", body, "text/plain; charset=utf-8")
    if path == "/cookies":
        return conn.reply("200 OK", headers.get("cookie", "").encode("latin-1"), "text/plain; charset=utf-8")
    if path == "/odd-cookies":
        return conn.reply("200 OK", SMALL_PAGE, extra=[("Set-Cookie", c) for c in ODD_COOKIES])
    if path in REDIRECTS:
        return conn.reply("302 Found", b"moved", "text/plain", [("Location", REDIRECTS[path])])
    if path == "/unknown-charset":
        return conn.reply("200 OK", UNKNOWN_CHARSET_PAGE, "text/html; charset=x-no-such-charset")
    if path == "/deflate-page":
        if "gzip" in headers.get("accept-encoding", "").lower():
            return conn.reply("200 OK", gzip.compress(PAGE), extra=[("Content-Encoding", "gzip")])
        return conn.reply("200 OK", PAGE)
    if path == "/gzip-bomb":
        return conn.reply("200 OK", server.bomb, extra=[("Content-Encoding", "gzip")])
    if path == "/endless-headers":
        conn.send(b"HTTP/1.1 200 OK\r\n")
        n = 0
        while True:
            n += 1
            conn.send(b"X-Filler-%d: %s\r\n" % (n, b"x" * 100))
    if path == "/slow-headers":
        conn.send(b"HTTP/1.1 200 OK\r\n")
        filler = b"X-Slow: " + b"s" * 1000
        while True:
            for i in range(len(filler)):
                conn.send(filler[i:i + 1])
                conn.pause(1)
    if path == "/huge-declared":
        conn.send(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 10737418240\r\n"
                  + conn.closing + b"\r\n")
        zeros = bytes(1 << 16)
        while True:
            conn.send(zeros)
    if path == "/huge-chunked":
        conn.send(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n"
                  + conn.closing + b"\r\n")
        chunk = b"10000\r\n" + b"a" * 0x10000 + b"\r\n"
        while True:
            conn.send(chunk)
    if path == "/short-length":
        return conn.send(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1000\r\n"
                         + conn.closing + b"\r\n0123456789")
    if path == "/long-length":
        return conn.send(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 10\r\n"
                         + conn.closing + b"\r\n" + LONG_LENGTH_BODY)
    if path == "/conflicting-lengths":
        return conn.send(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 70000\r\n"
                         b"Content-Length: 10\r\n" + conn.closing + b"\r\n" + CONFLICTING_LENGTHS_BODY)
    if path == "/closed-mid-body":
        return conn.send(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n"
                         + conn.closing + b"\r\n64\r\n" + b"b" * 100 + b"\r\n")
    if path == "/bad-chunked":
        return conn.send(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n"
                         + conn.closing + b"\r\nzz\r\n" + b"c" * 100 + b"\r\n0\r\n\r\n")
    if path == "/slow-body":
        conn.send(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n"
                  + conn.closing + b"\r\n")
        while True:
            conn.send(b"d")
            conn.pause(1)
    return conn.reply("404 Not Found", b"no such page", "text/plain")


class Server:
    def __init__(self):
        self.bomb = gzip_of_zeros(1 << 30)
        self.tls = tls_context()
        self.plain_socket = self.listen()
        self.tls_socket = self.listen()
        self.threads = []

    @staticmethod
    def listen():
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.bind(("127.0.0.1", 0))
        sock.listen(64)
        return sock

    def serve(self, sock, secure):
        try:
            sock.settimeout(SOCKET_SECONDS)
            if secure:
                sock = self.tls.wrap_socket(sock, server_side=True)
            conn = Connection(sock)
            while True:
                request = conn.read_request()
                if request is None:
                    break
                method, path, headers, body = request
                keep = path.startswith("/keep/")
                conn.closing = b"" if keep else b"Connection: close\r\n"
                answer(conn, self, method, path[len("/keep"):] if keep else path, headers, body)
                if not keep or path in ("/keep/short-length", "/keep/closed-mid-body"):
                    break
        except (Gone, OSError, ssl.SSLError, ValueError):
            pass  # the client left or refused us: that is what some tests want
        finally:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()

    def run(self, max_requests, deadline):
        handled = 0
        listeners = [self.plain_socket, self.tls_socket]
        while handled < max_requests and time.monotonic() < deadline:
            ready, _, _ = select.select(listeners, [], [], 0.5)
            for listener in ready:
                sock, _ = listener.accept()
                thread = threading.Thread(target=self.serve, args=(sock, listener is self.tls_socket), daemon=True)
                thread.start()
                self.threads.append(thread)
                handled += 1
        for listener in listeners:
            listener.close()
        for thread in self.threads:
            thread.join(max(0.0, deadline - time.monotonic()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port_file")
    parser.add_argument("--max-requests", type=int, default=500)
    parser.add_argument("--max-seconds", type=float, default=600)
    args = parser.parse_args()
    deadline = time.monotonic() + args.max_seconds
    server = Server()
    with open(args.port_file + ".tmp", "w") as f:
        f.write("%d %d\n" % (server.plain_socket.getsockname()[1], server.tls_socket.getsockname()[1]))
    os.replace(args.port_file + ".tmp", args.port_file)
    server.run(args.max_requests, deadline)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A small HTTP server whose answers the web archive tests record with wget.

Usage: archived_site_server.py PORT_FILE [--max-requests N] [--max-seconds S]

Listens on 127.0.0.1 on a port the system picks and writes "PORT 0" to
PORT_FILE (written whole, then renamed). Serves pages in many encodings,
declared by the answer's charset, a <meta> tag or a byte-order mark; bodies
sent chunked, gzip- and deflate-coded; and hostile answers: damaged gzip, a
coding nobody reads, a charset nobody knows, a chunk size that is no
number. Stops after N requests or S seconds, whichever comes first.
"""
import argparse
import gzip
import http.server
import os
import time
import zlib

WORD = "\u041f\u0440\u0438\u0432\u0435\u0442"  # Привет
JAPANESE = "\u65e5\u672c\u8a9e"  # 日本語
CHINESE = "\u4e2d\u6587"  # 中文
KOREAN = "\ud55c\uad6d\uc5b4"  # 한국어
POLISH = "\u017c\u00f3\u0142w"  # żółw
GREEK = "\u03b1\u03b2\u03b3"  # αβγ


def form(value, head=""):
    """A page with one form whose relative action resolves against the page's address."""
    return ("<html><head>%s</head><body><form action=\"sub/act\" method=get><input name=q value=\"%s\">"
            "<input type=submit value=\"%s\"></form></body></html>" % (head, value, value))


def chunked(body, size=7):
    out = b""
    for at in range(0, len(body), size):
        piece = body[at:at + size]
        out += b"%x;ext=1\r\n" % len(piece) + piece + b"\r\n"
    return out + b"0\r\nTrailer: x\r\n\r\n"


def raw_deflate(body):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return compressor.compress(body) + compressor.flush()


# path: (status, headers, body bytes as sent)
ANSWERS = {
    "/enc/utf8.html": (200, [("Content-Type", "text/html; charset=utf-8")], form(WORD).encode()),
    "/enc/cp1251.html": (200, [("Content-Type", "text/html; charset=windows-1251")], form(WORD).encode("cp1251")),
    "/enc/koi8r.html": (200, [("Content-Type", "text/html; charset=KOI8-R")], form(WORD).encode("koi8_r")),
    "/enc/latin2.html": (200, [("Content-Type", "text/html;charset=\"iso-8859-2\"")], form(POLISH).encode("iso8859_2")),
    "/enc/greek-meta.html": (200, [("Content-Type", "text/html")],
                             form(GREEK, "<meta charset=windows-1253>").encode("cp1253")),
    "/enc/sjis-meta.html": (200, [("Content-Type", "text/html")],
                            form(JAPANESE, "<meta http-equiv=Content-Type content=\"text/html; charset=shift_jis\">")
                            .encode("shift_jis")),
    "/enc/eucjp.html": (200, [("Content-Type", "text/html; charset=euc-jp")], form(JAPANESE).encode("euc_jp")),
    "/enc/iso2022jp.html": (200, [("Content-Type", "text/html; charset=iso-2022-jp")],
                            form(JAPANESE).encode("iso2022_jp")),
    "/enc/gb18030.html": (200, [("Content-Type", "text/html; charset=gb18030")], form(CHINESE).encode("gb18030")),
    "/enc/big5-meta.html": (200, [("Content-Type", "text/html")], form(CHINESE, "<meta charset=big5>").encode("big5")),
    "/enc/euckr.html": (200, [("Content-Type", "text/html; charset=euc-kr")], form(KOREAN).encode("euc_kr")),
    "/enc/utf16le-bom.html": (200, [("Content-Type", "text/html; charset=windows-1252")],
                              b"\xff\xfe" + form(WORD).encode("utf-16-le")),
    "/enc/utf16be-bom.html": (200, [("Content-Type", "text/html")], b"\xfe\xff" + form(WORD).encode("utf-16-be")),
    "/enc/default.html": (200, [("Content-Type", "text/html")], form("caf\u00e9").encode()),
    "/coding/chunked.html": (200, [("Content-Type", "text/html; charset=windows-1251"), ("Transfer-Encoding", "chunked")],
                             chunked(form(WORD).encode("cp1251"))),
    "/coding/gzip.html": (200, [("Content-Type", "text/html; charset=utf-8"), ("Content-Encoding", "gzip")],
                          gzip.compress(form(WORD).encode())),
    "/coding/deflate.html": (200, [("Content-Type", "text/html; charset=utf-8"), ("Content-Encoding", "deflate")],
                             zlib.compress(form(WORD).encode())),
    "/coding/raw-deflate.html": (200, [("Content-Type", "text/html; charset=utf-8"), ("Content-Encoding", "deflate")],
                                 raw_deflate(form(WORD).encode())),
    "/coding/chunked-gzip.html": (200, [("Content-Type", "text/html; charset=euc-kr"), ("Content-Encoding", "gzip"),
                                        ("Transfer-Encoding", "chunked")],
                                  chunked(gzip.compress(form(KOREAN).encode("euc_kr")), 11)),
    "/status/404.html": (404, [("Content-Type", "text/html; charset=utf-8")], form("missing").encode()),
    "/untyped": (200, [], ("<!DOCTYPE html>" + form("sniffed")).encode()),
    "/image.png": (200, [("Content-Type", "image/png")], b"\x89PNG\r\n\x1a\n<form><input name=no></form>"),
    # Hostile answers.
    "/hostile/gzip-damaged.html": (200, [("Content-Type", "text/html"), ("Content-Encoding", "gzip")],
                                   gzip.compress(form("lost").encode())[:12] + b"\xff" * 40),
    "/hostile/brotli.html": (200, [("Content-Type", "text/html"), ("Content-Encoding", "br")], b"\x1b\x03\x00\xf8"),
    "/hostile/unknown-charset.html": (200, [("Content-Type", "text/html; charset=x-no-such-thing")],
                                      form("caf\u00e9").encode()),
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        answer = ANSWERS.get(self.path.split("?")[0])
        if answer is None:
            status, headers, body = 404, [("Content-Type", "text/plain")], b"not here"
        else:
            status, headers, body = answer
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if not any(name == "Transfer-Encoding" for name, _ in headers):
            self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port_file")
    parser.add_argument("--max-requests", type=int, default=200)
    parser.add_argument("--max-seconds", type=float, default=120)
    args = parser.parse_args()
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.timeout = 1
    with open(args.port_file + ".tmp", "w") as ports:
        ports.write("%d 0\n" % server.server_address[1])
    os.rename(args.port_file + ".tmp", args.port_file)
    deadline = time.monotonic() + args.max_seconds
    handled = 0
    while handled < args.max_requests and time.monotonic() < deadline:
        before = time.monotonic()
        server.handle_request()
        # handle_request returns after its timeout with no request handled.
        if time.monotonic() - before < server.timeout:
            handled += 1


if __name__ == "__main__":
    main()

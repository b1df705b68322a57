#!/usr/bin/env python3
"""Local stand-ins for the online services, for the tests of the online plug-ins (standard library only).

    fake_services.py --dir DIR [--routes NAME,...]

Makes a throw-away certificate authority in DIR with openssl (ca.pem), a second, unrelated one
(other-ca.pem) and a server certificate from each (for 127.0.0.1 and localhost), then serves on
127.0.0.1, each on a free port:
  tls          HTTPS with the certificate of ca.pem
  foreign_tls  HTTPS with the certificate of other-ca.pem (a peer no client should trust)
  plain        HTTP (also answers requests sent to it as an HTTP proxy)
  socks        records the first bytes of each connection (a SOCKS greeting) and closes it
  control      the tests' side: reset, seed, fault injection, the request log
When it is ready it writes one line of JSON with the ports and the two CA files to its standard output.
The tests start it and end it by its process id (SIGTERM); it also ends when the process that started
it is gone.

Control port (plain HTTP, JSON bodies):
  POST /reset    forget seeds, faults and the log; free every request that hangs
  POST /seed     {"method": "GET" or "*", "path": "/x", "status": 200, "headers": {..}, "body": "..."}:
                 the reply to that method and path (query ignored) until reset
  POST /fault    {"path": "/x" (prefix; "" any), "method": "*", "count": 1 (-1: always), "kind": ...}
                 kind "status" (with "status", "body", "headers"), "close" (the connection is closed
                 without a reply), "hang" (no reply until reset, release or "seconds", default 120),
                 "redirect" (with "location", "status" default 302, "headers")
  POST /release  free every request that hangs
  GET  /log      the requests so far, one a line, fields separated by tabs and percent-encoded:
                 id, port, method, target, start ms, end ms ("-" while running), headers ("Name: value"
                 lines), body

Routes of the services are added by modules beside this file named routes_NAME.py (every such module
unless --routes names some), each with a function register(state) that calls
state.add_route(method, path_regex, handler); a handler takes the request record and returns (status,
headers dict, body bytes or str). A module may add requests of its own to the control port with
state.add_control(method, path, handler) (the handler takes the JSON body, a dict, and returns
(status, text)), and be told of every reset with state.on_reset(function). state.ports holds the
ports once the servers listen.
"""
import argparse
import http.server
import importlib
import json
import os
import re
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse


def now_ms():
    return int(time.time() * 1000)


class Request:
    """One request as the service ports saw it."""

    def __init__(self, ident, port, method, target, headers, body):
        self.id = ident
        self.port = port
        self.method = method
        self.target = target
        self.path = urllib.parse.urlsplit(target).path
        self.query = urllib.parse.urlsplit(target).query
        self.headers = headers  # list of (name, value)
        self.body = body
        self.start = now_ms()
        self.end = None

    def header(self, name):
        for key, value in self.headers:
            if key.lower() == name.lower():
                return value
        return None


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.log = []
        self.seeds = {}
        self.faults = []
        self.routes = []
        self.release = threading.Event()
        self.next_id = 1
        self.controls = {}
        self.reset_hooks = []
        self.ports = {}

    def reset(self):
        with self.lock:
            self.log = []
            self.seeds = {}
            self.faults = []
            self.release.set()
            self.release = threading.Event()
        for hook in self.reset_hooks:
            hook()

    def free_hangs(self):
        with self.lock:
            self.release.set()
            self.release = threading.Event()

    def add_route(self, method, pattern, handler):
        self.routes.append((method, re.compile(pattern), handler))

    def add_control(self, method, path, handler):
        self.controls[(method, path)] = handler

    def on_reset(self, hook):
        self.reset_hooks.append(hook)

    def record(self, port, method, target, headers, body):
        with self.lock:
            request = Request(self.next_id, port, method, target, headers, body)
            self.next_id += 1
            self.log.append(request)
            return request

    def take_fault(self, request):
        with self.lock:
            for fault in self.faults:
                if fault.get("count", 1) == 0:
                    continue
                if not request.path.startswith(fault.get("path", "")):
                    continue
                if fault.get("method", "*") not in ("*", request.method):
                    continue
                if fault.get("count", 1) > 0:
                    fault["count"] = fault.get("count", 1) - 1
                return fault, self.release
        return None, None

    def find_seed(self, request):
        with self.lock:
            return self.seeds.get((request.method, request.path)) or self.seeds.get(("*", request.path))


STATE = State()


def encode(value):
    if isinstance(value, str):
        value = value.encode("utf-8", "surrogateescape")
    return urllib.parse.quote_from_bytes(value, safe="")


class ServiceHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    current = None  # the request being answered

    def log_message(self, format, *args):
        pass

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    self.rfile.readline()
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def reply(self, status, headers, body):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        names = {name.lower() for name in headers}
        for name, value in headers.items():
            self.send_header(name, value)
        if "content-type" not in names:
            self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        # The call ends for the recorder as its answer leaves, before the client can have read it: a
        # stamp taken after the write may come after the client's next call has already begun.
        if self.current is not None:
            self.current.end = now_ms()
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.wfile.flush()

    def serve(self):
        body = self.read_body()
        request = STATE.record(self.server.kind, self.command, self.path, list(self.headers.items()), body)
        self.current = request
        try:
            self.answer(request)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            self.close_connection = True
        finally:
            if request.end is None:
                request.end = now_ms()
            self.current = None

    def answer(self, request):
        fault, release = STATE.take_fault(request)
        if fault:
            kind = fault.get("kind")
            if kind == "close":
                self.close_connection = True
                return
            if kind == "hang":
                release.wait(fault.get("seconds", 120))
                self.close_connection = True
                return
            if kind == "redirect":
                headers = dict(fault.get("headers", {}))
                headers["Location"] = fault["location"]
                self.reply(fault.get("status", 302), headers, fault.get("body", ""))
                return
            self.reply(fault.get("status", 500), fault.get("headers", {}), fault.get("body", ""))
            return
        seed = STATE.find_seed(request)
        if seed:
            self.reply(seed.get("status", 200), seed.get("headers", {}), seed.get("body", ""))
            return
        for method, pattern, handler in STATE.routes:
            if method in ("*", request.method) and pattern.fullmatch(request.path):
                status, headers, reply = handler(request)
                self.reply(status, headers, reply)
                return
        self.reply(404, {}, "No route for %s %s\n" % (request.method, request.path))

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_PATCH = serve


class ControlHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def reply(self, status, text):
        body = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def module_control(self, method, data):
        handler = STATE.controls.get((method, urllib.parse.urlsplit(self.path).path))
        if not handler:
            return False
        status, text = handler(data)
        self.reply(status, text)
        return True

    def do_GET(self):
        if self.path != "/log":
            if not self.module_control("GET", dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(self.path).query))):
                self.reply(404, "unknown\n")
            return
        with STATE.lock:
            lines = []
            for r in STATE.log:
                headers = "".join("%s: %s\n" % (k, v) for k, v in r.headers)
                fields = [str(r.id), r.port, r.method, encode(r.target), str(r.start),
                          "-" if r.end is None else str(r.end), encode(headers), encode(r.body)]
                lines.append("\t".join(fields) + "\n")
        self.reply(200, "".join(lines))

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        data = json.loads(self.rfile.read(length) or b"{}") if length else {}
        if self.path == "/reset":
            STATE.reset()
        elif self.path == "/release":
            STATE.free_hangs()
        elif self.path == "/seed":
            with STATE.lock:
                STATE.seeds[(data.get("method", "*"), data["path"])] = data
        elif self.path == "/fault":
            with STATE.lock:
                STATE.faults.append(data)
        else:
            if not self.module_control("POST", data):
                self.reply(404, "unknown\n")
            return
        self.reply(200, "ok\n")


class ThreadedServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, kind, handler, context=None):
        self.kind = kind
        self.context = context
        super().__init__(("127.0.0.1", 0), handler)

    def finish_request(self, request, client_address):
        # The TLS handshake runs in the connection's own thread, never in the accepting one.
        if self.context:
            try:
                request.settimeout(30)
                request = self.context.wrap_socket(request, server_side=True)
                request.settimeout(None)
            except (ssl.SSLError, OSError):
                return
        super().finish_request(request, client_address)


class SocksRecorder(socketserver.ThreadingMixIn, socketserver.TCPServer):
    """Records the first bytes a client sends (a SOCKS 4 or 5 greeting), then hangs up."""
    daemon_threads = True
    allow_reuse_address = True

    class Handler(socketserver.BaseRequestHandler):
        def handle(self):
            self.request.settimeout(5)
            try:
                first = self.request.recv(16)
            except OSError:
                first = b""
            request = STATE.record("socks", "SOCKS%d" % first[0] if first else "SOCKS", first.hex(), [], first)
            request.end = now_ms()

    def __init__(self):
        super().__init__(("127.0.0.1", 0), SocksRecorder.Handler)


def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_authority(folder, name, common_name):
    key = os.path.join(folder, name + ".key")
    cert = os.path.join(folder, name + ".pem")
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=" + common_name,
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return key, cert


def make_server_certificate(folder, name, authority):
    ca_key, ca_cert = authority
    key = os.path.join(folder, name + ".key")
    request = os.path.join(folder, name + ".csr")
    cert = os.path.join(folder, name + ".pem")
    extensions = os.path.join(folder, name + ".ext")
    with open(extensions, "w") as out:
        out.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                  "subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", key, "-out", request, "-subj", "/CN=127.0.0.1")
    openssl("x509", "-req", "-in", request, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial",
            "-out", cert, "-days", "2", "-extfile", extensions)
    return cert, key


def tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--routes", default=None)
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)

    authority = make_authority(args.dir, "ca", "Sorvandine test authority")
    other = make_authority(args.dir, "other-ca", "Unrelated test authority")
    trusted = make_server_certificate(args.dir, "server", authority)
    foreign = make_server_certificate(args.dir, "foreign", other)

    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    # Without --routes, every routes module beside this file.
    names = args.routes.split(",") if args.routes is not None else sorted(
        entry[len("routes_"):-len(".py")] for entry in os.listdir(here)
        if entry.startswith("routes_") and entry.endswith(".py"))
    for name in filter(None, names):
        importlib.import_module("routes_" + name).register(STATE)

    servers = {
        "tls": ThreadedServer("tls", ServiceHandler, tls_context(*trusted)),
        "foreign_tls": ThreadedServer("foreign_tls", ServiceHandler, tls_context(*foreign)),
        "plain": ThreadedServer("plain", ServiceHandler),
        "socks": SocksRecorder(),
        "control": ThreadedServer("control", ControlHandler),
    }
    for server in servers.values():
        threading.Thread(target=server.serve_forever, daemon=True).start()
    ready = {name: server.server_address[1] for name, server in servers.items()}
    STATE.ports = dict(ready)
    ready["ca"] = authority[1]
    ready["other_ca"] = other[1]
    print(json.dumps(ready), flush=True)
    # A test program that died without ending its fakes leaves them to init: they end then too.
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(1)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Serves the built web site (build/web) as a real host would, with the standard library only.

  scripts/serve.py [--port 8080] [--bind 127.0.0.1] [--dir build/web] [--quiet]

Beyond python3 -m http.server: the compressed copies the build wrote (file.br, file.gz) are sent
with their Content-Encoding when the browser accepts it, every type the game uses has its MIME
type (application/wasm lets the browser compile the module while it downloads), and every answer
is to be revalidated, so a new build is seen at once while the offline worker keeps the game
playable without the server. Prints "serving DIR on http://HOST:PORT/" once it listens.
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
    '.webp': 'image/webp',
    '.png': 'image/png',
    '.woff2': 'font/woff2',
    '.css': 'text/css; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.txt': 'text/plain; charset=utf-8',
    '.csv': 'text/csv; charset=utf-8',
}
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The codings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        q = 1.0
        for p in params.split(';'):
            k, _, v = p.strip().partition('=')
            if k == 'q':
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].endswith('/'):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404, 'File not found')
            return None
        ext = os.path.splitext(path)[1].lower()
        ctype = TYPES.get(ext, 'application/octet-stream')
        codings = accepted(self.headers.get('Accept-Encoding'))
        body, coding = path, None
        for name, suffix in ENCODINGS:
            if name in codings and os.path.isfile(path + suffix):
                body, coding = path + suffix, name
                break
        f = open(body, 'rb')
        try:
            st = os.fstat(f.fileno())
            self.send_response(200)
            self.send_header('Content-Type', ctype)
            if coding:
                self.send_header('Content-Encoding', coding)
            if ext in TYPES and any(os.path.isfile(path + s) for _, s in ENCODINGS):
                self.send_header('Vary', 'Accept-Encoding')
            self.send_header('Content-Length', str(st.st_size))
            self.send_header('Last-Modified', email.utils.formatdate(os.path.getmtime(path), usegmt=True))
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise


def main():
    ap = argparse.ArgumentParser(description='Serves the built web site.')
    ap.add_argument('--port', type=int, default=int(os.environ.get('PORT', '8080')))
    ap.add_argument('--bind', default='127.0.0.1')
    ap.add_argument('--dir', default='build/web')
    ap.add_argument('--quiet', action='store_true')
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.dir, 'index.html')):
        sys.exit(f'serve.py: no index.html in {a.dir} (build it with scripts/web.sh --build)')
    Handler.quiet = a.quiet
    handler = functools.partial(Handler, directory=a.dir)
    server = http.server.ThreadingHTTPServer((a.bind, a.port), handler)
    server.daemon_threads = True
    print(f'serving {a.dir} on http://{a.bind}:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()

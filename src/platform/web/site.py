#!/usr/bin/env python3
"""Finishes the web site once the game, the pictures and the fonts are built.

  site.py --shell DIR --app DIR --out DIR

- copies the page's own files from the shell folder, with the address bar's colour taken from
  the title's artwork (slots-art --app wrote colours.txt and the icons into the app folder);
- writes the web app manifest and copies the icons;
- writes the offline worker (sw.js) with the list of every file the game needs and a version
  that is a hash of their contents, so any change to any file makes a new version;
- writes site.json (the version and each file's size, for the page's progress bar);
- writes a Brotli (.br) and a gzip (.gz) copy of every file that compresses, for the server.

A file is written only when its content changes, so a build that changed nothing leaves the
site as it was (and the browsers' copies valid).
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import sys

try:
    import brotli
except ImportError:  # Debian's python3-brotli; scripts/web.sh installs it
    sys.exit("site.py: the Python brotli module is missing (python3-brotli)")

# What the game needs to start and play offline lives under these; everything else in the
# folder (a stamp file, the compressed copies) is not the site.
COMPRESSIBLE = ('.html', '.js', '.wasm', '.json', '.webmanifest', '.css', '.svg', '.txt')
NAME = 'Lucky Slots'
SHORT_NAME = 'Slots'


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode('utf-8')
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def read_colours(app):
    colours = {}
    with open(os.path.join(app, 'colours.txt'), encoding='utf-8') as f:
        for line in f:
            key, _, value = line.strip().partition(' ')
            if re.fullmatch(r'#[0-9a-f]{6}', value):
                colours[key] = value
    if set(colours) != {'theme', 'background'}:
        sys.exit('site.py: colours.txt needs a theme and a background #rrggbb line')
    return colours


def site_files(out):
    """Every file of the site, as paths relative to out with '/' separators, sorted."""
    files = []
    for root, dirs, names in os.walk(out):
        dirs[:] = [d for d in dirs if not d.startswith('.')]
        for n in names:
            if n.startswith('.') or n.endswith(('.br', '.gz', '.tmp')) or n == 'sw.js':
                continue
            files.append(os.path.relpath(os.path.join(root, n), out).replace(os.sep, '/'))
    return sorted(files)


def compress(out, rel):
    src = os.path.join(out, rel)
    with open(src, 'rb') as f:
        data = f.read()
    br, gz = src + '.br', src + '.gz'
    fresh = lambda p: os.path.exists(p) and os.path.getmtime(p) >= os.path.getmtime(src)
    if not fresh(br):
        write_if_changed(br, brotli.compress(data, quality=11))
    if not fresh(gz):
        write_if_changed(gz, gzip.compress(data, compresslevel=9, mtime=0))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--shell', required=True)
    ap.add_argument('--app', required=True)
    ap.add_argument('--out', required=True)
    a = ap.parse_args()
    colours = read_colours(a.app)

    for name in sorted(os.listdir(a.shell)):
        src = os.path.join(a.shell, name)
        if name == 'sw.js' or not os.path.isfile(src):
            continue
        with open(src, 'rb') as f:
            data = f.read()
        if name == 'index.html':
            data = re.sub(rb'(<meta name="theme-color" content=")[^"]*(")',
                          rb'\g<1>' + colours['theme'].encode() + rb'\g<2>', data)
        write_if_changed(os.path.join(a.out, name), data)

    icons = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png']
    for icon in icons:
        with open(os.path.join(a.app, icon), 'rb') as f:
            write_if_changed(os.path.join(a.out, 'icons', icon), f.read())
    manifest = {
        'name': NAME,
        'short_name': SHORT_NAME,
        'description': 'Slot machines for fun: chips have no cash value.',
        'id': './',
        'start_url': './index.html',
        'scope': './',
        'display': 'standalone',
        'orientation': 'portrait',
        'theme_color': colours['theme'],
        'background_color': colours['background'],
        'icons': [
            {'src': 'icons/icon-192.png', 'sizes': '192x192', 'type': 'image/png', 'purpose': 'any'},
            {'src': 'icons/icon-512.png', 'sizes': '512x512', 'type': 'image/png', 'purpose': 'any'},
            {'src': 'icons/icon-maskable-512.png', 'sizes': '512x512', 'type': 'image/png',
             'purpose': 'maskable'},
        ],
    }
    write_if_changed(os.path.join(a.out, 'manifest.webmanifest'), json.dumps(manifest, indent=2) + '\n')

    files = [f for f in site_files(a.out) if f != 'site.json']
    digest = hashlib.sha256()
    sizes = {}
    for rel in files:
        with open(os.path.join(a.out, rel), 'rb') as f:
            data = f.read()
        sizes[rel] = len(data)
        digest.update(rel.encode() + b'\0' + hashlib.sha256(data).digest())
    version = digest.hexdigest()[:16]
    write_if_changed(os.path.join(a.out, 'site.json'),
                     json.dumps({'version': version, 'sizes': sizes}, indent=1, sort_keys=True) + '\n')
    files.append('site.json')

    with open(os.path.join(a.shell, 'sw.js'), encoding='utf-8') as f:
        worker = f.read()
    head = ('// Written by the build: the version is a hash of every file listed.\n'
            f"const VERSION = '{version}';\n"
            f'const FILES = {json.dumps(files, indent=0)};\n')
    write_if_changed(os.path.join(a.out, 'sw.js'), head + worker)

    for rel in files + ['sw.js']:
        if rel.endswith(COMPRESSIBLE):
            compress(a.out, rel)
    # Compressed copies whose file is gone would be served for a file that no longer exists.
    for root, _, names in os.walk(a.out):
        for n in names:
            if n.endswith(('.br', '.gz')) and not os.path.exists(os.path.join(root, n[:-3])):
                os.remove(os.path.join(root, n))
    print(f'site version {version}: {len(files)} files')


if __name__ == '__main__':
    main()

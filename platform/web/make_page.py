#!/usr/bin/env python3
"""Puts a built page in place: the page, its script and its WebAssembly into FOLDER, and
the same page in one file (script and WebAssembly inside) as ONE_FILE.

    make_page.py PAGE SCRIPT WASM FOLDER ONE_FILE
"""
import base64
import os
import re
import shutil
import sys


def write(path, data):
    # Written beside and renamed, so that a page being loaded never sees half a file.
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    temporary = path + ".new"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)


def main():
    page, script, wasm, folder, one_file = sys.argv[1:6]
    with open(page, "rb") as f:
        html = f.read()
    with open(script, "rb") as f:
        code = f.read()
    with open(wasm, "rb") as f:
        binary = f.read()
    if re.search(rb"</script", code, re.IGNORECASE):
        sys.exit(f"make_page: {script} holds </script and cannot go inside a page")
    marker = b"<!--FS_PROGRAM-->"
    if marker not in html:
        sys.exit(f"make_page: {page} has no {marker.decode()}")
    inline = (b'<script id="fs-program" type="text/x-program">' + code + b"</script>\n"
              b'<script id="fs-wasm" type="application/octet-stream">' +
              base64.b64encode(binary) + b"</script>")
    write(os.path.join(folder, os.path.basename(script)), code)
    write(os.path.join(folder, os.path.basename(wasm)), binary)
    write(os.path.join(folder, "index.html"), html)
    write(one_file, html.replace(marker, inline, 1))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The program's WebAssembly moved to the top of the page, gzipped, so that the
browser unpacks and compiles it while it reads the rest:

    page_module.py projectile-lesson.html PAKO_INFLATE.js

The linker leaves the module as a base64 text inside the page's script, at its
end, where it is decoded only once all the script before it has been read and
run. Here it goes, gzipped (a third of the text to read) and in base64, into a
data block at the head's "<!-- module -->", which the head's next script
unpacks and compiles as it streams (see shell.html); the script's own copy is
left empty, and the page's instantiateWasm (page/start.js) takes the module
compiled early. Before the block goes pako's inflate, for the browsers that
have no DecompressionStream of their own. The same page gives the same bytes
on every run."""

import base64
import gzip
import sys

PREFIX = 'wasmBinaryFile="data:application/octet-stream;base64,'
MARKER = '<!-- module -->'


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: page_module.py PAGE.html PAKO_INFLATE.js')
    path = sys.argv[1]
    with open(path, encoding='utf-8') as page:
        text = page.read()
    at, marker = text.find(PREFIX), text.find(MARKER)
    if at < 0 or marker < 0 or marker > at:
        sys.exit('%s: no module in the page\'s script, or no place for it in the head' % path)
    begin = at + len(PREFIX)
    end = text.index('"', begin)
    module = base64.b64decode(text[begin:end])
    if not module.startswith(b'\0asm'):
        sys.exit('%s: the page\'s script holds no WebAssembly where it was looked for' % path)
    packed = base64.b64encode(gzip.compress(module, compresslevel=9, mtime=0)).decode('ascii')
    with open(sys.argv[2], encoding='utf-8') as inflate:
        inflater = inflate.read().strip()
    if '</script' in inflater.lower():
        sys.exit('%s: the inflater cannot stand inside a script element' % sys.argv[2])
    block = ('<script>%s</script>\n<script type="application/octet-stream" id="module">%s</script>'
             % (inflater, packed))
    text = text[:marker] + block + text[marker + len(MARKER):begin] + text[end:]
    with open(path, 'w', encoding='utf-8') as page:
        page.write(text)


if __name__ == '__main__':
    main()

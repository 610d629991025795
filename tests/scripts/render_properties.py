#!/usr/bin/env python3
"""Render checks for every terminal: each row of TERMINALS draws the standard
pictures, a reader (a real program where Debian has one, else a decoder
here) turns the output into a page of pixels (and of texts, where the reader
tells them), and the page must look like a sane plot:

- the border of the 2-D plot takes a fair share of the page, and no line but
  the border and the zero axes runs across the page (tics are small);
- the point marks are small, whole and many, and drawn in their curve's
  colour (the colour of the key text of that curve);
- every ink dot and every text lies on the page and inside the bounding box
  the file declares; no two texts overprint; the title and the label keep
  their quotes, apostrophes and ">" as one text each;
- the splot with base contours covers a fair share of the page;
- the same commands give the same bytes (the test pattern, and a plot).

    render_properties.py <path-to-quenlow> [terminal ...]
"""
import concurrent.futures
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile

# ---------------------------------------------------------------------------
# The pictures

TITLE = 'say "hi"'
LABEL = "it's > 0"


def plot_2d(points_curve='cos(x)', points_title='cos(x)', title=TITLE):
    return ("set title '%s'\n" % title +
            "set xlabel 'x axis'\nset ylabel 'y axis'\n"
            'set label 1 "%s" at 0,0.5 centre\n' % LABEL +
            "set arrow 1 from -5,0.5 to 0,0.8\nset samples 21\n"
            "plot [-10:10] [-1.5:1.5] sin(x) title 'sin(x)', "
            "%s title '%s' with points\n" % (points_curve, points_title))


SAMPLES = 21
PICTURES = {
    'test': 'test\n',
    'plot': plot_2d(),
    # The points curve out of range: the picture less its marks.
    'nomarks': plot_2d('cos(x)+10'),
    # The key text of the points curve changed in one letter.
    'otherkey': plot_2d('cos(x)+10', 'cos(y)'),
    'splot': "set isosamples 10,10\nset contour base\nset cntrparam levels 5\n"
             "set title 'x times y'\nsplot [-10:10] [-10:10] x*y\n",
}
# Each run is (file, pictures drawn before it, picture in it): the second
# test pattern and plot must repeat the first.
RUNS = [('test1', [], 'test'), ('test2', ['test'], 'test'),
        ('plot1', [], 'plot'), ('plot2', ['plot'], 'plot'),
        ('nomarks', [], 'nomarks'), ('otherkey', [], 'otherkey'), ('splot', [], 'splot')]

# ---------------------------------------------------------------------------
# Pages


class Page:
    """rows: one bytes object a pixel row, top row first, each byte a colour
    number (0 is the paper); page and bbox: (x0, y0, x1, y1) in pixels;
    texts: (x0, y0, x1, y1, string) boxes in pixels, or None when the reader
    does not tell them."""

    def __init__(self, rows, page=None, bbox=None, texts=None):
        self.rows = rows
        self.h = len(rows)
        self.w = len(rows[0]) if rows else 0
        self.page = page or (0, 0, self.w, self.h)
        self.bbox = bbox
        self.texts = texts

    def ink_box(self):
        ys = [y for y, r in enumerate(self.rows) if r.count(0) != len(r)]
        if not ys:
            return None
        x0 = min(len(r) - len(r.lstrip(b'\0')) for r in self.rows if r.strip(b'\0'))
        x1 = max(len(r.rstrip(b'\0')) for r in self.rows if r.strip(b'\0'))
        return (x0, ys[0], x1, ys[-1] + 1)


class Canvas:
    """Vector readers draw their lines here, y down."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [bytearray(w) for _ in range(h)]

    def dot(self, x, y, c=1):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c=1):
        x0, y0, x1, y1 = round(x0), round(y0), round(x1), round(y1)
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(x0 + (x1 - x0) * i // n, y0 + (y1 - y0) * i // n, c)

    def page(self, **kw):
        return Page([bytes(r) for r in self.px], **kw)


def read_pnm(path):
    """A raw portable bitmap, graymap or pixmap (P4, P5, P6; the first image
    of the file) as a Page; colours numbered."""
    data = open(path, 'rb').read()
    tokens, pos = [], 0
    while len(tokens) < (3 if data[:2] in (b'P1', b'P4') else 4):
        m = re.compile(rb'(\s|#[^\n]*\n)*(\S+)').match(data, pos)
        tokens.append(m.group(2))
        pos = m.end()
    kind, w, h = tokens[0], int(tokens[1]), int(tokens[2])
    maxval = int(tokens[3]) if len(tokens) > 3 else 1
    pos += 1
    rows = []
    if kind == b'P4':
        stride = (w + 7) // 8
        for y in range(h):
            line = data[pos + y * stride: pos + (y + 1) * stride]
            bits = ''.join(format(b, '08b') for b in line)[:w]
            rows.append(bits.encode().translate(BIT_INK))
    elif kind == b'P5':
        for y in range(h):
            rows.append(data[pos + y * w: pos + (y + 1) * w].translate(gray_ink(maxval)))
    elif kind == b'P6':
        # The commonest colour is the paper (black on a screen).
        counts = {}
        pixels = [data[pos + i: pos + i + 3] for i in range(0, 3 * w * h, 3)]
        for rgb in pixels:
            counts[rgb] = counts.get(rgb, 0) + 1
        paper = max(counts, key=counts.get)
        palette = {paper: 0}
        for c in counts:
            palette.setdefault(c, len(palette) % 255 + 1)
        for y in range(h):
            rows.append(bytes(palette[c] for c in pixels[y * w: (y + 1) * w]))
    else:
        raise ValueError('not a raw portable bitmap: %r' % kind)
    return Page(rows)


BIT_INK = bytes.maketrans(b'01', b'\0\1')


def gray_ink(maxval):
    return bytes(1 if v < maxval / 2 else 0 for v in range(256))

# ---------------------------------------------------------------------------
# Readers: each takes the row, the folder and the list of output files, and
# gives a Page for each file (or raises Failure).


class Failure(Exception):
    pass


def run_tool(args, cwd, stdin=None, accept=(0,), both=False):
    """Standard output (and error, with both) of a program that must end
    with a status in accept."""
    p = subprocess.run(args, cwd=cwd, input=stdin, capture_output=True, timeout=60)
    if p.returncode not in accept:
        raise Failure('%s failed: %s' % (args[0], (p.stdout + p.stderr).decode('latin-1')[-800:]))
    return (p.stdout + p.stderr if both else p.stdout).decode('latin-1')


PAD = 72      # points of blank paper around a PostScript page
DPI = 72


def gs_pages(ps, cwd, width, height, prolog='', pad=PAD, dpi=DPI):
    """ghostscript renders every page of ps on paper width x height points
    with pad points around it; gives the pages and their texts."""
    size = ['-dFIXEDMEDIA', '-dDEVICEWIDTHPOINTS=%d' % (width + 2 * pad),
            '-dDEVICEHEIGHTPOINTS=%d' % (height + 2 * pad)]
    # Moving the origin after every page's setup keeps ink outside the
    # page visible on the padded paper.
    shift = '<< /BeginPage { pop %d %d translate } >> setpagedevice %s' % (pad, pad, prolog)
    common = ['gs', '-q', '-dSAFER', '-dBATCH', '-dNOPAUSE'] + size
    run_tool(common + ['-sDEVICE=pgmraw', '-r%d' % dpi, '-sOutputFile=page-%03d.pgm',
                       '-c', shift, '-f', ps], cwd)
    xml = run_tool(common + ['-sDEVICE=txtwrite', '-dTextFormat=0', '-sOutputFile=-',
                             '-c', shift, '-f', ps], cwd)
    k = dpi / 72
    pages = []
    texts_of_pages = xml.split('<page')[1:]
    for n in range(len(texts_of_pages)):
        page = read_pnm(os.path.join(cwd, 'page-%03d.pgm' % (n + 1)))
        os.remove(os.path.join(cwd, 'page-%03d.pgm' % (n + 1)))
        page.texts = []
        for m in re.finditer(r'<span bbox="(\d+) (\d+) (\d+) (\d+)" font="[^"]*" size="([\d.]+)">(.*?)</span>',
                             texts_of_pages[n], re.S):
            x0, y0, x1, y1, size = (float(v) for v in m.groups()[:5])
            text = ''.join(re.findall(r'c="([^"]*)"', m.group(6)))
            text = html.unescape(text)
            # txtwrite gives the baseline; a text reaches 0.7 of its size
            # above it and 0.2 below.
            page.texts.append((x0 * k, (y1 - 0.7 * size) * k, x1 * k, (y1 + 0.2 * size) * k, text))
        page.page = (pad * k, pad * k, (pad + width) * k, (pad + height) * k)
        pages.append(page)
    return pages


def declared_box(text, height, pad=PAD, dpi=DPI):
    """The %%BoundingBox in the pixels of gs_pages."""
    m = re.search(r'^%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+)', text, re.M)
    if not m:
        raise Failure('no %%BoundingBox')
    x0, y0, x1, y1 = (int(v) for v in m.groups())
    k = dpi / 72
    return ((pad + x0) * k, (pad + height - y1) * k, (pad + x1) * k, (pad + height - y0) * k)


def read_postscript(row, cwd, files):
    pages = []
    for f in files:
        text = open(os.path.join(cwd, f), encoding='latin-1').read()
        eps = text.startswith('%!PS-Adobe-2.0 EPSF')
        w, h = (612, 792)
        got = gs_pages(f, cwd, w, h)
        if len(got) != 1:
            raise Failure('%s: %d pages' % (f, len(got)))
        page = got[0]
        page.bbox = declared_box(text, h)
        if eps:
            page.page = page.bbox
        pages.append(page)
    return pages


# Adobe Illustrator 3 operators in PostScript terms.
AI_PROLOG = '''
/G {setgray} def /K {setcmykcolor} def /k {setcmykcolor} def
/j {setlinejoin} def /J {setlinecap} def /w {setlinewidth} def /d {setdash} def
/m {moveto} def /l {lineto} def /S {stroke} def /u {} def /U {} def
/z {/aialign exch def pop pop /aisize exch def
    100 string cvs dup length 1 sub 1 exch getinterval cvn findfont aisize scalefont setfont} def
/e {gsave concat 0 0 moveto} def
/t {dup stringwidth pop aialign 1 eq {2 div neg} {aialign 2 eq {neg} {pop 0} ifelse} ifelse
    0 rmoveto show} def
/T {grestore} def
'''


def read_aifm(row, cwd, files):
    pages = []
    for f in files:
        text = open(os.path.join(cwd, f), encoding='latin-1').read()
        # The picture's 500 x 350 points at a resolution that shows the
        # dashes of a mark drawn dashed.
        page = gs_pages(f, cwd, 520, 370, AI_PROLOG, pad=36, dpi=200)[0]
        page.bbox = page.page = declared_box(text, 370, pad=36, dpi=200)
        pages.append(page)
    return pages


# What a document that inputs the pictures loads: the marks of latex and
# texdraw are latexsym's symbols.
LATEX_PACKAGES = {'eepic': r'\usepackage{epic,eepic,latexsym}', 'pstricks': r'\usepackage{pstricks}',
                  'texdraw': r'\usepackage{texdraw,latexsym}', 'latex': r'\usepackage{latexsym}',
                  'emtex': r'\usepackage{latexsym}'}


def read_latex(row, cwd, files):
    """LaTeX sets each picture in a box shipped out alone at the page's
    corner plus the padding; dvips and ghostscript draw the pages."""
    body = ''
    for f in files:
        body += ('\\setbox0\\hbox{\\input{%s}}\\immediate\\write16{BOX %s \\the\\wd0\\space\\the\\ht0'
                 '\\space\\the\\dp0}\\shipout\\box0\n' % (f, f))
    doc = ('\\documentclass{article}\n%s\n\\hoffset=-1in \\voffset=-1in\n'
           '\\advance\\hoffset by %dbp \\advance\\voffset by %dbp\n'
           '\\begin{document}\n%s\\end{document}\n'
           % (LATEX_PACKAGES.get(row['name'], ''), PAD, PAD, body))
    open(os.path.join(cwd, 'doc.tex'), 'w').write(doc)
    log = run_tool(['latex', '-interaction=nonstopmode', '-halt-on-error', 'doc.tex'], cwd, accept=(0, 1))
    if '!' in ''.join(l[:1] for l in log.splitlines()) or not os.path.exists(os.path.join(cwd, 'doc.dvi')):
        raise Failure('latex: ' + '\n'.join(l for l in log.splitlines() if l.startswith('!'))[:800])
    run_tool(['dvips', '-q', '-t', 'letter', '-o', 'doc.ps', 'doc.dvi'], cwd)
    boxes = re.findall(r'BOX (\S+) ([\d.]+)pt ?([\d.]+)pt ?([\d.]+)pt', log)
    pages = gs_pages('doc.ps', cwd, 612, 792, pad=0)
    if len(pages) != len(files) or len(boxes) != len(files):
        raise Failure('latex set %d pages of %d pictures' % (len(pages), len(files)))
    k = DPI / 72.27
    for page, (_, wd, ht, dp) in zip(pages, boxes):
        page.page = page.bbox = (PAD * DPI / 72, PAD * DPI / 72,
                                 PAD * DPI / 72 + float(wd) * k, PAD * DPI / 72 + (float(ht) + float(dp)) * k)
    return pages


def read_gpic(row, cwd, files):
    pages = []
    for f in files:
        src = open(os.path.join(cwd, f), encoding='latin-1').read()
        m = re.search(r'^\.PS ([\d.]+) ([\d.]+)', src, re.M)
        ps = run_tool(['groff', '-p', '-Tps', '-P-pletter', f], cwd)
        open(os.path.join(cwd, 'pic.ps'), 'w', encoding='latin-1').write(ps)
        got = gs_pages('pic.ps', cwd, 612, 792)
        if len(got) != 1:
            raise Failure('groff made %d pages of %s' % (len(got), f))
        page = got[0]
        # pic places the picture where the text is; its size is declared.
        page.frame_size = (float(m.group(1)) * DPI, float(m.group(2)) * DPI)
        pages.append(page)
    return pages


def read_hp2xx(row, cwd, files):
    """hp2xx draws the plot as a bitmap scaled to the drawing's extent: the
    page is the drawing, and the shares are taken against it."""
    pages = []
    for f in files:
        data = open(os.path.join(cwd, f), 'rb').read()
        if row['name'] == 'pcl5':
            # Reset, copies, orientation, entering and leaving HP-GL/2.
            data = re.sub(rb'\x1b(E|&l[0-9]+[XOH]|%-?[0-9][AB])', b'', data)
        open(os.path.join(cwd, 'in.hpgl'), 'wb').write(data)
        out = run_tool(['hp2xx', '-m', 'pbm', '-f', 'out.pbm', '-d', '75', '-p', '1', '-w', '250', '-h', '250',
                        'in.hpgl'], cwd, both=True)
        if not re.search(r'Unexpected event\(s\):\s+0\b', out):
            raise Failure('hp2xx: errors or unexpected events in %s' % f)
        # hp2xx draws what lies off the page too: the points the pen goes
        # to (the plain HP-GL's, not the encoded polylines) must lie on it.
        if 'extent' in row:
            points = [(int(x), int(y)) for x, y in re.findall(rb'PA(-?\d+),(-?\d+)', data)]
            off = [p for p in points if not (0 <= p[0] <= row['extent'][0] and 0 <= p[1] <= row['extent'][1])]
            if off:
                raise Failure('%s: %d points off the page, such as %s' % (f, len(off), off[0]))
        page = read_pnm(os.path.join(cwd, 'out.pbm'))
        page.page = page.ink_box()
        pages.append(page)
    return pages


def read_pnm_files(row, cwd, files):
    pages = []
    for f in files:
        if row['reader'] == 'netpbm':
            run_tool(['pamfile', f], cwd)
        pages.append(read_pnm(os.path.join(cwd, f)))
    return pages


def read_dumb(row, cwd, files):
    pages = []
    for f in files:
        lines = open(os.path.join(cwd, f), encoding='latin-1').read().rstrip('\f\n').split('\n')
        w = max(len(l) for l in lines)
        pages.append(Page([bytes(0 if c == ' ' else 1 for c in l.ljust(w)) for l in lines]))
    return pages


def read_dxf(row, cwd, files):
    import ezdxf
    pages = []
    k = 0.05   # pixels a drawing unit
    for f in files:
        doc = ezdxf.readfile(os.path.join(cwd, f))
        w, h = 120, 80   # the drawing's size in its units
        cv = Canvas(int(w / k) + 1, int(h / k) + 1)
        texts = []
        for e in doc.modelspace():
            if e.dxftype() == 'LINE':
                cv.line(e.dxf.start[0] / k, (h - e.dxf.start[1]) / k, e.dxf.end[0] / k, (h - e.dxf.end[1]) / k)
            elif e.dxftype() == 'POLYLINE':
                pts = [v.dxf.location for v in e.vertices]
                for a, b in zip(pts, pts[1:]):
                    cv.line(a[0] / k, (h - a[1]) / k, b[0] / k, (h - b[1]) / k)
            elif e.dxftype() == 'TEXT':
                x, y = e.dxf.insert[0], e.dxf.insert[1]
                size = e.dxf.height
                width = 0.8 * size * len(e.dxf.text)
                texts.append(text_box(x / k, (h - y) / k, width / k, size / k,
                                      e.dxf.get('halign', 0), e.dxf.rotation, e.dxf.text))
        pages.append(cv.page(bbox=None, texts=texts))
    return pages


def text_box(x, y, width, size, align, rotation, text):
    """The box of a text of the given width whose reference point (x, y),
    y down, is its baseline's left end, centre or right end (align 0, 1, 2);
    rotation 90 turns it to read upwards."""
    shift = (0, width / 2, width)[align] if align in (0, 1, 2) else 0
    if rotation % 180 == 90:
        return (x - size * 0.8, y - width + shift, x + size * 0.2, y + shift, text)
    return (x - shift, y - size * 0.8, x - shift + width, y + size * 0.2, text)


def mif_unescape(s):
    return re.sub(r'\\(.)', lambda m: {'q': "'", 'Q': '`', '>': '>', '\\': '\\'}.get(m.group(1), '\\' + m.group(1)), s)


def read_mif(row, cwd, files):
    """The frame's polylines and text lines in their separation colours (an
    object without one keeps the one before); a text is drawn as its
    baseline."""
    pages = []
    k = 40.0   # pixels a centimetre
    for f in files:
        src = open(os.path.join(cwd, f), encoding='latin-1').read()
        m = re.search(r'<BRect ([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)>', src)
        if not m:
            raise Failure('%s: no frame' % f)
        w, h = float(m.group(3)), float(m.group(4))
        cv = Canvas(int(w * k) + 1, int(h * k) + 1)
        texts, colours = [], {}
        color = 1
        size = 9.0
        # Strings may hold escaped brackets: each is taken out first and
        # stands as <String n> in the statements.
        strings = []

        def take(m):
            strings.append(m.group(1))
            return '<String %d>' % (len(strings) - 1)
        src = re.sub(r"<String `((?:[^'\\]|\\.)*)'>", take, src)
        for item in re.finditer(r'<(PolyLine|TextLine|Separation|FSize) ?((?:[^<>]|<[^<>]*>)*)>', src):
            kind, body = item.groups()
            sep = re.search(r'<Separation (\d+)>', body)
            if kind == 'Separation':
                color = int(body.strip()) + 1
            elif kind == 'FSize':
                size = float(body.split()[0])
            if sep:
                color = int(sep.group(1)) + 1
            if kind == 'PolyLine':
                pts = [(float(a) * k, float(b) * k) for a, b in re.findall(r'<Point +([-\d.]+) +([-\d.]+)>', body)]
                for a, b in zip(pts, pts[1:]):
                    cv.line(a[0], a[1], b[0], b[1], color)
            elif kind == 'TextLine':
                o = re.search(r'<TLOrigin +([-\d.]+) +([-\d.]+)>', body)
                s = re.search(r'<String (\d+)>', body)
                if not o or not s or not re.fullmatch(r'\s*<String \d+>\s*', body[body.index('<String'):]):
                    raise Failure('%s: a text line that is not one string: %s' % (f, body.strip()))
                al = re.search(r'<TLAlignment (\w+)>', body)
                al = {'Left': 0, 'Center': 1, 'Right': 2}[al.group(1) if al else 'Left']
                angle = re.search(r'<Angle ([\d.]+)>', body)
                text = mif_unescape(strings[int(s.group(1))])
                width = 0.5 * size / 72 * 2.54 * k * len(text)
                box = text_box(float(o.group(1)) * k, float(o.group(2)) * k, width,
                               size / 72 * 2.54 * k, al, float(angle.group(1)) if angle else 0, text)
                texts.append(box)
                colours[text] = color
                cv.line(box[0], box[3] - 1, box[2], box[3] - 1, color)
        page = cv.page(texts=texts)
        page.text_colours = colours
        pages.append(page)
    return pages


def read_metafont(row, cwd, files):
    """Metafont makes a font whose characters are the pictures; the
    characters of the gf file are decoded here."""
    pages = []
    for f in files:
        shutil.copy(os.path.join(cwd, f), os.path.join(cwd, 'pic.mf'))
        run_tool(['mf', r'\mode=ljfour; mag=0.5; batchmode; input pic'], cwd, accept=(0, 1))
        log = open(os.path.join(cwd, 'pic.log'), encoding='latin-1').read()
        if re.search(r'^!', log, re.M):
            raise Failure('mf: ' + '\n'.join(re.findall(r'^!.*', log, re.M))[:500])
        gf = [n for n in os.listdir(cwd) if n.endswith('gf')]
        chars = decode_gf(open(os.path.join(cwd, gf[0]), 'rb').read())
        for n in gf:
            os.remove(os.path.join(cwd, n))
        if len(chars) != 1:
            raise Failure('%s: %d characters' % (f, len(chars)))
        pages.append(chars[0])
    return pages


def decode_gf(data):
    """The characters of a generic font file as Pages (bounding box of the
    character = the page)."""
    pos, chars = 0, []

    def num(n, signed=False):
        nonlocal pos
        v = int.from_bytes(data[pos:pos + n], 'big', signed=signed)
        pos += n
        return v
    def special(op):   # xxx1 .. xxx4, yyy, no_op: skipped
        nonlocal pos
        if 239 <= op <= 242:
            k = num(op - 238)
            pos += k
        elif op == 243:
            num(4)
        return 239 <= op <= 244

    op = num(1)
    assert op == 247
    num(1)
    k = num(1)
    pos += k
    while pos < len(data):
        op = num(1)
        if op in (67, 68):
            if op == 67:
                num(4); num(4, True)
                mnx, mxx, mny, mxy = num(4, True), num(4, True), num(4, True), num(4, True)
            else:
                num(1)
                dmx = num(1); mxx = num(1); dmy = num(1); mxy = num(1)
                mnx, mny = mxx - dmx, mxy - dmy
            w, h = mxx - mnx + 1, mxy - mny + 1
            px = [bytearray(w) for _ in range(h)]
            x, y, black = 0, 0, False
            while True:
                op = num(1)
                if op <= 66:
                    d = op if op <= 63 else num(op - 63)
                    if black:
                        for i in range(x, min(x + d, w)):
                            px[y][i] = 1
                    x += d
                    black = not black
                elif op == 69:
                    break
                elif 70 <= op <= 73:
                    y += (num(op - 70) if op > 70 else 0) + 1
                    x, black = 0, False
                elif 74 <= op <= 238:
                    y += 1
                    x, black = op - 74, True
                elif not special(op):
                    raise Failure('gf: unexpected command %d' % op)
            chars.append(Page([bytes(r) for r in px]))
        elif op == 248:
            break
        elif not special(op):
            raise Failure('gf: unexpected command %d between characters' % op)
    return chars


def read_escp(row, cwd, files):
    """Epson, NEC and Star escapes: paper feeds, line feeds and the bit
    image modes; a dot's colour number holds the ribbon colours printed on
    it, one bit each."""
    pages = []
    for f in files:
        data = open(os.path.join(cwd, f), 'rb').read()
        dots = {}
        y216 = 0.0          # paper position, 1/216 inch
        spacing = 36
        color = 0
        pos = 0
        while pos < len(data):
            c = data[pos]
            pos += 1
            if c == 0x0a:
                y216 += spacing
            elif c in (0x0d, 0x0c):
                pass
            elif c == 0x1b:
                cmd = data[pos]
                pos += 1
                if cmd in b'J':
                    y216 += data[pos]; pos += 1
                elif cmd in b'3':
                    spacing = data[pos]; pos += 1
                elif cmd in b'+':
                    spacing = data[pos] * 216 / 360; pos += 1
                elif cmd in b'l':
                    pos += 1
                elif cmd in b'r':
                    color = data[pos]; pos += 1
                elif cmd in b'@P':
                    spacing = 36
                elif cmd in b'*K':
                    mode = data[pos] if cmd == ord('*') else 0
                    pos += 1 if cmd == ord('*') else 0
                    n = data[pos] | data[pos + 1] << 8
                    pos += 2
                    pins = 24 if mode >= 32 else 8
                    per = pins // 8
                    pin216 = 216 / (180 if pins == 24 else 72)
                    top = round(y216 / pin216)
                    for x in range(n):
                        bits = int.from_bytes(data[pos + x * per: pos + (x + 1) * per], 'big')
                        for p in range(pins):
                            if bits >> (pins - 1 - p) & 1:
                                key = (x, top + p)
                                dots[key] = dots.get(key, 0) | 1 << color
                    pos += n * per
                else:
                    raise Failure('%s: unknown escape %r at %d' % (f, chr(cmd), pos))
            else:
                raise Failure('%s: stray byte %d at %d' % (f, c, pos))
        pages.append(dots_page(dots))
    return pages


def read_okidata(row, cwd, files):
    pages = []
    for f in files:
        data = open(os.path.join(cwd, f), 'rb').read()
        start = data.index(b'\x1b*eP:\x03') + 6
        end = data.rindex(b'\x03\x02')
        dots, y, x, pos = {}, -8, 0, start
        while pos < end:
            c = data[pos]
            if c == 3:
                if data[pos + 1] == 3:
                    pos += 1
                elif data[pos + 1] == 0x0e:
                    y, x, pos = y + 8, 0, pos + 2
                    continue
                else:
                    raise Failure('%s: unknown command 3 %d' % (f, data[pos + 1]))
            for p in range(8):
                if data[pos] >> p & 1:
                    dots[(x, y + p)] = 1
            x, pos = x + 1, pos + 1
        pages.append(dots_page(dots))
    return pages


def dots_page(dots):
    if not dots:
        return Page([b'\0'])
    w = max(x for x, _ in dots) + 1
    h = max(y for _, y in dots) + 1
    px = [bytearray(w) for _ in range(h)]
    for (x, y), c in dots.items():
        px[y][x] = c if c < 256 else 255
    return Page([bytes(r) for r in px])


def unpack(data, mode):
    if mode == 0:
        return data
    out = bytearray()
    i = 0
    if mode == 1:
        while i + 1 < len(data):
            out += bytes([data[i + 1]]) * (data[i] + 1)
            i += 2
    elif mode == 2:
        while i < len(data):
            n = data[i]
            if n < 128:
                out += data[i + 1: i + 2 + n]
                i += 2 + n
            elif n > 128:
                out += bytes([data[i + 1]]) * (257 - n)
                i += 2
            else:
                i += 1
    return bytes(out)


def read_pcl_raster(row, cwd, files):
    """PCL raster graphics (modes 0, 1 and 2, one to three planes, a colour
    the planes' bits) and the text printed at cursor positions."""
    pages = []
    for f in files:
        data = open(os.path.join(cwd, f), 'rb').read()
        rows, planes, mode, res = [], [], 0, 300
        texts, cur, saved = [], (0, 0), (0, 0)
        pos = 0
        while pos < len(data):
            c = data[pos]
            if c == 0x1b:
                m = re.compile(rb'\x1b([%&*()][a-z]?)((?:[-+]?[\d.]*[a-z])*[-+]?[\d.]*[A-Z@])|\x1b(E)').match(data, pos)
                if not m:
                    raise Failure('%s: unknown escape at %d' % (f, pos))
                pos = m.end()
                if m.group(3):
                    continue
                group = m.group(1)
                for val, letter in re.findall(rb'([-+]?[\d.]*)([a-zA-Z@])', m.group(2)):
                    cmd = group + letter.lower()
                    if cmd == b'*bw' or cmd == b'*bv':
                        n = int(val)
                        planes.append(unpack(data[pos:pos + n], mode))
                        pos += n
                        if cmd == b'*bw':
                            rows.append(planes)
                            planes = []
                    elif cmd == b'*bm':
                        mode = int(val)
                    elif cmd == b'*tr':
                        res = int(val)
                    elif cmd == b'&fs':
                        if int(val) == 0:
                            saved = cur
                        else:
                            cur = saved
                    elif cmd == b'*px':
                        cur = (cur[0] + int(val) if val[:1] in b'+-' else int(val), cur[1])
                    elif cmd == b'*py':
                        cur = (cur[0], cur[1] + int(val) if val[:1] in b'+-' else int(val))
            elif c == 0x0c:
                pos += 1
            else:
                m = re.compile(rb'[^\x1b\x0c]+').match(data, pos)
                pos = m.end()
                texts.append((cur, m.group(0).decode('latin-1')))
                cur = (cur[0] + 30 * len(m.group(0)), cur[1])
        w = max((len(p) for r in rows for p in r), default=0) * 8
        px = []
        for r in rows:
            line = bytearray(w)
            for p, plane in enumerate(r):
                for i, b in enumerate(plane):
                    if b:
                        for bit in range(8):
                            if b >> (7 - bit) & 1:
                                line[i * 8 + bit] |= 1 << p
            px.append(bytes(line))
        k = res / 300
        boxes = [(x * k, y * k - 40 * k, x * k + 30 * k * len(t), y * k + 10 * k, t) for (x, y), t in texts]
        pages.append(Page(px or [b'\0'], texts=boxes if texts else None))
    return pages


READERS = {
    'gs': read_postscript, 'aifm': read_aifm, 'latex': read_latex, 'gpic': read_gpic,
    'hp2xx': read_hp2xx, 'netpbm': read_pnm_files, 'screen': read_pnm_files, 'dumb': read_dumb,
    'ezdxf': read_dxf, 'mif': read_mif, 'mf': read_metafont, 'escp': read_escp, 'okidata': read_okidata,
    'pcl': read_pcl_raster,
}

# ---------------------------------------------------------------------------
# The terminals: one row each (name, options, reader, and where a row needs
# its own: the device extent for hp2xx, limits other than the defaults of
# check_plot). A row's name is what set terminal takes.

TERMINALS = [
    dict(name='dumb', reader='dumb'),
    dict(name='att', reader='screen'),
    dict(name='cga', reader='screen'),
    dict(name='corona325', reader='screen', env={'CORSCREEN': '0'}),
    dict(name='egabios', reader='screen'),
    dict(name='hercules', reader='screen'),
    dict(name='vgabios', reader='screen'),
    dict(name='aifm', reader='aifm'),
    dict(name='aifm', options='color', reader='aifm'),
    dict(name='dxf', reader='ezdxf'),
    dict(name='eepic', reader='latex'),
    dict(name='emtex', reader='latex'),
    dict(name='emtex', options='courier 12', reader='latex', slack=4),
    dict(name='epson_180dpi', reader='escp'),
    dict(name='epson_60dpi', reader='escp'),
    dict(name='epson_lx800', reader='escp'),
    dict(name='gpic', reader='gpic'),
    dict(name='hp500c', options='150 tiff', reader='pcl'),
    dict(name='hp500c', options='75 rle', reader='pcl'),
    dict(name='hpgl', reader='hp2xx', extent=(10000, 7500)),
    dict(name='hpljii', options='150', reader='pcl'),
    dict(name='hpdj', options='75', reader='pcl'),
    dict(name='hppj', reader='pcl'),
    dict(name='latex', reader='latex'),
    # Courier is wider than the roman the character width is scaled from:
    # the vertical y label reaches 3 points past the picture's left edge.
    dict(name='latex', options='courier 12', reader='latex', slack=4),
    dict(name='mf', reader='mf'),
    dict(name='mif', reader='mif'),
    dict(name='mif', options='colour', reader='mif'),
    dict(name='nec_cp6', reader='escp'),
    dict(name='nec_cp6', options='color', reader='escp'),
    dict(name='nec_cp6', options='draft', reader='escp'),
    dict(name='okidata', reader='okidata'),
    dict(name='pbm', reader='netpbm'),
    dict(name='pbm', options='medium color', reader='netpbm'),
    dict(name='pbm', options='large gray', reader='netpbm'),
    dict(name='pcl5', reader='hp2xx'),
    dict(name='postscript', reader='gs'),
    dict(name='postscript', options='eps', reader='gs'),
    # The portrait picture is the landscape one unturned: scaled to the page.
    dict(name='postscript', options='portrait', setup='set size 0.7,1\n', reader='gs'),
    dict(name='pslatex', reader='latex'),
    dict(name='pstricks', reader='latex'),
    dict(name='starc', reader='escp'),
    dict(name='texdraw', reader='latex'),
    dict(name='tpic', reader='latex'),
]

# ---------------------------------------------------------------------------
# The properties


def frame_of(page):
    """The rectangle the picture is meant to fill: the declared box, else
    the page (pic's declared size, where it is placed is pic's choice)."""
    box = page.bbox or page.page
    area = (box[2] - box[0]) * (box[3] - box[1])
    if hasattr(page, 'frame_size'):
        area = page.frame_size[0] * page.frame_size[1]
        return box, area, page.frame_size
    return box, area, (box[2] - box[0], box[3] - box[1])


def long_lines(lines, length):
    """The groups of neighbouring lines of pixels that hold a run of ink of
    at least length pixels."""
    hits = [i for i, r in enumerate(lines)
            if any(len(run) >= length for run in re.findall(rb'[^\0]+', r))]
    groups = []
    for i in hits:
        if groups and i - groups[-1][1] <= 2:
            groups[-1][1] = i
        else:
            groups.append([i, i])
    return groups


def columns(page):
    return [bytes(c) for c in zip(*page.rows)]


def inside(box, outer, slack):
    return (box[0] >= outer[0] - slack and box[1] >= outer[1] - slack and
            box[2] <= outer[2] + slack and box[3] <= outer[3] + slack)


def components(pixels):
    """8-connected pieces of a set of (x, y): their boxes."""
    left, boxes = set(pixels), []
    while left:
        stack = [left.pop()]
        x0 = x1 = stack[0][0]
        y0 = y1 = stack[0][1]
        while stack:
            x, y = stack.pop()
            x0, x1, y0, y1 = min(x0, x), max(x1, x), min(y0, y), max(y1, y)
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    q = (x + dx, y + dy)
                    if q in left:
                        left.remove(q)
                        stack.append(q)
        boxes.append((x0, y0, x1 + 1, y1 + 1))
    return boxes


def group_pieces(boxes):
    """The pieces whose boxes touch, joined: each group's box and number of
    pieces."""
    groups = [(b, 1) for b in boxes]
    joined = True
    while joined:
        joined = False
        out = []
        for b, n in groups:
            for i, (c, m) in enumerate(out):
                if b[0] <= c[2] and c[0] <= b[2] and b[1] <= c[3] and c[1] <= b[3]:
                    out[i] = ((min(b[0], c[0]), min(b[1], c[1]), max(b[2], c[2]), max(b[3], c[3])), n + m)
                    joined = True
                    break
            else:
                out.append((b, n))
        groups = out
    return groups


def only_in(a, b):
    """The ink pixels of page a where page b has none, with a's colours."""
    got = {}
    for y, (ra, rb) in enumerate(zip(a.rows, b.rows)):
        if ra == rb:
            continue
        for x, (ca, cb) in enumerate(zip(ra, rb)):
            if ca and not cb:
                got[(x, y)] = ca
    return got


def main_colour(pixels):
    counts = {}
    for c in pixels.values():
        counts[c] = counts.get(c, 0) + 1
    return max(counts, key=counts.get) if counts else None


def overprint(a, b):
    ox = min(a[2], b[2]) - max(a[0], b[0])
    oy = min(a[3], b[3]) - max(a[1], b[1])
    return ox > 0.5 * min(a[2] - a[0], b[2] - b[0]) and oy > 0.4 * min(a[3] - a[1], b[3] - b[1])


def letters(text):
    return re.sub(r'[^a-z0-9]', '', text.lower())


def check_page_bounds(what, page, slack=1.5):
    faults = []
    ink = page.ink_box()
    if ink is None:
        return ['%s: nothing drawn' % what]
    if not inside(ink, page.page, slack):
        faults.append('%s: ink at %s lies off the page %s' % (what, fmt(ink), fmt(page.page)))
    if page.bbox and not inside(ink, page.bbox, slack):
        faults.append('%s: ink at %s lies outside the declared bounding box %s'
                      % (what, fmt(ink), fmt(page.bbox)))
    for outer, name in ((page.page, 'the page'), (page.bbox, 'the declared bounding box')):
        out = [t for t in page.texts or [] if outer and not inside(t, outer, 2 * slack)]
        if out:
            faults.append('%s: %d texts lie outside %s %s, such as %r at %s'
                          % (what, len(out), name, fmt(outer), out[0][4], fmt(out[0])))
    return faults


def fmt(box):
    return '(%s)' % ', '.join('%.0f' % v for v in box[:4])


def check_plot(row, pages):
    plot, nomarks, otherkey = pages['plot1'], pages['nomarks'], pages['otherkey']
    faults = check_page_bounds('plot', plot, row.get('slack', 1.5))
    if faults and 'nothing drawn' in faults[0]:
        return faults
    frame, area, (fw, fh) = frame_of(plot)
    hs = long_lines(plot.rows, 0.35 * fw)
    vs = long_lines(columns(plot), 0.35 * fh)
    if len(hs) < 2 or len(vs) < 2:
        return faults + ['plot: no border found (%d long horizontal and %d long vertical lines)' % (len(hs), len(vs))]
    box = (vs[0][0], hs[0][0], vs[-1][1] + 1, hs[-1][1] + 1)
    bw, bh = box[2] - box[0], box[3] - box[1]
    share = bw * bh / area
    if share < row.get('share', 0.3):
        faults.append('plot: the border %s takes %.0f%% of the page' % (fmt(box), 100 * share))
    # Across the plot run only the border and the zero axes (dotted on most
    # terminals): long tics would add lines.
    for lines, kind in ((hs, 'horizontal'), (vs, 'vertical')):
        if len(lines) > 3:
            faults.append('plot: %d long %s lines, at most 3 expected (the border and a zero axis): %s'
                          % (len(lines), kind, ' '.join('%d' % g[0] for g in lines[:12])))
    # The marks: the pixels the points curve adds.
    if (plot.w, plot.h) != (nomarks.w, nomarks.h):
        return faults + ['plot: the pictures with and without marks differ in size']
    marks = only_in(plot, nomarks)
    groups = group_pieces(components(marks))
    limit_w, limit_h = max(0.06 * bw, 4), max(0.09 * bh, 4)
    big = [g for g, _ in groups if g[2] - g[0] > limit_w or g[3] - g[1] > limit_h]
    if big:
        faults.append('plot: %d of %d marks are large against the plot (%.0f x %.0f): %s'
                      % (len(big), len(groups), bw, bh, ' '.join(fmt(p) for p in big[:4])))
    lo, hi = row.get('marks', (0.6 * SAMPLES, 1.3 * SAMPLES))
    if not lo <= len(groups) <= hi:
        faults.append('plot: %d marks for %d points' % (len(groups), SAMPLES))
    # A mark is its outline and perhaps a centre dot; where a curve crosses
    # it the outline may be cut once more. More pieces: a dashed mark.
    pieces = sorted(n for _, n in groups)
    if pieces and pieces[len(pieces) // 2] > 2:
        faults.append('plot: the marks come in pieces (%d for a mark in the middle)' % pieces[len(pieces) // 2])
    # A mark has its curve's colour: that of the curve's key text.
    key_colour = getattr(otherkey, 'text_colours', {}).get('cos(y)')
    if key_colour is None and (otherkey.w, otherkey.h) == (nomarks.w, nomarks.h):
        key_colour = main_colour(only_in(nomarks, otherkey))
    mark_colour = main_colour(marks)
    if key_colour is not None and mark_colour is not None and key_colour != mark_colour:
        faults.append('plot: the marks have colour %d, their key text colour %d' % (mark_colour, key_colour))
    # Texts: none overprints another; the title and label are whole.
    if plot.texts is not None:
        texts = plot.texts
        # Marks set as characters of a symbol font may touch a text.
        words = [t for t in texts if len(re.findall('[a-z0-9]', t[4].lower())) >= 2]
        over = [(a, b) for i, a in enumerate(words) for b in words[i + 1:] if overprint(a, b)]
        if over:
            a, b = over[0]
            faults.append('plot: %d pairs of texts overprint, such as %r %s and %r %s'
                          % (len(over), a[4], fmt(a), b[4], fmt(b)))
        # A reader may cut a text into words: look for the letters of
        # each wanted text in the letters of all.
        every = letters(''.join(t[4] for t in texts))
        for want in (TITLE, LABEL):
            if letters(want) not in every:
                faults.append('plot: no text %r among %s' % (want, [t[4] for t in texts]))
    return faults


def check_splot(row, pages):
    page = pages['splot']
    faults = check_page_bounds('splot', page, row.get('slack', 1.5))
    if faults and 'nothing drawn' in faults[0]:
        return faults
    frame, area, (fw, fh) = frame_of(page)
    ink = page.ink_box()
    if (ink[2] - ink[0]) < 0.5 * fw or (ink[3] - ink[1]) < 0.4 * fh:
        faults.append('splot: the drawing %s covers little of the page %s' % (fmt(ink), fmt(frame)))
    return faults


def check_row(row, cwd):
    """The pictures of a row's runs, read and checked. The same commands
    must give the same file, or at least (where a driver writes a header
    once per terminal selection) the same picture."""
    names = ['plot1', 'nomarks', 'otherkey', 'splot']
    twins = []
    for a, b in (('test1', 'test2'), ('plot1', 'plot2')):
        if open(os.path.join(cwd, a), 'rb').read() != open(os.path.join(cwd, b), 'rb').read():
            twins.append((a, b))
            names += [n for n in (a, b) if n not in names]
    pages = dict(zip(names, READERS[row['reader']](row, cwd, names)))
    faults = ['the same %s twice gives different pictures' % a[:-1]
              for a, b in twins if pages[a].rows != pages[b].rows]
    return faults + check_plot(row, pages) + check_splot(row, pages)


# ---------------------------------------------------------------------------
# Running the rows


def run_quenlow(prog, row, cwd, file, before, picture):
    screen = row['reader'] == 'screen'
    env = {'PATH': '/usr/bin:/bin', 'HOME': cwd, 'LANG': 'C'}
    env.update(row.get('env', {}))
    commands = 'set terminal %s %s\n%s' % (row['name'], row.get('options', ''), row.get('setup', ''))
    if screen:
        env['QUENLOW_SCREEN_DUMP'] = file
    for b in before:
        commands += ("set output 'scratch'\n" if not screen else '') + PICTURES[b]
    commands += ("set output '%s'\n" % file if not screen else '') + PICTURES[picture]
    p = subprocess.run([prog], cwd=cwd, env=env, input=commands.encode(), capture_output=True, timeout=60)
    said = [l for l in (p.stdout + p.stderr).decode('latin-1').splitlines() if not l.startswith('Print using:')]
    if p.returncode or said:
        raise Failure('quenlow said: %s' % '\n'.join(said)[:800])
    if not os.path.exists(os.path.join(cwd, file)):
        raise Failure('no picture written to %s' % file)


def run_row(prog, row, top):
    label = ('%s %s' % (row['name'], row.get('options', ''))).strip()
    cwd = tempfile.mkdtemp(dir=top)
    try:
        for file, before, picture in RUNS:
            run_quenlow(prog, row, cwd, file, before, picture)
        faults = check_row(row, cwd)
    except Failure as e:
        faults = [str(e)]
    except Exception as e:   # a decoder meeting what it does not know
        faults = ['%s: %s' % (type(e).__name__, e)]
    return label, faults


def drawn_plot(tic=4, mark=2):
    """A plot drawn here: border, tics of the given length, a zero axis,
    the points curve's diamonds of the given half size (none for 0)."""
    cv = Canvas(400, 300)
    for a, b in (((40, 30), (380, 30)), ((380, 30), (380, 270)), ((380, 270), (40, 270)), ((40, 270), (40, 30))):
        cv.line(*a, *b)
    cv.line(40, 150, 380, 150)
    for x in range(40, 381, 68):
        cv.line(x, 270, x, 270 - tic)
    for y in range(30, 271, 60):
        cv.line(40, y, 40 + tic, y)
    for i in range(SAMPLES):
        x, y = 45 + 16 * i, 100 + 60 * (i % 3)
        if mark:
            for a, b in (((-mark, 0), (0, -mark)), ((0, -mark), (mark, 0)), ((mark, 0), (0, mark)), ((0, mark), (-mark, 0))):
                cv.line(x + a[0], y + a[1], x + b[0], y + b[1])
    return cv.page()


def self_test():
    """check_plot passes a sane drawn plot and finds long tics and large
    marks: a check that finds nothing would let every row pass."""
    sane = drawn_plot()
    cases = [(sane, None), (drawn_plot(tic=200), 'long horizontal lines'),
             (drawn_plot(mark=30), 'large against the plot')]
    faults = []
    for plot, want in cases:
        got = check_plot({}, {'plot1': plot, 'nomarks': drawn_plot(mark=0), 'otherkey': drawn_plot(mark=0)})
        if (want is None) != (not got) or (want and not any(want in g for g in got)):
            faults.append('the checks on a drawn plot (expecting %s) say %s' % (want or 'nothing', got))
    return faults


def main():
    faults = self_test()
    if faults:
        print('\n'.join(faults))
        return 1
    prog = os.path.realpath(sys.argv[1])
    chosen = sys.argv[2:]
    rows = [r for r in TERMINALS if not chosen or r['name'] in chosen]
    top = tempfile.mkdtemp()
    failed = 0
    try:
        with concurrent.futures.ProcessPoolExecutor(max_workers=os.cpu_count()) as pool:
            for label, faults in pool.map(run_row, [prog] * len(rows), rows, [top] * len(rows)):
                if faults:
                    failed += 1
                    print('--- %s:' % label)
                    for f in faults:
                        print('    ' + f)
    finally:
        if not os.environ.get('KEEP'):
            shutil.rmtree(top)
        else:
            print('kept', top)
    print('%d of %d terminal rows show a faulty picture' % (failed, len(rows)) if failed else
          'all %d terminal rows look right' % len(rows))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())

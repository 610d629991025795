#!/usr/bin/env python3
"""The help file that comes with the program (doc/quenlow.qtx):
- every command word of the dispatcher and every option word of set and
  show has a topic of its own; the words are taken from the program's
  keyword tables in the sources, so a new keyword without help fails here;
- the program finds the file without any set-up, beside it in the build
  tree and in share/quenlow/ after cmake --install, while a quenlow.qtx in
  the current directory and ZAVHELP come first;
- every example in it runs through the program without an error.
    python3 help_file.py <path-to-quenlow>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

PROG = os.path.realpath(sys.argv[1])
ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
HELP_FILE = os.path.join(ROOT, 'doc', 'quenlow.qtx')
failures = []


def fail(message):
    failures.append(message)


# --- the keyword tables ----------------------------------------------------

def source_text():
    texts = []
    for folder, _, files in os.walk(os.path.join(ROOT, 'src')):
        for name in sorted(files):
            if name.endswith('.cpp'):
                with open(os.path.join(folder, name)) as f:
                    texts.append(f.read())
    return '\n'.join(texts)


def braced(text, pattern):
    """The text between the first "{" after pattern and its partner."""
    m = re.search(pattern, text)
    if not m:
        fail('no %r in the sources' % pattern)
        return ''
    start = text.index('{', m.end())
    depth, i, in_string = 0, start, False
    while i < len(text):
        c = text[i]
        if in_string:
            if c == '\\':
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
        i += 1
    return ''


def table_keywords(body):
    """The first string of every entry {"key$word", ...} of a table body."""
    words, depth, i = [], 0, 0
    while i < len(body):
        c = body[i]
        if c == '"':
            end = body.index('"', i + 1)
            i = end
        elif c == '{':
            depth += 1
            m = re.match(r'\{\s*"([^"]+)"', body[i:])
            if depth == 1 and m:
                words.append(m.group(1))
        elif c == '}':
            depth -= 1
        i += 1
    return words


def full(word):
    return word.replace('$', '')


src = source_text()
dispatcher = re.findall(r'token_(?:matches_abbrev|equals)\(t, "([A-Za-z_$]+)"\)',
                        braced(src, r'\brun_command\(\)\s*(?=\{)'))
set_words = table_keywords(braced(src, r'\bset_options\[\]\s*=\s*(?=\{)'))
show_words = table_keywords(braced(src, r'\bshow_items\[\]\s*=\s*(?=\{)'))
show_words += re.findall(r'token_equals\(t, "([a-z_]+)"\)', braced(src, r'\bfind_show_item\(int t\)\s*(?=\{)'))
for name, words, least in (('dispatcher', dispatcher, 20), ('set', set_words, 70), ('show', show_words, 50)):
    if len(words) < least:
        fail('only %d %s keywords found in the sources: %s' % (len(words), name, words))

wanted = [full(w) for w in dispatcher] + ['set ' + full(w) for w in set_words] + \
         ['show ' + full(w) for w in show_words]

with open(HELP_FILE) as f:
    lines = f.read().split('\n')
keys = {line[1:] for line in lines if line.startswith('?')}
for key in wanted:
    if key not in keys:
        fail('no topic "%s" in the help file' % key)


# --- running the program ---------------------------------------------------

def environment(work, **extra):
    env = {'PATH': '/usr/local/bin:/usr/bin:/bin', 'HOME': work, 'LANG': 'C', 'LC_ALL': 'C', 'TZ': 'UTC'}
    for name in ('ASAN_OPTIONS', 'UBSAN_OPTIONS'):
        if name in os.environ:
            env[name] = os.environ[name]
    env.update(extra)
    return env


def run(prog, work, commands, args=(), **extra):
    result = subprocess.run([prog, *args], cwd=work, input=commands, capture_output=True, text=True,
                            env=environment(work, **extra), timeout=60)
    return result.returncode, result.stdout, result.stderr


def first_text_line(key):
    i = lines.index('?' + key)
    while lines[i].startswith('?'):
        i += 1
    return lines[i]


top_line = first_text_line('')
xrange_line = first_text_line('set xrange')

with tempfile.TemporaryDirectory() as scratch:
    empty = os.path.join(scratch, 'empty')
    os.mkdir(empty)

    # Every keyword's topic through the program's own index, from a folder
    # without a help file and without ZAVHELP: the copy beside the program
    # answers. Empty lines end subtopic prompts and page pauses.
    requests = ''.join('help %s\n%s' % (key, '\n' * 12) for key in ['', *wanted])
    status, out, err = run(PROG, empty, requests)
    if status != 0 or 'Sorry, no help' in out or 'quenlow.qtx:' in err:
        fail('looking up every keyword: status %d\n%s%s' % (status, out, err[-2000:]))
    if top_line not in err or 'Help topics available:' not in err:
        fail('"help" does not show the top-level topic:\n' + err[:2000])

    # An abbreviation, and blanks and capitals in the request.
    status, out, err = run(PROG, empty, 'help set xr\nhelp SET   XRANGE\n')
    if err.count(xrange_line) != 2 or out:
        fail('"help set xr" and "help SET   XRANGE":\n' + out + err)

    # ZAVHELP naming a missing file, then a quenlow.qtx of the current
    # folder, which comes before the installed one.
    status, out, err = run(PROG, empty, 'help\n', ZAVHELP='missing.qtx')
    if err != 'missing.qtx: No such file or directory\n':
        fail('ZAVHELP=missing.qtx gives:\n' + err)
    local = os.path.join(scratch, 'local')
    os.mkdir(local)
    with open(os.path.join(local, 'quenlow.qtx'), 'w') as f:
        f.write('?\nThe local file.\n')
    status, out, err = run(PROG, local, 'help\n')
    if err != 'The local file.\n\n':
        fail('a quenlow.qtx in the current folder is not read first:\n' + err)

    # Installed: bin/quenlow finds share/quenlow/quenlow.qtx.
    build = os.path.dirname(PROG)
    prefix = os.path.join(scratch, 'prefix')
    installed = subprocess.run(['cmake', '--install', build, '--prefix', prefix], capture_output=True, text=True)
    program = os.path.join(prefix, 'bin', 'quenlow')
    if installed.returncode != 0 or not os.path.exists(os.path.join(prefix, 'share', 'quenlow', 'quenlow.qtx')):
        fail('cmake --install: ' + installed.stdout + installed.stderr)
    else:
        status, out, err = run(program, empty, 'help set xrange\n')
        if xrange_line not in err or out:
            fail('the installed program does not find its help file:\n' + out + err)

    # Every example: the lines after "Example:" or "Examples:" up to the
    # next empty line, run as a command file in a folder holding the data
    # files the examples name, with the dumb terminal chosen.
    blocks, block, topic = [], None, None
    for line in lines:
        if line.startswith('?'):
            topic, block = line[1:], None
        elif block is None:
            if line.strip() in ('Example:', 'Examples:'):
                block = []
                blocks.append((topic, block))
        elif line.strip():
            block.append(line.strip())
        else:
            block = None
    if len(blocks) < 100:
        fail("only %d examples found" % len(blocks))
    for topic, block in blocks:
        if not block:
            fail('an empty example in "%s"' % topic)
            continue
        work = os.path.join(scratch, 'example')
        shutil.rmtree(work, ignore_errors=True)
        os.mkdir(work)
        with open(os.path.join(work, 'data.dat'), 'w') as f:
            f.write('# x  y  error\n')
            for i in range(1, 21):
                x = i * 0.5
                f.write('%g %g 0.2\n' % (x, 2 * x + 1 + (0.1 if i % 2 else -0.1)))
        with open(os.path.join(work, 'start.par'), 'w') as f:
            f.write('# starting values\na = 1.5\nb = 1   # FIXED\n')
        with open(os.path.join(work, 'surface.dat'), 'w') as f:
            for i in range(5):
                for j in range(5):
                    f.write('%d %d %d\n' % (i, j, i * j))
                f.write('\n')
        with open(os.path.join(work, 'matrix.bin'), 'wb') as f:
            rows = [[10, 0.5, 0.6, 0.7], [20, 0.8, 0.9, 1.0], [30, 1.1, 1.2, 1.3]]
            f.write(struct.pack('<4f', 3, 1, 2, 3))
            for row in rows:
                f.write(struct.pack('<4f', *row))
        with open(os.path.join(work, 'example.qln'), 'w') as f:
            f.write('\n'.join(block) + '\n')
        status, out, err = run(PROG, work, '', args=['example.qln'], ZAVTERM='dumb', ZAVHELP=HELP_FILE)
        if status != 0 or 'Sorry, no help' in out:
            fail('the example of "%s" fails:\n%s\n--- says:\n%s' % (topic, '\n'.join(block), err[-1500:]))

for message in failures:
    print('--- ' + message)
print('%s: %d keywords, %d examples' % ('failed' if failures else 'passed', len(wanted), len(blocks)))
sys.exit(1 if failures else 0)

# Runs quenlow with one command file on a pseudo-terminal and plays the
# terminal: answers the device attributes request (ESC [ c) with the given
# answer, or never; presses a key after each picture shown (or, with no
# picture expected, every 0.3 s after the request); reads everything the
# program writes to the terminal, and ends it after 30 s.
#   python3 drive.py QUENLOW FILE.qln ANSWER|none image|noimage OUT.six
# Prints one line: "asked"/"not-asked", "image"/"no-image", the seconds from
# the request to the notice on standard error ("notice-after S", or
# "no-notice"), and the exit status. The first sixel stream written is
# saved in OUT.six.
import os, pty, select, sys, time

NOTICE = b'cannot show the screen picture'

def run(binary, script, answer, image_expected):
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(binary, [binary, script])
    out = b''
    asked_at = notice_after = None
    keys_sent = 0
    last_key = 0.0
    start = time.time()
    while True:
        if time.time() - start > 30:
            os.kill(pid, 9)
            break
        r, _, _ = select.select([fd], [], [], 0.01)
        if r:
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b''
            if not data:
                break
            out += data
        if asked_at is None and b'\033[c' in out:
            asked_at = time.time()
            if answer:
                os.write(fd, answer)
        if asked_at is not None and notice_after is None and NOTICE in out:
            notice_after = time.time() - asked_at
        if asked_at is not None:
            if image_expected:
                press = out.count(b'\033\\') > keys_sent
            else:
                press = time.time() - max(asked_at, last_key) > 0.3
            if press:
                os.write(fd, b'x')
                keys_sent += 1
                last_key = time.time()
    _, status = os.waitpid(pid, 0)
    return out, asked_at, notice_after, os.waitstatus_to_exitcode(status)

binary, script, answer, expect, sixel_file = sys.argv[1:6]
answer = None if answer == 'none' else answer.encode().decode('unicode_escape').encode('latin-1')
out, asked, notice, code = run(binary, script, answer, expect == 'image')
begin = out.find(b'\033P')
end = out.find(b'\033\\', begin)
if begin >= 0 and end > begin:
    with open(sixel_file, 'wb') as f:
        f.write(out[begin:end + 2])
print('asked' if asked else 'not-asked', 'image' if begin >= 0 else 'no-image',
      'no-notice' if notice is None else 'notice-after %.2f' % notice, 'exit', code)

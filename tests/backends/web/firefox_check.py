#!/usr/bin/python3
"""The lesson's web page in Firefox ESR under Xvfb, its keys and clicks xdotool's.

The test does what a person does: types keys and clicks with the mouse on
the X server (xdotool), and reads the picture back from a screenshot of the
screen; it waits for what each brings (the lesson waiting for a key again,
full screen, the on-screen keys) through Firefox's own remote protocol
(firefox_bidi). Firefox runs in kiosk mode on a 1280x1120 screen,
where the page shows the picture at exactly twice its size while the
on-screen keys are hidden; each page pixel is then a 2x2 block of the
screenshot, compared with projectile-replay's page for the same keys: the
title, the menu and a hit at 200. Then in full screen (the page's own button):
a tap on the picture and the on-screen "В меню" each end a screen, and full
screen stays on (the button shows it), where Esc would have left it.

usage: firefox_check.py PAGE.html PROJECTILE_REPLAY [SCREENSHOT_DIR]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import waiting  # noqa: E402
from firefox_bidi import Firefox  # noqa: E402

SCREEN_W, SCREEN_H = 1280, 1120  # room under the picture at twice its size for the controls
CONTROLS = 0x111111   # the controls bar's background
BUTTON = 0x333333     # a button's
PRESSED = 0xAA5500    # a pressed button's (full screen on, keys shown)
KEY = 0x2A2A55        # an on-screen key's


class Screen:
    def __init__(self, work):
        self.work = work
        self.log = open(os.path.join(work, 'xvfb.log'), 'w')
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0',
                                      '%dx%dx24' % (SCREEN_W, SCREEN_H), '-nolisten', 'tcp'],
                                     pass_fds=[write], stdout=self.log, stderr=self.log)
        os.close(write)
        number = b''
        deadline = time.monotonic() + 30
        while not number.endswith(b'\n') and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        self.display = ':' + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)

    def tool(self, *args):
        return subprocess.run(list(args), env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=30).stdout

    def shot(self):
        """The screen as RGB bytes, 3 a pixel."""
        data = self.tool('import', '-window', 'root', '-depth', '8', 'rgb:-')
        return data if len(data) == SCREEN_W * SCREEN_H * 3 else None

    def close(self):
        self.xvfb.terminate()
        self.xvfb.wait()


def pixel(shot, x, y):
    i = 3 * (y * SCREEN_W + x)
    return (shot[i] << 16) | (shot[i + 1] << 8) | shot[i + 2]


def replay_rgb(replay, keys, work):
    png = os.path.join(work, 'expected.png')
    subprocess.run([replay, '--keys', keys, '--png', png], check=True, stdout=subprocess.DEVNULL)
    return subprocess.run(['convert', png, '-depth', '8', 'rgb:-'], check=True, stdout=subprocess.PIPE).stdout


def controls_top(shot):
    """The first row of the controls bar: its background at the right edge, below the black stage."""
    for y in range(SCREEN_H // 2, SCREEN_H):
        if pixel(shot, SCREEN_W - 1, y) == CONTROLS:
            return y
    return None


def in_badge(index):
    """Whether page pixel `index` lies where the teacher's state badge may stand over the
    picture (its top right corner): Firefox here has no sound device, so the badge says
    "Звук: нажмите любую клавишу" or "нет звука" all along. The badge is no part of the page."""
    x, y = index % 640, index // 640
    return x >= 340 and y < 44


def picture_at_twice(shot, top):
    """The page read from the picture at twice its size, from (0, top): 640x480 RGB."""
    out = bytearray()
    for y in range(480):
        row = shot[3 * (top + 2 * y) * SCREEN_W:3 * (top + 2 * y + 1) * SCREEN_W]
        for x in range(640):
            out += row[6 * x:6 * x + 3]
    return bytes(out)


class Lesson:
    def __init__(self, screen, browser, replay, work, shots):
        self.screen, self.browser, self.replay, self.work, self.shots, self.failures = \
            screen, browser, replay, work, shots, 0

    def js(self, script):
        return self.browser.js(script)

    def check(self, ok, message):
        print(('ok   ' if ok else 'FAIL ') + message)
        if not ok:
            self.failures += 1

    def shows(self, keys, name, timeout=60):
        """Until the screen's picture, read at twice the page's size, is projectile-replay's page."""
        expected = replay_rgb(self.replay, keys, self.work)
        last = {'differing': None, 'top': None}

        def same():
            shot = self.screen.shot()
            stage = controls_top(shot) if shot else None
            # The picture stands in the stage above the bar; in full screen the
            # bar lies over it (and hides itself) and the picture has the screen's height.
            tops = ([(stage - 960) // 2] if stage is not None and stage >= 960 else []) + \
                ([(SCREEN_H - 960) // 2] if shot else [])
            for top in tops:
                seen = picture_at_twice(shot, top)
                last['differing'], last['top'] = sum(1 for i in range(0, len(seen), 3)
                                                     if seen[i:i + 3] != expected[i:i + 3] and not in_badge(i // 3)), top
                if last['differing'] == 0:
                    return True
            return False
        try:
            waiting.wait_until(same, name, timeout)
        except AssertionError:
            pass
        differing, top = last['differing'], last['top']
        self.check(differing == 0, '%s: the picture at twice its size is projectile-replay\'s page for "%s"%s'
                   % (name, keys, '' if differing == 0 else ' (%s pixels differ; top %s)' % (differing, top)))
        self.save(name)

    def save(self, name):
        if not self.shots:
            return
        self.screen.tool('import', '-window', 'root', os.path.join(self.shots, 'firefox-' + name + '.png'))

    def keys(self, *names):
        """Each key typed on the X server once the lesson waits for one, as a person types."""
        for name in names:
            before = waiting.settled_count(self.js)
            self.screen.tool('xdotool', 'key', name)
            waiting.wait_settled(self.js, before, 'the lesson after the key ' + name)

    def click(self, x, y, then=None, what=''):
        """A click on the X server; with `then`, until then() holds."""
        self.screen.tool('xdotool', 'mousemove', str(x), str(y), 'click', '1')
        if then:
            waiting.wait_until(then, what, 20)

    def click_settles(self, x, y, what):
        """A click that ends a screen: until the lesson waits for a key again."""
        before = waiting.settled_count(self.js)
        self.click(x, y)
        waiting.wait_settled(self.js, before, what)

    def keys_shown(self):
        return self.js("var k = document.getElementById('keys'); return !k.hidden && k.offsetParent !== null && "
                       "k.querySelectorAll('.key').length > 0")

    def find(self, colour, x_from=0, x_to=SCREEN_W, y_from=0, y_to=SCREEN_H, step=4):
        shot = self.screen.shot()
        for y in range(y_from, y_to, step):
            for x in range(x_from, x_to, step):
                if pixel(shot, x, y) == colour:
                    return x, y
        return None

    def full_screen(self, at, on=True):
        """Whether the page is in full screen (or, with on=False, out of it), as the
        browser says and the full-screen button shows, within a few seconds. In full
        screen the controls go a few seconds after the mouse last moved: it moves first."""
        def shown():
            self.screen.tool('xdotool', 'mousemove_relative', '--', '1', '0')
            shot = self.screen.shot()
            return (self.js('return !!document.fullscreenElement') == on and shot is not None
                    and (pixel(shot, at[0], at[1]) == PRESSED) == on)
        try:
            return waiting.wait_until(shown, 'full screen ' + ('on' if on else 'off'), 20)
        except AssertionError:
            return False


def place_window(screen):
    """Firefox's window over the whole screen, with the keyboard: there is no window manager to do it."""
    found = waiting.wait_until(lambda: screen.tool('xdotool', 'search', '--onlyvisible', '--class', 'firefox').split(),
                               'Firefox\'s window', 90)
    window = found[-1].decode()
    screen.tool('xdotool', 'windowmove', '--sync', window, '0', '0')
    screen.tool('xdotool', 'windowsize', '--sync', window, str(SCREEN_W), str(SCREEN_H))
    screen.tool('xdotool', 'windowfocus', '--sync', window)


def run(lesson, page):
    screen = lesson.screen
    lesson.shows('', 'title', timeout=120)
    lesson.keys('space')
    lesson.shows('space', 'menu')
    lesson.keys('Down', 'Return', '2', '0', '0', 'Return')
    hit = 'space down enter 2 0 0 enter'
    lesson.shows(hit, 'hit at 200')

    # Full screen by the page's button, the first of the controls.
    shot = screen.shot()
    bar = controls_top(shot)
    button = None
    for y in range(bar, SCREEN_H, 2):
        if pixel(shot, 20, y) == BUTTON:
            button = (20, y + 4)
            break
    lesson.check(button is not None, 'the full-screen button stands at the left of the controls')
    lesson.click(*button)
    lesson.check(lesson.full_screen(button), 'the page\'s button puts it in full screen')
    # A tap on the picture ends the screen (as Esc, which here would leave full screen).
    lesson.click_settles(640, 400, 'the tap on the picture to end the screen')
    lesson.check(lesson.full_screen(button), 'a tap on the picture ends the screen and full screen stays')
    # The keys came up with the tap; "Кнопки" (pressed while they show) hides them again.
    waiting.wait_until(lesson.keys_shown, 'the on-screen keys after the first click', 20)
    shot = screen.shot()
    bar = controls_top(shot)
    toggle = lesson.find(PRESSED, x_from=200, y_from=bar, step=2)
    lesson.check(toggle is not None, 'the first use of the mouse brought up the on-screen keys ("Кнопки" pressed)')
    lesson.click(*toggle, then=lambda: not lesson.keys_shown(), what='the on-screen keys to go')
    lesson.shows(hit + ' esc', 'menu in full screen')
    lesson.keys('Down', 'Return', '2', '0', '0', 'Return')
    lesson.shows(hit + ' esc down enter 2 0 0 enter', 'hit in full screen')
    lesson.click(*toggle, then=lesson.keys_shown, what='the on-screen keys again')
    lesson.save('keys-in-full-screen')
    key = lesson.find(KEY, step=3)
    lesson.check(key is not None, 'at the screen\'s end the on-screen key "В меню" stands')
    lesson.click_settles(key[0] + 10, key[1] + 10, '"В меню" to end the screen')
    lesson.check(lesson.full_screen(button), '"В меню" ends the screen and full screen stays')
    lesson.click(*toggle, then=lambda: not lesson.keys_shown(), what='the on-screen keys to go')
    lesson.shows(hit + ' esc down enter 2 0 0 enter esc', 'menu after "В меню" in full screen')
    lesson.check(lesson.full_screen(button), 'full screen is still on')
    # Esc, as the page's help says, is Firefox's own key in full screen.
    screen.tool('xdotool', 'key', 'Escape')
    lesson.check(lesson.full_screen(button, on=False), 'Esc leaves full screen in Firefox, as the page says')


def main():
    page, replay = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix='pl-firefox-')
    screen = Screen(work)
    browser = None
    try:
        # Observed through Firefox's own remote protocol; the keys and clicks are the X server's.
        prefs = (('full-screen-api.warning.timeout', '0'),
                 ('full-screen-api.transition-duration.enter', '"0 0"'),
                 ('full-screen-api.transition-duration.leave', '"0 0"'))
        for attempt in range(3):
            try:
                browser = Firefox(headless=False, arguments=['--kiosk'], env=screen.env, prefs=prefs)
                place_window(screen)
                browser.get('file://' + os.path.abspath(page))
                break
            except AssertionError as error:  # an X server starved of the processor may refuse Firefox
                print('Firefox did not start (%s)%s' % (error, ', again' if attempt < 2 else ''))
                if browser:
                    browser.close()
                browser = None
        if not browser:
            print('FAIL no Firefox window appeared')
            return 1
        lesson = Lesson(screen, browser, replay, work, shots)
        try:
            run(lesson, page)
        except (AssertionError, TypeError, subprocess.TimeoutExpired) as error:
            lesson.check(False, 'the run stopped: %r' % error)
        if lesson.failures:
            print('%d check(s) failed' % lesson.failures)
            return 1
        print('Firefox shows the lesson\'s pages, and its on-screen keys keep full screen')
        return 0
    finally:
        if browser:
            browser.close()
        screen.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())

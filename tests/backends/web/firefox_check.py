#!/usr/bin/python3
"""The lesson's web page in Firefox ESR under Xvfb, driven by xdotool alone.

Debian has no driver for Firefox, so the test does what a person does: types
keys and clicks with the mouse (xdotool), and reads the picture back from a
screenshot of the screen. Firefox runs in kiosk mode on a 1280x1120 screen,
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
    def __init__(self, screen, replay, work, shots):
        self.screen, self.replay, self.work, self.shots, self.failures = screen, replay, work, shots, 0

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
        for name in names:
            self.screen.tool('xdotool', 'key', name)
            time.sleep(0.5)

    def click(self, x, y):
        self.screen.tool('xdotool', 'mousemove', str(x), str(y), 'click', '1')
        time.sleep(0.5)

    def find(self, colour, x_from=0, x_to=SCREEN_W, y_from=0, y_to=SCREEN_H, step=4):
        shot = self.screen.shot()
        for y in range(y_from, y_to, step):
            for x in range(x_from, x_to, step):
                if pixel(shot, x, y) == colour:
                    return x, y
        return None

    def full_screen(self, at):
        """Whether the full-screen button shows full screen on. In full screen the
        controls go a few seconds after the mouse last moved: it moves first."""
        self.screen.tool('xdotool', 'mousemove_relative', '--', '1', '0')
        time.sleep(0.5)
        shot = self.screen.shot()
        return shot is not None and pixel(shot, at[0], at[1]) == PRESSED


def place_window(screen, browser):
    """Firefox's window over the whole screen, with the keyboard: there is no window manager to do it.
    None when Firefox ended first (an X server starved of the processor may refuse it)."""
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline and browser.poll() is None:
        found = screen.tool('xdotool', 'search', '--onlyvisible', '--class', 'firefox').split()
        if found:
            window = found[-1].decode()
            screen.tool('xdotool', 'windowmove', '--sync', window, '0', '0')
            screen.tool('xdotool', 'windowsize', '--sync', window, str(SCREEN_W), str(SCREEN_H))
            screen.tool('xdotool', 'windowfocus', '--sync', window)
            return window
        time.sleep(0.5)
    return None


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
    try:
        waiting.wait_until(lambda: lesson.full_screen(button), 'full screen', 20)
    except AssertionError:
        pass
    lesson.check(lesson.full_screen(button), 'the page\'s button puts it in full screen')
    # A tap on the picture ends the screen (as Esc, which here would leave full screen).
    lesson.click(640, 400)
    time.sleep(1.0)
    lesson.check(lesson.full_screen(button), 'a tap on the picture ends the screen and full screen stays')
    # The keys came up with the tap; "Кнопки" (pressed while they show) hides them again.
    shot = screen.shot()
    bar = controls_top(shot)
    toggle = lesson.find(PRESSED, x_from=200, y_from=bar, step=2)
    lesson.check(toggle is not None, 'the first use of the mouse brought up the on-screen keys ("Кнопки" pressed)')
    lesson.click(*toggle)
    lesson.shows(hit + ' esc', 'menu in full screen')
    lesson.keys('Down', 'Return', '2', '0', '0', 'Return')
    lesson.shows(hit + ' esc down enter 2 0 0 enter', 'hit in full screen')
    lesson.click(*toggle)  # the keys again
    time.sleep(1.0)
    lesson.save('keys-in-full-screen')
    key = lesson.find(KEY, step=3)
    lesson.check(key is not None, 'at the screen\'s end the on-screen key "В меню" stands')
    lesson.click(key[0] + 10, key[1] + 10)
    time.sleep(1.0)
    lesson.check(lesson.full_screen(button), '"В меню" ends the screen and full screen stays')
    lesson.click(*toggle)
    lesson.shows(hit + ' esc down enter 2 0 0 enter esc', 'menu after "В меню" in full screen')
    lesson.check(lesson.full_screen(button), 'full screen is still on')
    # Esc, as the page's help says, is Firefox's own key in full screen.
    lesson.keys('Escape')
    time.sleep(1.0)
    lesson.check(not lesson.full_screen(button), 'Esc leaves full screen in Firefox, as the page says')


def main():
    page, replay = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix='pl-firefox-')
    screen = Screen(work)
    browser = None
    try:
        profile = os.path.join(work, 'profile')
        os.makedirs(profile)
        with open(os.path.join(profile, 'user.js'), 'w') as prefs:
            for name, value in (('browser.shell.checkDefaultBrowser', 'false'),
                                ('browser.startup.homepage_override.mstone', '"ignore"'),
                                ('datareporting.policy.dataSubmissionEnabled', 'false'),
                                ('toolkit.telemetry.reportingpolicy.firstRun', 'false'),
                                ('browser.aboutwelcome.enabled', 'false'),
                                ('full-screen-api.warning.timeout', '0'),
                                ('full-screen-api.transition-duration.enter', '"0 0"'),
                                ('full-screen-api.transition-duration.leave', '"0 0"'),
                                ('media.autoplay.default', '0')):
                prefs.write('user_pref("%s", %s);\n' % (name, value))
        log = open(os.path.join(work, 'firefox.log'), 'w')
        window = None
        for _ in range(3):
            browser = subprocess.Popen(['firefox-esr', '--no-remote', '--profile', profile, '--kiosk',
                                        'file://' + os.path.abspath(page)],
                                       env=dict(screen.env, MOZ_CRASHREPORTER_DISABLE='1'), stdout=log, stderr=log)
            window = place_window(screen, browser)
            if window:
                break
            if browser.poll() is None:
                break
            time.sleep(1)
        if not window:
            print('FAIL no Firefox window appeared')
            return 1
        lesson = Lesson(screen, replay, work, shots)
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
            browser.terminate()
            try:
                browser.wait(timeout=10)
            except subprocess.TimeoutExpired:
                browser.kill()
        screen.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())

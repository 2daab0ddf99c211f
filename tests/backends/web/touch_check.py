#!/usr/bin/python3
"""The lesson's web page worked by touch alone, in headless Chromium.

Touch input only (the DevTools protocol's touch events, on a page that sees a
touch screen): title -> menu -> the short statement -> 2, 0, 0 and Enter on the
pad -> the hit, each page pixel-identical to projectile-replay's for the same
taps; every other item of the menu by a tap on its line; a screen's end by
"В меню" and by a tap on the picture. Then the layouts at 1024x768, 1920x1080
and an upright 390x844 phone (and a desktop whose mouse brings the keys up at
its first click): the picture and the keys do not overlap, every
key is at least 48 CSS px and stands where the program's one layout of the keys
says, and the picture is as large as the layout allows.
Screenshots of each go to the folder given as the third argument, if any.

usage: touch_check.py PAGE.html PROJECTILE_REPLAY [SCREENSHOT_DIR]
"""

import base64
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_check import read_indexed_png, WIDTH, HEIGHT  # noqa: E402
import waiting  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

KEY = {'next': 0, 'up': 1, 'down': 2, 'choose': 3, 'menu': 4, '.': 15, 'enter': 16}
KEY.update({str(d): 5 + d for d in range(10)})
# A point on each menu item's line, in page pixels (the marker's column to the frame).
ITEM = {1: (300, 70), 2: (300, 120), 3: (300, 165), 4: (300, 215), 5: (300, 260)}


class TouchLesson:
    def __init__(self, page, replay, work, width, height, mobile=False, scale=1, touch=True):
        self.replay, self.work, self.taps, self.failures = replay, work, [], 0
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for argument in ['--headless=new', '--disable-gpu', '--window-size=%d,%d' % (max(width, 500), height + 200),
                         '--no-first-run', '--mute-audio', '--hide-scrollbars']:
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        self.driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
        self.driver.set_script_timeout(30)
        self.cdp('Emulation.setDeviceMetricsOverride',
                 {'width': width, 'height': height, 'deviceScaleFactor': scale, 'mobile': mobile})
        if touch:
            self.cdp('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        self.driver.get('file://' + os.path.abspath(page))

    def cdp(self, command, arguments):
        return self.driver.execute_cdp_cmd(command, arguments)

    def js(self, script):
        return self.driver.execute_script(script)

    def wait_until(self, condition, what, timeout=120):
        return waiting.wait_until(condition, what, timeout)

    def settled(self):
        return waiting.settled_count(self.js)

    def wait_settled(self, after):
        waiting.wait_settled(self.js, after, 'the lesson to wait after ' + ' '.join(self.taps), 120)

    def touch(self, x, y):
        """A finger down and up at (x, y) CSS px."""
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [{'x': x, 'y': y}]})
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})

    def tap_page(self, x, y, settle=True):
        r = self.js("var r = lessonPage.test.canvas().getBoundingClientRect(); return [r.left, r.top, r.width, r.height]")
        before = self.settled()
        self.touch(r[0] + (x + 0.5) * r[2] / WIDTH, r[1] + (y + 0.5) * r[3] / HEIGHT)
        self.taps.append('tap:%d,%d' % (x, y))
        if settle:
            self.wait_settled(before)

    def tap_key(self, name, settle=True):
        r = self.js("var b = document.querySelector('#keys .key[data-key=\"%d\"]');"
                    "if (!b || b.offsetParent === null) return null;"
                    "var r = b.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]" % KEY[name])
        if r is None:
            raise AssertionError('no on-screen key %s after %s' % (name, ' '.join(self.taps)))
        before = self.settled()
        self.touch(r[0] + r[2] / 2, r[1] + r[3] / 2)
        self.taps.append('tap:' + name)
        if settle:
            self.wait_settled(before)

    def check(self, ok, message):
        print(('ok   ' if ok else 'FAIL ') + message)
        if not ok:
            self.failures += 1

    def compare(self, name):
        path = os.path.join(self.work, name + '.png')
        subprocess.run([self.replay, '--keys', ' '.join(self.taps), '--png', path], check=True,
                       stdout=subprocess.DEVNULL)
        expected = read_indexed_png(path)
        for where, seen in (('', 'false'), (' (as seen)', 'true')):
            shown = base64.b64decode(self.js('return lessonPage.test.colours(%s)' % seen))
            differing = [i for i in range(WIDTH * HEIGHT) if shown[i] != expected[i]]
            if differing:
                first = differing[0]
                self.check(False, '%s%s: %d pixels differ from projectile-replay, the first at (%d, %d)'
                           % (name, where, len(differing), first % WIDTH, first // WIDTH))
            else:
                self.check(True, '%s%s: pixel for pixel projectile-replay\'s page for %s'
                           % (name, where, ' '.join(self.taps[-3:])))

    def layout(self):
        return self.js("""
            function box(e) { var r = e.getBoundingClientRect(); return {l: r.left, t: r.top, r: r.right, b: r.bottom}; }
            var keys = [];
            document.querySelectorAll('#keys .key').forEach(function (k) {
              if (k.offsetParent !== null) { var b = box(k); b.label = k.textContent; keys.push(b); } });
            return {picture: box(lessonPage.test.canvas()), stage: box(document.getElementById('stage')), keys: keys,
                    viewport: [window.innerWidth, window.innerHeight]};""")

    def close(self):
        self.driver.quit()


def overlaps(a, b):
    return a['l'] < b['r'] - 0.5 and b['l'] < a['r'] - 0.5 and a['t'] < b['b'] - 0.5 and b['t'] < a['b'] - 0.5


def check_layout(lesson, what, shots, mode):
    """No key over the picture or another key, each >= 48 CSS px; the picture as large as the mode allows."""
    lay = lesson.layout()
    pic, stage, keys = lay['picture'], lay['stage'], lay['keys']
    lesson.check(len(keys) > 0, '%s: %d on-screen keys stand (%s)' % (what, len(keys), ' '.join(k['label'] for k in keys)))
    small = [k['label'] for k in keys if k['r'] - k['l'] < 48 or k['b'] - k['t'] < 48]
    lesson.check(not small, '%s: every key at least 48 CSS px across and high (the smallest %.0f x %.0f)'
                 % (what, min(k['r'] - k['l'] for k in keys), min(k['b'] - k['t'] for k in keys)))
    clash = [k['label'] for k in keys if overlaps(k, pic)]
    clash += [a['label'] + '/' + b['label'] for i, a in enumerate(keys) for b in keys[i + 1:] if overlaps(a, b)]
    inside = all(k['l'] >= stage['l'] - 0.5 and k['r'] <= stage['r'] + 0.5 and k['t'] >= stage['t'] - 0.5 and
                 k['b'] <= stage['b'] + 0.5 for k in keys)
    lesson.check(not clash and inside, '%s: the keys stand outside the picture and apart, within the page%s'
                 % (what, ' (overlaps: %s)' % clash if clash else ''))
    # Each key stands where the program's one layout (the window's too) puts it.
    stage_box = lesson.js("var r = document.getElementById('stage').getBoundingClientRect(); return [r.left, r.top]")
    boxes = lesson.js("return lessonPage.test.keyLayout()")
    apart = [k['label'] for k, b in zip(keys, boxes)
             if max(abs(k['l'] - stage_box[0] - b['left']), abs(k['t'] - stage_box[1] - b['top']),
                    abs(k['r'] - k['l'] - b['width']), abs(k['b'] - k['t'] - b['height'])) > 0.5]
    lesson.check(len(boxes) == len(keys) and not apart, '%s: the keys stand where the program\'s layout says%s'
                 % (what, ' (not: %s)' % apart if apart else ''))
    w, h = pic['r'] - pic['l'], pic['b'] - pic['t']
    sw, sh = stage['r'] - stage['l'], stage['b'] - stage['t']
    keys_top = min(k['t'] for k in keys)
    keys_left = min(k['l'] for k in keys)
    if mode == 'side':
        ok = abs(h - sh) < 1 and keys_left >= pic['r'] - 0.5
        told = 'the picture takes the full height (%.0f of %.0f), the keys beside it' % (h, sh)
    elif mode == 'below':
        # As large as the room above the band that holds the pad: the band is
        # no taller than one row of keys more than the keys need.
        band = sh - h
        ok = pic['t'] - stage['t'] < 1 and keys_top >= pic['b'] - 0.5 and (abs(w - sw) < 1 or band <= 2 * 56 + 3 * 8)
        told = 'the picture at the top, %.0f x %.0f, the keys in a %.0f px band below' % (w, h, band)
    else:  # an upright phone
        ok = abs(w - sw) < 1 and pic['t'] - stage['t'] < 1 and keys_top >= pic['b'] - 0.5
        told = 'the picture takes the full width (%.0f of %.0f) at the top, the keys below' % (w, sw)
    lesson.check(abs(w / h - 4 / 3) < 0.01 and ok, '%s: %s' % (what, told))
    if shots:
        path = os.path.join(shots, what.replace(' ', '-').replace(',', '') + '.png')
        lesson.driver.save_screenshot(path)
        print('screenshot: ' + path)


def flow(lesson, shots):
    """Title to hit, every item, both ways of ending a screen; by touch alone (1024x768)."""
    lesson.wait_settled(0)
    lesson.compare('title')
    lesson.check(lesson.js("return !document.getElementById('keys').hidden"),
                 'a touch screen shows the on-screen keys from the start')
    check_layout(lesson, '1024x768 title', shots, 'below')
    # No scrolling, selection or long-press menu on the picture or the keys; the
    # picture may be pinched larger (a student who needs it larger), the keys not.
    guarded = lesson.js("""
        var out = [];
        [lessonPage.test.canvas(), document.querySelector('#keys .key')].forEach(function (e) {
          var style = getComputedStyle(e);
          var menu = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
          e.dispatchEvent(menu);
          out.push([style.touchAction, style.userSelect || style.webkitUserSelect, menu.defaultPrevented]);
        });
        return out;""")
    lesson.check(guarded[0] == ['pinch-zoom', 'none', True] and guarded[1] == ['none', 'none', True],
                 'the picture takes only a pinch, the keys nothing; no scrolling, selection or long-press menu (%s)'
                 % guarded)
    lesson.tap_page(320, 240)
    lesson.compare('menu')
    check_layout(lesson, '1024x768 menu', shots, 'below')
    lesson.tap_page(*ITEM[2])
    lesson.compare('entry')
    check_layout(lesson, '1024x768 speed pad', shots, 'below')
    enter_before = lesson.js("return document.querySelector('#keys .key[data-key=\"16\"]').disabled")
    for digit in '200':
        lesson.tap_key(digit)
    enter_after = lesson.js("return document.querySelector('#keys .key[data-key=\"16\"]').disabled")
    lesson.check(enter_before and not enter_after, 'the pad\'s Enter works only once three characters stand')
    started = time.monotonic()
    lesson.tap_key('enter')
    lesson.compare('hit_at_200')
    print('measured: from the pad\'s Enter to the hit\'s prompt %.1f s' % (time.monotonic() - started))
    check_layout(lesson, '1024x768 hit', shots, 'below')
    print('measured: %d taps from the title to the outcome of a try' % len(lesson.taps))
    lesson.tap_key('menu')
    lesson.compare('menu_after_hit')
    # Every other item by a tap on its line, each screen ended one way or the other.
    for item, name, end in ((3, 'math_model', 'picture'), (4, 'demonstration', 'menu'),
                            (1, 'full_statement', 'picture')):
        lesson.tap_page(*ITEM[item])
        lesson.compare(name)
        if end == 'menu':
            lesson.tap_key('menu')
        else:
            lesson.tap_page(320, 400)
        lesson.compare(name + '_then_menu')
    lesson.tap_key('down')
    lesson.tap_key('up')
    lesson.compare('menu_by_keys')
    lesson.tap_page(*ITEM[5], settle=False)
    lesson.wait_until(lambda: lesson.js('return lessonPage.test.ended()'), 'the lesson to end on "ВЫХОД"', timeout=30)
    lesson.compare('after_exit')
    # The lesson has ended: its keys go, and a tap on the picture gives it no key.
    lesson.check(lesson.js("return document.getElementById('keys').hidden && !document.querySelector('#keys .key')"),
                 'after "ВЫХОД" no on-screen key stands')
    keys_before = lesson.js('return lessonPage.test.keyLog.length')
    lesson.tap_page(*ITEM[1], settle=False)
    lesson.check(lesson.js('return lessonPage.test.keyLog.length') == keys_before,
                 'after "ВЫХОД" a tap on the picture reaches no program')


def main():
    page, replay = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        lesson = TouchLesson(page, replay, work, 1024, 768)
        try:
            flow(lesson, shots)
        finally:
            failures += lesson.failures
            lesson.close()
        # A desktop with a mouse: no keys until the mouse is first used on the picture.
        lesson = TouchLesson(page, replay, work, 1280, 800, touch=False)
        try:
            lesson.wait_settled(0)
            hidden = lesson.js("return document.getElementById('keys').hidden")
            r = lesson.js("var r = lessonPage.test.canvas().getBoundingClientRect(); return [r.left, r.top, r.width, r.height]")
            before = lesson.settled()
            for kind in ('mousePressed', 'mouseReleased'):
                lesson.cdp('Input.dispatchMouseEvent', {'type': kind, 'x': r[0] + r[2] / 2, 'y': r[1] + r[3] / 2,
                                                        'button': 'left', 'clickCount': 1})
            lesson.taps.append('tap:320,240')
            lesson.wait_settled(before)
            shown = lesson.js("return !document.getElementById('keys').hidden")
            lesson.check(hidden and shown, 'with a mouse the keys come up at its first click on the picture')
            lesson.compare('menu_by_mouse')
            check_layout(lesson, '1280x800 mouse menu', shots, 'side')
        finally:
            failures += lesson.failures
            lesson.close()
        for width, height, mobile, mode in ((1920, 1080, False, 'side'), (390, 844, True, 'phone')):
            lesson = TouchLesson(page, replay, work, width, height, mobile=mobile, scale=3 if mobile else 1)
            try:
                lesson.wait_settled(0)
                what = '%dx%d' % (width, height)
                check_layout(lesson, what + ' title', shots, mode)
                lesson.tap_key('next')
                check_layout(lesson, what + ' menu', shots, mode)
                lesson.tap_page(*ITEM[2])
                check_layout(lesson, what + ' speed pad', shots, mode)
                lesson.compare('entry_%d' % width)
            finally:
                failures += lesson.failures
                lesson.close()
    if failures:
        print('%d check(s) failed' % failures)
        return 1
    print('the lesson works by touch alone, and its keys never cover the picture')
    return 0


if __name__ == '__main__':
    sys.exit(main())

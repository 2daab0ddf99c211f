#!/usr/bin/python3
"""The lesson's web page in headless Chromium, against projectile-replay.

Opens the page from file://, types keys as a person does (each key once the
lesson waits for one, with its page on screen) and compares the canvas, as
colour numbers, with the page projectile-replay draws for the same keys: the
title, the menu, the full statement after its trace, the demonstration's last
page, a hit at 200 and a miss at 165. The items the page handed to the audio
clock for the demonstration's tune must be the replay's tone list, each on the
audio clock at its program-time tick; a hidden tab must hold program time.
The teacher's versions: the address's variant, story and model give the
replay tool's pages for the same options and name the variant in the state
line, a bad value is told in the page over the lesson as written, and the
teacher's panel opens the chosen version. Also prints what it measured: the time to the title, the processor time used,
and the wall time of the trace and the demonstration against program time.

usage: browser_check.py PAGE.html PROJECTILE_REPLAY [PART...]
The parts (all when none is named), each in a browser of its own: pages (the
title to the demonstration and its tune), tries (the hit and the miss, the
whole factor, the teacher's controls), hidden (the hidden tab, "ВЫХОД"),
versions, cannot-run, experiment.
"""

import base64
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import waiting  # noqa: E402

WIDTH, HEIGHT = 640, 480
KEYS = {'space': Keys.SPACE, 'enter': Keys.ENTER, 'esc': Keys.ESCAPE, 'up': Keys.ARROW_UP, 'down': Keys.ARROW_DOWN,
        'left': Keys.ARROW_LEFT, 'right': Keys.ARROW_RIGHT}


def read_indexed_png(path):
    """The colour numbers of an indexed PNG (1, 2, 4 or 8 bits a pixel), as projectile-replay writes it."""
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    at, idat, header = 8, b'', None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert colour_type == 3 and interlace == 0 and depth in (1, 2, 4, 8), header
    stride = (width * depth + 7) // 8
    raw = zlib.decompress(idat)
    pixels, previous = bytearray(), bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):  # the filters work on bytes, one byte back at most
            a = row[x - 1] if x else 0
            b = previous[x]
            c = previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + a) & 255
            elif kind == 2:
                row[x] = (row[x] + b) & 255
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        per_byte, mask = 8 // depth, (1 << depth) - 1
        for x in range(width):
            shift = 8 - depth * (x % per_byte + 1)
            pixels.append((row[x // per_byte] >> shift) & mask)
        previous = row
    return bytes(pixels)


def processor_ticks(root_pid):
    """User and system clock ticks of a process's descendants, by process."""
    children = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            fields = open('/proc/%s/stat' % entry).read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append((int(entry), int(fields[11]) + int(fields[12])))
    ticks, stack = {}, [root_pid]
    while stack:
        for pid, used in children.get(stack.pop(), []):
            ticks[pid] = used
            stack.append(pid)
    return ticks


class ProcessorUse:
    """Processor time the browser's processes use from now on (those that end meanwhile are not counted)."""

    def __init__(self, root_pid):
        self.root_pid, self.before, self.wall = root_pid, processor_ticks(root_pid), time.monotonic()

    def share(self):
        after = processor_ticks(self.root_pid)
        used = sum(max(0, ticks - self.before.get(pid, 0)) for pid, ticks in after.items())
        return 100.0 * used / os.sysconf('SC_CLK_TCK') / (time.monotonic() - self.wall)


class Lesson:
    def __init__(self, page, replay, work, before_page=None, query='', replay_options=()):
        self.replay, self.work, self.typed, self.failures = replay, work, [], 0
        self.replay_options = list(replay_options)
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for argument in ['--headless=new', '--disable-gpu', '--window-size=1000,800',
                         '--no-first-run', '--mute-audio']:
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')  # Chromium refuses to run as root with its sandbox
        self.service = Service('/usr/bin/chromedriver')
        self.driver = webdriver.Chrome(service=self.service, options=options)
        self.driver.set_script_timeout(30)
        if before_page:
            self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': before_page})
        self.address = 'file://' + os.path.abspath(page) + query
        self.driver.get(self.address)

    def js(self, script):
        return self.driver.execute_script(script)

    def settled_count(self):
        return waiting.settled_count(self.js)

    def wait_until(self, condition, what, timeout=90):
        return waiting.wait_until(condition, what, timeout)

    def wait_settled(self, after):
        """Until the lesson has come to rest more often than `after` times and waits for a key."""
        waiting.wait_settled(self.js, after, 'the lesson to wait for a key after %s' % ' '.join(self.typed))

    def type(self, *keys):
        for key in keys:
            before = self.settled_count()
            self.send_key(KEYS.get(key, key))
            self.typed.append(key)
            self.wait_settled(before)

    def send_key(self, key, held=None):
        """One key pressed where the focus is: a character, or one of selenium's Keys; with `held`
        (Keys.SHIFT, say) held down around it."""
        if held:
            ActionChains(self.driver).key_down(held).send_keys(key).key_up(held).perform()
        else:
            ActionChains(self.driver).send_keys(key).perform()

    def set_size(self, width, height):
        self.driver.set_window_size(width, height)

    def save_screenshot(self, path):
        self.driver.save_screenshot(path)

    def page_focus(self):
        """The page has the browser window's focus again, where Tab took it into the browser's own bar."""

    def js_promise(self, expression):
        """The value of a script's expression that may be a promise, once it is settled."""
        return self.driver.execute_async_script(
            'var done = arguments[arguments.length - 1];'
            'Promise.resolve().then(function () { return %s; }).then(done, function (e) { done("failed: " + e); });'
            % expression)

    def processor(self):
        return ProcessorUse(self.service.process.pid)

    def compare(self, name):
        expected_png = os.path.join(self.work, name + '.png')
        subprocess.run([self.replay] + self.replay_options + ['--keys', ' '.join(self.typed), '--png', expected_png],
                       check=True, stdout=subprocess.DEVNULL)
        expected = read_indexed_png(expected_png)
        # The page as the back end drew it, and as it is seen, enlarged.
        for where, seen in (('', 'false'), (' (enlarged %d times)' % self.js('return lessonPage.test.factor()'), 'true')):
            shown = base64.b64decode(self.js('return lessonPage.test.colours(%s)' % seen))
            differing = [i for i in range(WIDTH * HEIGHT) if shown[i] != expected[i]]
            if differing:
                first = differing[0]
                print('FAIL %s%s: %d pixels differ from projectile-replay, the first at (%d, %d): %d, not %d'
                      % (name, where, len(differing), first % WIDTH, first // WIDTH, shown[first], expected[first]))
                self.failures += 1
            else:
                print('ok   %s%s: the canvas is projectile-replay\'s page pixel for pixel' % (name, where))

    def check(self, ok, message):
        print(('ok   ' if ok else 'FAIL ') + message)
        if not ok:
            self.failures += 1

    def close(self):
        self.driver.quit()


class FirefoxLesson(Lesson):
    """The same lesson in headless Firefox ESR, through its own remote protocol (firefox_bidi)."""

    def __init__(self, page, replay, work):
        from firefox_bidi import Firefox
        self.replay, self.work, self.typed, self.failures, self.replay_options = replay, work, [], 0, []
        self.browser = Firefox()
        self.address = 'file://' + os.path.abspath(page)
        self.browser.get(self.address)
        self.wait_until(lambda: self.js('return !!(window.lessonPage && lessonPage.test.ready && lessonPage.test.ready())'),
                        'the lesson in Firefox')

    def js(self, script):
        return self.browser.js(script)

    def send_key(self, key, held=None):
        self.browser.press(key, held)

    def set_size(self, width, height):
        self.browser.set_size(width, height)

    def save_screenshot(self, path):
        self.browser.screenshot(path)

    def page_focus(self):
        self.browser.refocus()

    def js_promise(self, expression):
        return self.browser.js('return %s;' % expression, wait=True)

    def close(self):
        self.browser.close()


def hide_tab(lesson, seconds):
    """Hides the lesson's tab behind another for a while, as a teacher switching tabs does."""
    lesson_tab = lesson.driver.current_window_handle
    lesson.driver.switch_to.new_window('tab')
    time.sleep(seconds)
    lesson.driver.close()
    lesson.driver.switch_to.window(lesson_tab)


def teacher_controls(lesson):
    """Pause, step (button and F6), faster, slower and normal pace, with the state shown."""
    driver = lesson.driver

    def click(command):
        driver.find_element(By.CSS_SELECTOR, '[data-command=%s]' % command).click()
        time.sleep(0.3)

    def program_ms():
        return lesson.js('return lessonPage.test.programMs()')

    def state():
        return driver.find_element(By.ID, 'state').text

    click('pause')
    held_at = program_ms()
    time.sleep(0.5)
    held = program_ms() - held_at
    # While paused the program may finish the one service call it was in.
    lesson.check(held < 1.0 and 'Пауза' in state(), 'the pause button holds program time (%.3f ms in 0.5 s; "%s")'
                 % (held, state()))
    step_ms = 1000 / 30
    before = program_ms()
    click('step')
    by_button = program_ms() - before
    before = program_ms()
    ActionChains(driver).send_keys(Keys.F6).perform()
    time.sleep(0.3)
    by_key = program_ms() - before
    lesson.check(all(step_ms - 1.0 < step < step_ms + 1.0 for step in (by_button, by_key)),
                 'a step, by button or F6, moves program time on by 1/30 s (%.3f and %.3f ms)' % (by_button, by_key))
    click('pause')
    click('faster')
    faster = state()
    click('slower')
    click('slower')
    slower = state()
    click('normal')
    lesson.check('идёт' in faster and '×2' in faster and '×1/2' in slower and '×1' in state() and '×1/' not in state(),
                 'faster, slower and normal pace show their state ("%s", "%s", "%s")' % (faster, slower, state()))


PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def seen_on_screen(lesson, name, k):
    """What the browser shows of the canvas, from a screenshot: every page pixel a k x k block of its colour."""
    shot = os.path.join(lesson.work, name + '.seen.png')
    lesson.driver.find_element(By.ID, 'screen').screenshot(shot)
    converted = subprocess.run(['convert', shot, '-depth', '8', 'rgb:-'], check=True, capture_output=True).stdout
    expected = read_indexed_png(os.path.join(lesson.work, name + '.png'))
    width = WIDTH * k
    if len(converted) != width * HEIGHT * k * 3:
        lesson.check(False, '%s on screen: the screenshot is %d bytes, not %dx%d pixels' % (name, len(converted), width,
                                                                                           HEIGHT * k))
        return
    wrong = 0
    for y in range(HEIGHT * k):
        row = converted[y * width * 3:(y + 1) * width * 3]
        colours = expected[(y // k) * WIDTH:(y // k + 1) * WIDTH]
        for x in range(0, width):
            c = PALETTE[colours[x // k]]
            wrong += row[3 * x] != c >> 16 or row[3 * x + 1] != (c >> 8) & 255 or row[3 * x + 2] != c & 255
    lesson.check(wrong == 0, '%s on screen: every page pixel is a %dx%d block of its colour (%d pixels differ)'
                 % (name, k, k, wrong))


def whole_factor(lesson):
    """At a whole number of device pixels per page pixel the seen canvas is the page itself, enlarged by the
    browser; back at a fit that is not whole, the page is enlarged and reduced again. Both show the page."""
    driver = lesson.driver
    outer = driver.get_window_size()
    inner = lesson.js('return [window.innerWidth, window.innerHeight]')

    def resize(width, height):
        driver.set_window_size(width + outer['width'] - inner[0], height + outer['height'] - inner[1])
        lesson.wait_until(lambda: lesson.js('return window.innerWidth') == width, 'the window to be %d wide' % width)
        time.sleep(0.3)

    resize(1280, 1200)  # two device pixels a page pixel: the width decides
    lesson.check(lesson.js('return lessonPage.test.direct()') and lesson.js('return lessonPage.test.canvas().width') == 640 and
                 lesson.js("return lessonPage.test.canvas().style.imageRendering") == 'pixelated',
                 'at twice the size the seen canvas is the 640x480 page, enlarged by the browser')
    lesson.compare('hit_at_200_whole_factor')
    seen_on_screen(lesson, 'hit_at_200_whole_factor', 2)
    resize(inner[0], inner[1])
    lesson.check(not lesson.js('return lessonPage.test.direct()') and lesson.js('return lessonPage.test.canvas().width') > 640,
                 'back at a fit that is not whole, the page is enlarged onto the seen canvas')
    lesson.compare('hit_at_200_again')


def replay_tones(replay, keys, work):
    path = os.path.join(work, 'tones.txt')
    subprocess.run([replay, '--keys', keys, '--tones', path], check=True, stdout=subprocess.DEVNULL)
    return [line.split() for line in open(path) if line.strip()]


def in_a_lesson(part):
    """A part that runs in a lesson of its own, from its title, and is counted by its checks."""
    def run(page, replay, work):
        lesson = Lesson(page, replay, work)
        try:
            lesson.wait_settled(0)
            part(lesson, replay, work)
        except AssertionError as error:
            lesson.check(False, '%s: %s' % (part.__name__, error))
        finally:
            lesson.close()
        return lesson.failures
    return run


def main():
    page, replay = sys.argv[1], sys.argv[2]
    parts = {'pages': in_a_lesson(first_pages), 'tries': in_a_lesson(tries), 'hidden': in_a_lesson(hidden_tab),
             'versions': versions, 'cannot-run': cannot_run, 'experiment': experiment}
    chosen = sys.argv[3:] or list(parts)
    unknown = [name for name in chosen if name not in parts]
    if unknown:
        print('unknown part(s) %s; the parts: %s' % (', '.join(unknown), ', '.join(parts)))
        return 2
    print('page: %s, %d bytes' % (page, os.path.getsize(page)))
    with tempfile.TemporaryDirectory() as work:
        failures = sum(parts[name](page, replay, work) for name in chosen)
        if failures:
            print('%d check(s) failed' % failures)
            return 1
        print('all is as it should be: %s' % ', '.join(chosen))
        return 0


def first_pages(lesson, replay, work):
    """The title, idle; the menu, the full statement and the demonstration, with its tune."""
    title = lesson.js('return lessonPage.test.settledLog[0]')
    print('measured: the title stood complete %.0f ms after the page began to load' % title['wall'])
    lesson.compare('title')

    use = lesson.processor()
    time.sleep(3)
    print('measured: idle at the title, the browser used %.1f %% of a core' % use.share())

    silent = lesson.js('return lessonPage.test.audioRunning()')
    lesson.type('space')
    lesson.compare('menu')
    lesson.check(not silent and lesson.js('return lessonPage.test.audioRunning()'),
                 'the audio clock stands still until the first key, which starts it')
    # With nothing to sound the audio context rests, and still counts as running.
    lesson.wait_until(lambda: lesson.js('return lessonPage.test.audioState()') == 'suspended',
                      'the audio context to rest while nothing sounds', timeout=10)
    lesson.check(lesson.js('return lessonPage.test.audioRunning()'), 'a resting audio context counts as running')

    def timed(name, *keys):
        """Types the keys; prints the wall and program time from the last key to the lesson's rest."""
        lesson.type(*keys)
        key = lesson.js('return lessonPage.test.keyLog[lessonPage.test.keyLog.length - 1]')
        rest = lesson.js('return lessonPage.test.settledLog[lessonPage.test.settledLog.length - 1]')
        print('measured: %s took %.3f s of wall time for %.3f s of program time'
              % (name, (rest['wall'] - key['wall']) / 1000, (rest['program'] - key['program']) / 1000))

    timed('the full statement and its trace', 'enter')
    lesson.compare('full_statement')

    lesson.type('esc', 'down', 'down', 'down')
    use = lesson.processor()
    tones_before = lesson.js('return lessonPage.test.audioLog.length')
    timed('the demonstration', 'enter')
    print('measured: during the demonstration the browser used %.1f %% of a core' % use.share())
    lesson.compare('demonstration')

    # The tune: every item handed to the audio clock once, whole, as the replay tool lists it.
    expected = replay_tones(replay, 'space down down down enter', work)
    lesson.wait_until(lambda: lesson.js('return lessonPage.test.audioLog.length') >= tones_before + len(expected),
                      'the tune to be handed to the audio clock', timeout=30)
    log = lesson.js('return lessonPage.test.audioLog')[tones_before:tones_before + len(expected)]
    # Starts relative to the first (each listed start is rounded to 1 us, so
    # their differences are good to 1 us); lengths and frequencies as listed.
    same = len(log) == len(expected) == 23 and all(
        abs((item['start'] - log[0]['start']) - (float(s) - float(expected[0][0]))) < 0.0011 and
        '%.3f' % item['duration'] == d and str(item['frequency']) == f
        for item, (s, d, f) in zip(log, expected))
    lesson.check(same, 'the demonstration\'s tune: %d items, starts, lengths and frequencies as projectile-replay --tones'
                 % len(expected))
    whole = all(abs(item['from'] - item['start']) < 1e-6 for item in log)
    on_ticks = all(abs((item['at'] - log[0]['at']) - (item['start'] - log[0]['start']) / 1000) < 1e-6 and
                   abs((item['until'] - item['at']) - item['duration'] / 1000) < 1e-6 for item in log)
    lesson.check(whole and on_ticks, 'each item of the tune lies on the audio clock at its program-time tick')
    lesson.check(lesson.js('return lessonPage.test.audioState()') == 'running',
                 'the tune woke the resting audio context')


def tries(lesson, replay, work):
    """A hit at 200, seen at a whole factor and at one that is not; a miss with the teacher's controls used."""
    lesson.type('space', 'down', 'enter', '2', '0', '0', 'enter')
    lesson.compare('hit_at_200')
    whole_factor(lesson)
    # The miss, with the teacher's controls used in mid-flight: they change
    # when the pages come, never what they show.
    lesson.type('esc', 'down', 'enter', '1', '6', '5')
    before = lesson.settled_count()
    ActionChains(lesson.driver).send_keys(Keys.ENTER).perform()
    lesson.typed.append('enter')
    time.sleep(1.0)
    teacher_controls(lesson)
    lesson.wait_settled(before)
    lesson.compare('miss_at_165')


def hidden_tab(lesson, replay, work):
    """A hidden tab holds the lesson and its tune; then "ВЫХОД"."""
    # The demonstration, hidden in mid-flight.
    lesson.type('space', 'down', 'down', 'down')
    before = lesson.settled_count()
    ActionChains(lesson.driver).send_keys(Keys.ENTER).perform()
    lesson.typed.append('enter')
    time.sleep(1.0)
    hide_tab(lesson, 2.0)
    lesson.wait_settled(before)
    visibility = lesson.js('return lessonPage.test.visibilityLog')
    hidden = [v for v in visibility if v['hidden']]
    shown_again = [v for v in visibility if not v['hidden']]
    held = (len(hidden) == 1 and len(shown_again) == 1 and shown_again[0]['wall'] - hidden[0]['wall'] > 1500 and
            abs(shown_again[0]['program'] - hidden[0]['program']) < 1.0)
    lesson.check(held, 'a hidden tab holds program time (%s)' % ', '.join(
        '%s at %.1f ms of page time, %.3f ms of program time' % ('hidden' if v['hidden'] else 'shown', v['wall'],
                                                                 v['program']) for v in visibility))
    lesson.compare('demonstration_after_hidden_tab')

    # Its tune, hidden while it plays: it stops, and goes on from where program time stood.
    handed_before = lesson.js('return lessonPage.test.audioLog.length')
    time.sleep(0.5)
    hide_tab(lesson, 1.5)
    time.sleep(0.5)
    hidden, shown_again = lesson.js('return lessonPage.test.visibilityLog')[-2:]
    resumed = [item for item in lesson.js('return lessonPage.test.audioLog')[handed_before:] if item['from'] > item['start'] + 0.5]
    lesson.check(len(resumed) == 1 and abs(resumed[0]['from'] - hidden['program']) < 1.0 and
                 resumed[0]['at'] >= shown_again['audio'],
                 'the tune stops while the tab is hidden and goes on with the rest of the item it was in (%s)'
                 % ', '.join('%.0f Hz from %.3f of %.3f ms' % (r['frequency'], r['from'] - r['start'], r['duration'])
                             for r in resumed))

    # "ВЫХОД": the lesson ends on its menu, and the page says so.
    lesson.type('esc', 'up')
    ActionChains(lesson.driver).send_keys(Keys.ENTER).perform()
    lesson.typed.append('enter')
    lesson.wait_until(lambda: lesson.js('return lessonPage.test.ended()'), 'the lesson to end')
    lesson.compare('after_exit')
    lesson.check(lesson.js("return !document.getElementById('again').hidden"),
                 'once the lesson has ended the page offers to start it again')
    statistics = lesson.js('return [lessonPage.test.presents, lessonPage.test.rowsPresented]')
    print('measured: %d frames presented, %.0f rows each on average' % (statistics[0], statistics[1] / statistics[0]))


def versions(page, replay, work):
    """The lesson's versions from the page's address and from the teacher's panel."""
    failures = 0
    options = ['--variant', '7', '--story', 'neutral', '--model', 'corrected']
    chosen = Lesson(page, replay, work, query='?variant=7&story=neutral&model=corrected', replay_options=options)
    try:
        chosen.wait_settled(0)
        chosen.type('space', 'enter')
        chosen.compare('variant_7_neutral_full_statement')
        chosen.type('esc', 'down', 'down', 'enter')
        chosen.compare('variant_7_corrected_model')
        state = chosen.js("return document.getElementById('state').textContent")
        chosen.check('Вариант 7' in state, 'the state line names the variant: ' + state)
        chosen.check(chosen.js("return document.getElementById('lesson-error').hidden"), 'a good address shows no message')
        # The panel shows what runs, and opens the version chosen in it.
        chosen.driver.find_element(By.ID, 'teacher-toggle').click()
        form = chosen.js("var f = document.getElementById('teacher').elements;"
                         "return [f.variant.value, f.story.value, f.model.value, f.variant.options.length]")
        chosen.check(form == ['7', 'neutral', 'corrected', 17], 'the panel shows the version that runs: %s' % form)
        # Each variant's item says its numbers, as the program holds them.
        item = chosen.js("return document.getElementById('teacher').elements.variant.options[7].textContent")
        chosen.check(item == '7 (v0 = 240 м/с, α = 45°, H = 800 м)', 'the panel says a variant\'s numbers: ' + item)
        chosen.js("var f = document.getElementById('teacher').elements;"
                  "f.variant.value = '3'; f.story.value = 'lesson'; f.model.value = 'lesson';")
        before = chosen.driver.current_url
        chosen.driver.find_element(By.CSS_SELECTOR, '#teacher button[type=submit]').click()
        chosen.wait_until(lambda: chosen.driver.current_url != before, 'the panel to open the chosen version')
        chosen.check(chosen.driver.current_url.endswith('projectile-lesson.html?variant=3'),
                     'the panel opens the chosen version: ' + chosen.driver.current_url)
        chosen.wait_until(lambda: 'Вариант 3' in chosen.js("return document.getElementById('state').textContent"),
                          'the state line to name variant 3', timeout=30)
        chosen.check(True, 'after the panel, the state line names variant 3')
    except AssertionError as error:
        chosen.check(False, 'the versions: %s' % error)
    finally:
        chosen.close()
    failures += chosen.failures

    bad = Lesson(page, replay, work, query='?variant=99&story=neutral')
    try:
        bad.wait_settled(0)
        message = bad.js("var m = document.getElementById('lesson-error'); return m.hidden ? '' : m.textContent")
        bad.check("variant: нужно целое число от 1 до 16, а не «99»" in message,
                  'a bad address is told in the page: ' + message)
        bad.type('space', 'enter')
        bad.compare('bad_address_runs_the_lesson_as_written')
        # A long address is read whole: its variant at the end still counts;
        # one past any a teacher hands on is refused with its line, not cut.
        base = bad.address.split('?')[0]
        for query, told in (('?pad=' + 'x' * 5000 + '&variant=7', 'Вариант 7'),
                            ('?pad=' + 'x' * 70000 + '&variant=7', 'адрес слишком длинный')):
            bad.driver.get(base + query)
            bad.wait_until(lambda: bad.js("return lessonPage.test.ready()"), 'the page at a long address')
            seen = bad.js("return document.getElementById('state').textContent + ' | ' +"
                          " document.getElementById('lesson-error').textContent")
            bad.check(told in seen, 'an address of %d characters: %s' % (len(query), seen[-160:]))
    except AssertionError as error:
        bad.check(False, 'a bad address: %s' % error)
    finally:
        bad.close()
    return failures + bad.failures


def experiment(page, replay, work):
    """The experiment from ?lab=1: its pages are projectile-replay --lab's, and the panel shows it chosen."""
    lab = Lesson(page, replay, work, query='?lab=1', replay_options=['--lab'])
    try:
        lab.wait_settled(0)
        lab.type('space', 'up', 'up', 'enter')
        lab.compare('experiment_setup')
        lab.type('enter')
        lab.compare('experiment_hit')
        lab.type('right', 'right', 'right', '1', '5', '0', 'enter')
        lab.compare('experiment_miss')
        lab.type('space')
        lab.compare('experiment_graphs')
        lab.driver.find_element(By.ID, 'teacher-toggle').click()
        lab.check(lab.js("return document.getElementById('teacher').elements.lab.checked"),
                  'the panel shows the experiment turned on')
    except AssertionError as error:
        lab.check(False, 'the experiment: %s' % error)
    finally:
        lab.close()
    return lab.failures


def cannot_run(page, replay, work):
    """Without WebAssembly the page says in one sentence, in Russian and English, that it cannot run;
    a browser without DecompressionStream (an older tablet's) still runs the lesson, its program
    unpacked by the page's own inflater."""
    older = Lesson(page, replay, work, before_page='delete window.DecompressionStream;')
    try:
        older.wait_until(lambda: older.js("return lessonPage.test.ready()"), 'the page without DecompressionStream')
        older.wait_settled(0)
        older.compare('title_without_decompression_stream')
        older.type('space', 'down', 'enter', '2', '0', '0', 'enter')
        older.compare('hit_without_decompression_stream')
    except AssertionError as error:
        older.check(False, 'without DecompressionStream: %s' % error)
    finally:
        older.close()
    failures = older.failures
    for lacking, before_page in (('WebAssembly', 'delete window.WebAssembly;'),):
        browser = Lesson(page, replay, work, before_page=before_page)
        try:
            browser.wait_until(lambda: browser.js("return !document.getElementById('cannot').hidden"),
                               'the page to say it cannot run', timeout=20)
            text = browser.js("return document.getElementById('cannot').innerText")
            browser.check('не может работать' in text and 'cannot run' in text,
                          'without %s the page says so: %s' % (lacking, ' '.join(text.split())))
        except AssertionError as error:
            browser.check(False, 'without %s: %s' % (lacking, error))
        finally:
            browser.close()
        failures += browser.failures
    return failures


if __name__ == '__main__':
    sys.exit(main())

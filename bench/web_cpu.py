#!/usr/bin/python3
"""What the web page costs against its floors, in headless Chromium.

For each phase (the full statement's trace, the first time and again, the
demonstration, a miss at 165 m/s)
the lesson's page is opened, typed at up to the phase's last key, and the
browser's processor time measured while the phase runs; then the floors
(bench/web/floor.html) put the same changed boxes on their canvases for as long, through
two canvases (#two) and through one enlarged by the browser (#one). Prints
milliseconds of processor time per second (all of the browser's processes) and
the ratios, min/median/max over the rounds, with the load average; the
ratios again without the browser's audio service, which plays the lesson's
sound (the floors play none); and the wake-ups per second of the browser's
threads.

usage: web_cpu.py PAGE.html BUILD [ROUNDS] [WIDTHxHEIGHT] [PHASE,...]
(BUILD holds bench/web_floor_frames; the window is 1000x800 by default, where
the fit is not whole; 1280x1200 gives a whole factor of 2: the browser's own
bars and the page's take some 240 pixels of the height, so that 1280x1100
leaves a picture of 1189x892, which is not whole.)
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

KEYS = {'space': Keys.SPACE, 'enter': Keys.ENTER, 'down': Keys.ARROW_DOWN, 'esc': Keys.ESCAPE}
# Keys of each phase, and the moments after its last key that are measured.
# The first time the page runs the trace the browser also optimises the
# program's busiest code on a thread of its own; `trace-again`, the trace
# run a second time in the same page, shows the cost once that is done.
PHASES = [('trace', 'space enter', 0.4, 2.6),
          ('trace-again', 'space enter esc enter', 0.4, 2.6),
          ('demonstration', 'space down down down enter', 0.4, 4.6),
          ('miss', 'space down enter 1 6 5 enter', 0.4, 3.2)]


def process_kind(pid):
    """The browser process's part: browser, renderer, gpu, audio, network, storage, zygote or utility."""
    try:
        line = open('/proc/%d/cmdline' % pid, 'rb').read().replace(b'\0', b' ').split()  # (or its title)
    except OSError:
        return 'gone'
    kind = next((a[7:].decode() for a in line if a.startswith(b'--type=')), 'browser')
    if kind == 'utility':
        for name, service in (('audio', b'AudioService'), ('network', b'NetworkService'),
                              ('storage', b'StorageService')):
            if any(service in a for a in line):
                return name
    return {'gpu-process': 'gpu'}.get(kind, kind)


def descendants(root_pid):
    children = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            fields = open('/proc/%s/stat' % entry).read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, stack = [], [root_pid]
    while stack:
        for pid in children.get(stack.pop(), []):
            found.append(pid)
            stack.append(pid)
    return found


def threads_of(pid):
    """{thread id: (its name, wake-ups so far, processor time so far in ns)} of one process."""
    threads = {}
    try:
        tids = os.listdir('/proc/%d/task' % pid)
    except OSError:
        return threads
    for tid in tids:
        task = '/proc/%d/task/%s/' % (pid, tid)
        try:
            name = open(task + 'comm').read().strip()
            status = open(task + 'status').read().split('\n')
            ran = int(open(task + 'schedstat').read().split()[0])
        except (OSError, IndexError, ValueError):
            continue
        # A wake-up is a sleep ended: the voluntary switches (the others are preemptions).
        switches = sum(int(line.split()[1]) for line in status if line.startswith('voluntary_ctxt_switches:'))
        threads[int(tid)] = (name, switches, ran)
    return threads


class Snapshot:
    """The browser's processes at one moment: each thread's wake-ups and processor time."""

    def __init__(self, root_pid):
        self.wall = time.monotonic()
        pids = descendants(root_pid)
        self.threads = {pid: threads_of(pid) for pid in pids}
        self.kinds = {pid: process_kind(pid) for pid in pids}


def usage(before, after, kind=None):
    """ms of processor time per s of wall time between two snapshots (of the
    processes of one kind, if given; a thread that ended meanwhile is not
    counted, one that began is whole), and the wake-ups per s of each thread, as {'kind/thread': rate}, threads of one name in
    one kind of process added together."""
    seconds = after.wall - before.wall
    used, wakes = 0, {}
    for pid, threads in after.threads.items():
        earlier = before.threads.get(pid, {})
        for tid, (name, switches, ran) in threads.items():
            was = earlier.get(tid, (name, 0, 0))
            if kind is None or after.kinds[pid] == kind:
                used += max(0, ran - was[2])
            key = '%s/%s' % (after.kinds[pid], name)
            wakes[key] = wakes.get(key, 0.0) + max(0, switches - was[1]) / seconds
    return used / 1e6 / seconds, wakes


def wake_line(wakes, top=6):
    """The whole browser's wake-ups per s and the busiest threads'."""
    busiest = sorted(wakes.items(), key=lambda kv: -kv[1])[:top]
    return '%.0f/s: %s' % (sum(wakes.values()), ', '.join('%s %.0f' % kv for kv in busiest if kv[1] >= 0.5))


def browser(size):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for argument in ['--headless=new', '--disable-gpu', '--window-size=%s' % size.replace('x', ','),
                     '--no-first-run', '--mute-audio']:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    service = Service('/usr/bin/chromedriver')
    driver = webdriver.Chrome(service=service, options=options)
    driver.set_script_timeout(30)
    driver.launched = time.monotonic()
    return driver, service


# A new browser is busy for a few seconds with its new profile (fonts, its
# own services): every measure begins at least this long after the launch,
# the lesson's and the floors' alike.
BROWSER_STARTUP = 5.0


def after_startup(driver):
    time.sleep(max(0.0, driver.launched + BROWSER_STARTUP - time.monotonic()))


def measure(service, length, sound=None, wakes=None):
    """ms of processor time per s of wall time of the browser's processes over `length` seconds;
    that of its audio service alone is appended to `sound`, and the wake-ups
    per s of each thread to `wakes`, when given."""
    before = Snapshot(service.process.pid)
    time.sleep(length)
    after = Snapshot(service.process.pid)
    rate, woke = usage(before, after)
    if sound is not None:
        sound.append(usage(before, after, 'audio')[0])
    if wakes is not None:
        wakes.append(woke)
    return rate


def median_wakes(rounds):
    """Each thread's median wake-ups per s over the rounds' {'kind/thread': rate}."""
    keys = set(k for r in rounds for k in r)
    return {k: statistics.median(r.get(k, 0.0) for r in rounds) for k in keys}


def wait_for(driver, condition, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if driver.execute_script(condition):
            return
        time.sleep(0.05)
    raise AssertionError('timed out: ' + condition)


def lesson(page, size, keys, offset, length, sound, fits, wakes):
    driver, service = browser(size)
    try:
        driver.get('file://' + os.path.abspath(page))
        wait_for(driver, 'return lessonPage.test.settledLog.length > 0 && lessonPage.test.settled()')
        if not fits:
            direct, factor = driver.execute_script('return [lessonPage.test.direct(), lessonPage.test.factor()]')
            fits.append('the page enlarged by the browser alone (one canvas)' if direct else
                        'the page enlarged %d times onto a second canvas, then reduced' % factor)
        typed = keys.split()
        for key in typed[:-1]:
            before = driver.execute_script('return lessonPage.test.settledLog.length')
            ActionChains(driver).send_keys(KEYS.get(key, key)).perform()
            wait_for(driver, 'return lessonPage.test.settledLog.length > %d && lessonPage.test.settled()' % before)
        after_startup(driver)
        ActionChains(driver).send_keys(KEYS.get(typed[-1], typed[-1])).perform()
        time.sleep(offset)
        return measure(service, length, sound, wakes)
    finally:
        driver.quit()


def floor(folder, size, way, length, wakes):
    driver, service = browser(size)
    try:
        driver.get('file://' + os.path.join(folder, 'floor.html') + '#' + way)
        wait_for(driver, 'return window.floorFrames > 10')
        after_startup(driver)
        return measure(service, length, wakes=wakes)
    finally:
        driver.quit()


def main():
    page, build = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    size = sys.argv[4] if len(sys.argv) > 4 else '1000x800'
    if len(sys.argv) > 5:
        PHASES[:] = [p for p in PHASES if p[0] in sys.argv[5].split(',')]
    here = os.path.dirname(os.path.abspath(__file__))
    results, sounds, fits, wakes = {}, {}, [], {}
    with tempfile.TemporaryDirectory() as work:
        for name, keys, offset, length in PHASES:
            folder = os.path.join(work, name)
            os.mkdir(folder)
            shutil.copy(os.path.join(here, 'web', 'floor.html'), folder)
            with open(os.path.join(folder, 'frames.js'), 'w') as out:
                subprocess.run([os.path.join(build, 'bench', 'web_floor_frames'), '--phase', name.split('-')[0]], stdout=out,
                               stderr=subprocess.DEVNULL, check=True)
        for r in range(rounds):
            load = open('/proc/loadavg').read().split()[:3]
            for name, keys, offset, length in PHASES:
                folder = os.path.join(work, name)
                sound = sounds.setdefault(name, [])
                woke = wakes.setdefault(name, ([], [], []))
                got = (lesson(page, size, keys, offset, length, sound, fits, woke[0]),
                       floor(folder, size, 'two', length, woke[1]), floor(folder, size, 'one', length, woke[2]))
                results.setdefault(name, []).append(got)
                print('round %d %-13s lesson %6.1f (its audio service %5.1f)  two canvases %6.1f  one canvas %6.1f'
                      '  (ms/s; load %s)' % (r + 1, name, got[0], sound[-1], got[1], got[2], ' '.join(load)),
                      flush=True)
    print('window %s, %s; ms of processor time per s, min/median/max; ratios of the medians' % (size, fits[0]))
    for name, _, _, _ in PHASES:
        rows = results[name]
        parts = []
        for i, what in enumerate(('lesson', 'two canvases', 'one canvas')):
            values = sorted(v[i] for v in rows)
            parts.append('%s %.1f/%.1f/%.1f' % (what, values[0], statistics.median(values), values[-1]))
        medians = [statistics.median(v[i] for v in rows) for i in range(3)]
        silent = statistics.median(v[0] - a for v, a in zip(rows, sounds[name]))
        print('%-13s %s; %.2fx two canvases, %.2fx one canvas; without the audio service %.2fx, %.2fx'
              % (name, ', '.join(parts), medians[0] / medians[1], medians[0] / medians[2],
                 silent / medians[1], silent / medians[2]))
    print('wake-ups per s of the whole browser and its busiest threads (process/thread), medians:')
    for name, _, _, _ in PHASES:
        for i, what in enumerate(('lesson', 'two canvases', 'one canvas')):
            print('  %-13s %-12s %s' % (name, what, wake_line(median_wakes(wakes[name][i]))))
    print('load average at the end: %s' % ' '.join(open('/proc/loadavg').read().split()[:3]))
    return 0


if __name__ == '__main__':
    sys.exit(main())

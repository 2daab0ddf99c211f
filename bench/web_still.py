#!/usr/bin/python3
"""The web page at its start and at rest against its floors, in headless Chromium.

Three measures, each round the lesson's page and its floor (bench/web/floor.html
with the lesson's title and menu inline, or for the first frame the title
alone, shown through two canvases as the page shows them) one after the other,
each in a browser of its own:
- the first frame: from the page's navigation to the end of the rendering
  that shows the first picture put on a canvas (a script the browser runs
  before the page's own watches putImageData and the animation frames);
- the whole title: when the lesson's program has drawn it and waits for the
  space bar (the program draws it in its own time; its first frame may show
  part of it), against the floor's first frame;
- still: the title, no key pressed: processor time and wake-ups while nothing
  happens;
- silent: after a key (the menu): the lesson's audio context, made by the key,
  rests once it has a second of silence behind it; the floor's is suspended as
  soon as it runs.
Prints min/median/max over the rounds, the ratios of the medians, the load
average, and the wake-ups per second of the browser's busiest threads.

usage: web_still.py PAGE.html BUILD [ROUNDS] [WIDTHxHEIGHT] [first,still,silent]
(BUILD holds bench/web_floor_frames; the window is 1000x800 by default; all three
measures by default.)
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_cpu import after_startup, browser, measure, median_wakes, wait_for, wake_line  # noqa: E402

# Runs before any script of the page: the moment the rendering that shows the
# first picture put on a canvas is done. A picture put during an animation
# frame (in its callbacks or the promises they settle) is rendered with that
# frame, and a task posted then runs after it; one put at another time waits
# for the next frame.
FIRST_FRAME = '''
(function () {
  var put = CanvasRenderingContext2D.prototype.putImageData;
  var ask = window.requestAnimationFrame.bind(window);
  var inFrame = false;
  window.benchFirst = null;
  function afterRendering(done) {
    var channel = new MessageChannel();
    channel.port1.onmessage = done;
    channel.port2.postMessage(0);
  }
  window.requestAnimationFrame = function (callback) {
    return ask(function (at) {
      if (!inFrame) {
        inFrame = true;
        afterRendering(function () { inFrame = false; });
      }
      callback(at);
    });
  };
  CanvasRenderingContext2D.prototype.putImageData = function () {
    var result = put.apply(this, arguments);
    if (!window.benchFirstPut) {
      window.benchFirstPut = performance.now();
      var done = function () { window.benchFirst = performance.now(); };
      if (inFrame) afterRendering(done);
      else ask(function () { afterRendering(done); });
    }
    return result;
  };
})();
'''
WAIT = 3.0  # seconds after the page settled (still) or the audio rested (silent), before measuring
LENGTH = 4.0  # seconds measured


def opened(url, size, first=False):
    driver, service = browser(size)
    driver.get('about:blank')
    after_startup(driver)
    if first:
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': FIRST_FRAME})
    driver.get(url)
    return driver, service


def first_frame(url, size, lesson):
    """The first frame painted, and when the whole title stands (for the lesson, once its
    program has drawn it and waits for the space bar; the floor shows it whole at once)."""
    driver, _ = opened(url, size, first=True)
    try:
        wait_for(driver, 'return window.benchFirst !== null && window.benchFirst !== undefined')
        if not lesson:
            first = driver.execute_script('return window.benchFirst')
            return first, first
        wait_for(driver, 'return lessonPage.test.settledLog.length > 0')
        return driver.execute_script('return [window.benchFirst, lessonPage.test.settledLog[0].wall]')
    finally:
        driver.quit()


def lesson_rest(page, size, key, wakes):
    driver, service = opened('file://' + os.path.abspath(page), size)
    try:
        wait_for(driver, 'return lessonPage.test.settledLog.length > 0 && lessonPage.test.settled()')
        if key:
            ActionChains(driver).send_keys(Keys.SPACE).perform()
            wait_for(driver, 'return lessonPage.test.settledLog.length > 1 && lessonPage.test.settled()')
            wait_for(driver, "return lessonPage.test.audioState() === 'suspended'")
        time.sleep(WAIT)
        return measure(service, LENGTH, wakes=wakes)
    finally:
        driver.quit()


def floor_rest(floor, size, key, wakes):
    driver, service = opened('file://' + floor + ('#sound' if key else ''), size)
    try:
        wait_for(driver, 'return document.readyState === "complete"')
        if key:
            ActionChains(driver).send_keys(Keys.SPACE).perform()
            wait_for(driver, "return window.stillAudio === 'suspended'")
        time.sleep(WAIT)
        return measure(service, LENGTH, wakes=wakes)
    finally:
        driver.quit()


def spread(values):
    values = sorted(values)
    return '%.1f/%.1f/%.1f' % (values[0], statistics.median(values), values[-1])


def main():
    page, build = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    size = sys.argv[4] if len(sys.argv) > 4 else '1000x800'
    chosen = sys.argv[5].split(',') if len(sys.argv) > 5 else ['first', 'still', 'silent']
    here = os.path.dirname(os.path.abspath(__file__))
    loads = [open('/proc/loadavg').read().split()[:3]]
    results, wakes = {}, {}
    with tempfile.TemporaryDirectory() as work:
        pictures = subprocess.run([os.path.join(build, 'bench', 'web_floor_frames'), '--still'], check=True,
                                  capture_output=True, text=True).stdout
        # The floor with the title and the menu inline, and for the first frame with the title alone.
        title = pictures[:pictures.index('",')] + '"];\n'
        floor, first_floor = os.path.join(work, 'still.html'), os.path.join(work, 'first.html')
        template = open(os.path.join(here, 'web', 'floor.html')).read()
        for path, script in ((floor, pictures), (first_floor, title)):
            with open(path, 'w') as out:
                out.write(template.replace('<script src="frames.js"></script>', '<script>\n%s</script>' % script))
        lesson_url = 'file://' + os.path.abspath(page)
        for r in range(rounds):
            load = open('/proc/loadavg').read().split()[:3]
            loads.append(load)
            got = {}
            if 'first' in chosen:
                lesson, floor_ = first_frame(lesson_url, size, True), first_frame('file://' + first_floor, size, False)
                got['first frame'] = (lesson[0], floor_[0])
                got['whole title'] = (lesson[1], floor_[1])
            for name, key in [(n, k) for n, k in (('still', False), ('silent', True)) if n in chosen]:
                woke = wakes.setdefault(name, ([], []))
                got[name] = (lesson_rest(page, size, key, woke[0]), floor_rest(floor, size, key, woke[1]))
            for name, pair in got.items():
                results.setdefault(name, []).append(pair)
            print('round %d  ' % (r + 1) + '  '.join('%s %.1f vs %.1f' % (n, p[0], p[1]) for n, p in got.items()) +
                  '  (load %s)' % ' '.join(load), flush=True)
    print('window %s; first frame in ms from navigation, still and silent in ms of processor time per s;'
          ' lesson and floor min/median/max, ratio of the medians' % size)
    for name, rows in results.items():
        lesson, floor_ = [v[0] for v in rows], [v[1] for v in rows]
        print('%-12s lesson %s  floor %s  %.2fx' % (name, spread(lesson), spread(floor_),
                                                    statistics.median(lesson) / statistics.median(floor_)))
    print('wake-ups per s of the whole browser and its busiest threads (process/thread), medians:')
    for name in [n for n in ('still', 'silent') if n in chosen]:
        for i, what in enumerate(('lesson', 'floor')):
            print('  %-7s %-7s %s' % (name, what, wake_line(median_wakes(wakes[name][i]))))
    print('load average at the start, each round and the end: %s' %
          ' | '.join(' '.join(l) for l in loads + [open('/proc/loadavg').read().split()[:3]]))
    return 0


if __name__ == '__main__':
    sys.exit(main())

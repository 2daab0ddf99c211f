#!/usr/bin/python3
"""The web page for a whole class, in headless Chromium.

- the state line and the badge tell the truth before the first key (the
  browser has not allowed sound yet), and after it;
- "Ещё попытка" (F2 and its button) at a try's end brings the speed entry,
  pixel for pixel what Esc, Down and Enter make; in the menu it changes nothing;
- the record of tries: the student's name and class typed into its fields
  (the lesson gets none of those keys), a hit and an odd entry ("..5"),
  counted, with the names and the date, kept across a reload with the names
  in the fields, its CSV (the replay tool's lines for the same tries and names,
  times and dates aside); a name with a control character refused; clearing
  asks first (the button and Shift+F4), "Отмена" keeps the record, and
  "Вернуть" brings a cleared record back, in the storage too;
- full screen at 1024x768: the picture fills the screen's height once the bar
  has hidden itself; the badge stands over the picture when paused, at least
  as tall as the lesson's text, and is gone at normal pace;
- full screen with the on-screen keys on a 16:9, a 4:3, a 5:4 screen and an
  upright phone: no key stands under the teacher's bar, up or faded, and a
  press on any part of a key is the key's; with the keys hidden the picture
  is as large and where it always was;
- the record in the browser's storage: two tabs keep each other's tries (on
  saving and on the storage event), a full storage keeps the try and says so
  on the page, in the panel and in the badge until a save succeeds, and a
  record of the wrong shape written by another page is read field by field
  into a CSV whose every field is quoted;
- the readouts in metres: at the picture's side by default where a bar has
  room, after a miss at 150 m/s the meeting in words; the canvas is the
  replay's page with them on and off; on a 1024x768 screen off until F3;
- a test (?test=1): the menu is the replay tool's --test-mode menu, the record
  and the teacher's panel open only when the teacher says yes, and once the
  test is ended on the bar the next menu offers the model page again;
- with JavaScript off the page shows its message and no button.
Screenshots go to SHOTS (the record panel with names, the question before
clearing, full screen with the bar hidden,
the badge over the picture, the record not saved, full screen with the keys and the bar up).

usage: class_check.py PAGE.html PROJECTILE_REPLAY SHOTS [PART...]
The parts (all when none is named), each in a browser of its own: tries (the
record and the next try), projector (full screen and the badge),
projector-keys (full screen with the on-screen keys), storage, readouts,
readouts-projector, test, no-javascript.
"""

import base64
import os
import re
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_check import Lesson  # noqa: E402

F2, F3, F4, F11, PAUSE = Keys.F2, Keys.F3, Keys.F4, Keys.F11, Keys.PAUSE


def press(lesson, key, settle=True):
    """A teacher's key: it reaches no wait of the lesson, so only what it queues settles."""
    before = lesson.settled_count()
    ActionChains(lesson.driver).send_keys(key).perform()
    time.sleep(0.3)
    if settle:
        lesson.wait_settled(before)


def state(lesson):
    return lesson.js("return document.getElementById('state').textContent")


def badge(lesson):
    return lesson.js("var b = document.getElementById('badge'); if (b.hidden) return null;"
                     "var r = b.getBoundingClientRect();"
                     "return {text: b.textContent, top: r.top, left: r.left, right: r.right, bottom: r.bottom,"
                     " size: parseFloat(getComputedStyle(b).fontSize)}")


def canvas_rect(lesson):
    return lesson.js("var r = document.getElementById('screen').getBoundingClientRect();"
                     "return {top: r.top, left: r.left, width: r.width, height: r.height}")


def tries_and_next_try(lesson, shots):
    lesson.check('Звук: нажмите любую клавишу' in state(lesson),
                 'before the first key the state line says the sound waits for a key: ' + state(lesson))
    first = badge(lesson)
    lesson.check(first is not None and 'нажмите любую клавишу' in first['text'],
                 'before the first key the badge says so too: %s' % first)
    lesson.js("localStorage.removeItem('projectile-lesson.tries')")
    lesson.js("lessonPage.test.reloadRecord()")

    # The next student types a name and a class into the record's fields: real
    # keys, none of which may reach the lesson (its pictures are compared below).
    lesson.js("lessonPage.test.toggleTries()")
    lesson.driver.find_element(By.ID, 'tries-student').send_keys('  Аня  Петрова ')
    lesson.driver.find_element(By.ID, 'tries-class').send_keys('9А', Keys.ENTER)
    said = lesson.js("return document.getElementById('tries-who-said').textContent")
    lesson.check(said == 'Следующие попытки: Аня Петрова, 9А.', 'the names are taken: ' + said)
    lesson.js("lessonPage.test.toggleTries(); document.getElementById('screen').focus()")

    lesson.type('space')
    lesson.check('Звук включён' in state(lesson), 'after the first key the sound is on: ' + state(lesson))
    lesson.check(badge(lesson) is None, 'at normal pace with sound there is no badge')
    press(lesson, F2, settle=False)
    lesson.compare('menu-after-next-try')  # nothing changed in the menu
    lesson.type('down', 'enter', '2', '0', '0', 'enter')
    lesson.check(lesson.js("return !document.getElementById('nexttry').disabled"),
                 'at the try\'s end the "Ещё попытка" button is live')
    press(lesson, F2)
    lesson.typed += ['esc', 'down', 'enter']
    lesson.compare('speed-entry-after-next-try')
    lesson.check(lesson.js("return document.getElementById('nexttry').disabled"),
                 'in the speed entry the "Ещё попытка" button is off')
    lesson.js("lessonPage.test.toggleKeys()")  # the on-screen keys, as after a first tap
    lesson.type('.', '.', '5', 'enter')
    # Its number is the classroom's own key's, as the program says it.
    lesson.check(lesson.js("var n = lessonPage.program.numbers;"
                           "var k = document.querySelector('#keys [data-key=\"' + n.nextTryKey + '\"]');"
                           "return !!k && !k.disabled && k.textContent === 'Ещё попытка' && n.nextTryKey === n.screenKeys['next-try']"),
                 'at the try\'s end the on-screen keys hold "Ещё попытка"')
    lesson.js("lessonPage.test.toggleKeys()")
    lesson.js("document.getElementById('nexttry').click()")
    lesson.wait_settled(lesson.settled_count() - 1)
    time.sleep(0.5)
    lesson.typed += ['esc', 'down', 'enter']
    lesson.compare('speed-entry-after-the-button')

    press(lesson, F4, settle=False)
    count = lesson.js("return document.getElementById('tries-count').textContent")
    rows = lesson.js("return Array.from(document.querySelectorAll('#tries-rows tr')).map(r => r.innerText)")
    lesson.check(count == 'Попытки: 2, попали 1, не попали 1', 'the record counts: ' + count)
    lesson.check(len(rows) == 2 and rows[0].split('\t')[:4] == ['1', '200', '200', 'попал']
                 and rows[1].split('\t')[:4] == ['2', '..5', '0', 'не попал'], 'the record\'s rows: %s' % rows)
    lesson.check(all(row.split('\t')[-2:] == ['Аня Петрова', '9А'] for row in rows), 'the rows name the student: %s' % rows)
    lesson.driver.save_screenshot(os.path.join(shots, 'record-panel.png'))
    csv = lesson.js("return lessonPage.test.csv()")
    lesson.check(re.fullmatch('номер,введено,скорость,итог,время,вариант,имя,класс,дата,машина,отставание \\(м\\),ошибка\r\n'
                              '"1","200","200","попал","\\d\\d:\\d\\d:\\d\\d","","Аня Петрова","9А","20\\d\\d-\\d\\d-\\d\\d","","0.0",""\r\n'
                              '"2","..5","0","не попал","\\d\\d:\\d\\d:\\d\\d","","Аня Петрова","9А","20\\d\\d-\\d\\d-\\d\\d","","603.1",""\r\n',
                              csv) is not None,
                 'the CSV is the record: %r' % csv)

    # The page's download and the replay tool's record of the same tries are the same lines, times and dates aside.
    replayed = os.path.join(lesson.work, 'tries.csv')
    subprocess.run([lesson.replay, '--keys', 'class:9А name:Аня_Петрова space down enter 2 0 0 enter esc down enter . . 5 enter',
                    '--tries', replayed], check=True, stdout=subprocess.DEVNULL)
    with open(replayed, encoding='utf-8', newline='') as file:
        replay_csv = file.read()
    lesson.check(without_times(csv) == without_times(replay_csv),
                 'the page\'s CSV is the replay tool\'s for the same tries, times aside: %r' % replay_csv)

    lesson.driver.refresh()
    lesson.wait_until(lambda: lesson.js("return lessonPage.test.ready()"), 'the page again')
    kept = lesson.js("return lessonPage.test.tries().map(t => [t[0], t[1], t[3]])")
    lesson.check(kept == [['1', '200', 'попал'], ['2', '..5', 'не попал']], 'the record outlasts a reload: %s' % kept)
    lesson.js("lessonPage.test.toggleTries()")
    fields = lesson.js("return [document.getElementById('tries-student').value, document.getElementById('tries-class').value]")
    lesson.check(fields == ['Аня Петрова', '9А'], 'the names stay in the fields until changed: %s' % fields)
    lesson.js("var s = document.getElementById('tries-student'); s.value = 'a\\u0007b';"
              "document.getElementById('tries-name').click()")
    said = lesson.js("return document.getElementById('tries-who-said').textContent")
    lesson.check(said.startswith('Имя не принято') and
                 lesson.js("return JSON.parse(localStorage.getItem('projectile-lesson.tries')).student.name") == 'Аня Петрова',
                 'a name with a control character is refused, and the record keeps its names: ' + said)

    stored_count = "return lessonPage.test.tries().length + ' ' + JSON.parse(localStorage.getItem('projectile-lesson.tries')).tries.length"
    asked = "return !document.getElementById('tries-confirm').hidden"
    lesson.js("document.getElementById('tries-clear').click()")
    lesson.check(lesson.js(asked) and lesson.js(stored_count) == '2 2', '"Очистить" asks first and clears nothing yet')
    lesson.driver.save_screenshot(os.path.join(shots, 'record-clear-asks.png'))
    lesson.js("document.getElementById('tries-confirm-no').click()")
    lesson.check(not lesson.js(asked) and lesson.js(stored_count) == '2 2', '"Отмена" keeps the record')
    ActionChains(lesson.driver).key_down(Keys.SHIFT).send_keys(F4).key_up(Keys.SHIFT).perform()
    lesson.wait_until(lambda: lesson.js(asked), 'Shift+F4 asks too')
    lesson.check(lesson.js(stored_count) == '2 2', 'Shift+F4 clears nothing before the answer')
    lesson.js("document.getElementById('tries-confirm-yes').click()")
    lesson.check(lesson.js(stored_count) == '0 0', 'cleared, in the page and in the storage')
    lesson.check(lesson.js("return !document.getElementById('tries-undo').hidden"), '"Вернуть" is offered after clearing')
    lesson.js("document.getElementById('tries-undo').click()")
    lesson.check(lesson.js(stored_count) == '2 2' and
                 lesson.js("return lessonPage.test.tries().map(t => t[1]).join(' ')") == '200 ..5' and
                 lesson.js("return document.getElementById('tries-undo').hidden"),
                 '"Вернуть" brings back the tries, in their order, in the page and in the storage')


MEETING_150 = ('Снаряд поднялся на высоту самолёта через 3,0 с, в 603 м от пушки. Самолёт был в 452 м: '
               'отстал на 151 м. Нужна скорость 200 м/с.')


def readouts_text(lesson):
    return lesson.js("var r = document.getElementById('readouts'); return r.hidden ? null : r.innerText")


def readouts(lesson, shots):
    """A wide screen: the readouts beside the picture from the start."""
    lesson.check(lesson.js("return lessonPage.test.readoutsShown()"), 'with a wide bar the readouts are on by default')
    lesson.type('space', 'down', 'enter', '1', '5', '0', 'enter')
    text = readouts_text(lesson) or ''
    lesson.check(MEETING_150 in text.replace('\n', ' '), 'after a miss at 150 the readouts tell the meeting: %r' % text)
    lesson.check('Полёт в метрах (g = 9,81 м/с²)' in text and 't = 8,38 с' in text, 'and the flight\'s last numbers')
    box = lesson.js("var r = document.getElementById('readouts').getBoundingClientRect();"
                    "return {left: r.left, right: r.right, top: r.top, bottom: r.bottom}")
    pic = canvas_rect(lesson)
    lesson.check(box['left'] >= pic['left'] + pic['width'] - 1 or box['right'] <= pic['left'] + 1,
                 'the readouts stand beside the picture, not on it: %s, %s' % (box, pic))
    lesson.driver.save_screenshot(os.path.join(shots, 'readouts-miss-150-wide.png'))
    lesson.compare('miss-150-readouts-on')
    lesson.js("document.getElementById('readouts-button').click()")
    lesson.check(readouts_text(lesson) is None, 'the button hides the readouts')
    lesson.compare('miss-150-readouts-off')
    lesson.check(canvas_rect(lesson) == pic, 'the picture keeps its place and size with the readouts off')
    press(lesson, F3, settle=False)
    lesson.check(readouts_text(lesson) is not None, 'F3 shows them again')


def readouts_projector(lesson, shots):
    """1024x768: no bar has room, so the readouts wait for F3 and then stand in a strip."""
    lesson.check(not lesson.js("return lessonPage.test.readoutsShown()"), 'without room the readouts are off by default')
    lesson.type('space', 'down', 'enter', '4', '0', '0', 'enter')
    press(lesson, F3, settle=False)
    text = readouts_text(lesson) or ''
    lesson.check('улетел вперёд на 603 м' in text and 'Это скорость снаряда v0 = 400 м/с.' in text,
                 'after a miss at 400 the readouts name the shell\'s speed: %r' % text)
    lesson.driver.save_screenshot(os.path.join(shots, 'readouts-miss-400-1024x768.png'))
    lesson.compare('miss-400-readouts-strip')
def a_test(lesson, shots):
    lesson.check(lesson.js("return !document.getElementById('end-test').hidden"),
                 'during a test the bar offers "Закончить контрольную"')
    lesson.type('space')
    lesson.compare('test-menu')
    lesson.driver.save_screenshot(os.path.join(shots, 'test-menu.png'))
    # The teacher's panels ask first; a "no" leaves them shut.
    lesson.js("window.asked = []; window.answer = false;"
              "window.confirm = function (q) { asked.push(q); return answer; }")
    lesson.js("document.getElementById('tries-button').click(); document.getElementById('teacher-toggle').click()")
    lesson.check(lesson.js("return document.getElementById('tries').hidden && document.getElementById('teacher').hidden"),
                 'told "no", the record and the teacher\'s panel stay shut')
    lesson.check(lesson.js("return asked.length") == 2, 'both asked: %s' % lesson.js("return asked"))
    lesson.js("answer = true; document.getElementById('tries-button').click()")
    lesson.check(not lesson.js("return document.getElementById('tries').hidden"), 'told "yes", the record opens')
    lesson.js("document.getElementById('tries-button').click()")
    lesson.js("document.getElementById('end-test').click()")
    lesson.wait_until(lambda: lesson.js("return document.getElementById('end-test').hidden"), 'the test to end')
    lesson.typed.append('end-test')
    lesson.type('enter', 'esc')
    lesson.compare('menu-after-the-test')
    lesson.type('down', 'down', 'enter')
    lesson.compare('model-after-the-test')
    lesson.js("asked = []; document.getElementById('teacher-toggle').click()")
    lesson.check(lesson.js("return asked.length === 0 && !document.getElementById('teacher').hidden"),
                 'after the test the teacher\'s panel opens without asking')


def projector(lesson, shots):
    lesson.type('space')
    press(lesson, F11, settle=False)
    lesson.wait_until(lambda: lesson.js("return !!document.fullscreenElement"), 'full screen', timeout=20)
    time.sleep(bar_seconds(lesson) + 1.0)
    size = lesson.js("return [window.innerWidth, window.innerHeight]")
    rect = canvas_rect(lesson)
    hidden = lesson.js("return document.body.classList.contains('bar-hidden') &&"
                       " getComputedStyle(document.getElementById('controls')).opacity === '0'")
    lesson.check(hidden, 'in full screen the bar has hidden itself')
    lesson.check(size == [1024, 768] and abs(rect['height'] - 768) < 1 and abs(rect['width'] - 1024) < 1,
                 'the picture fills the screen\'s height at 4:3: %s in %s' % (rect, size))
    lesson.driver.save_screenshot(os.path.join(shots, 'full-screen-bar-hidden.png'))
    lesson.check(badge(lesson) is None, 'at normal pace no badge')

    press(lesson, PAUSE, settle=False)
    b = badge(lesson)
    scale = rect['height'] / 480
    lesson.check(b is not None and 'ПАУЗА' in b['text'], 'paused, the badge says so: %s' % b)
    if b:
        lesson.check(rect['left'] <= b['left'] and b['right'] <= rect['left'] + rect['width'] and
                     rect['top'] <= b['top'] and b['bottom'] <= rect['top'] + rect['height'],
                     'the badge stands over the picture')
        lesson.check(b['size'] >= 16 * scale - 0.5, 'its letters are at least as tall as the lesson\'s text '
                     '(%.1f px at %.2f CSS px a page pixel)' % (b['size'], scale))
    lesson.check(not lesson.js("return document.body.classList.contains('bar-hidden')"),
                 'a teacher\'s key brings the bar up')
    time.sleep(bar_seconds(lesson) + 1.0)
    lesson.driver.save_screenshot(os.path.join(shots, 'badge-over-picture.png'))
    press(lesson, PAUSE, settle=False)
    time.sleep(0.3)
    lesson.check(badge(lesson) is None, 'at normal pace again the badge is gone')
    ActionChains(lesson.driver).move_by_offset(10, 10).perform()
    time.sleep(0.3)
    lesson.check(not lesson.js("return document.body.classList.contains('bar-hidden')"),
                 'moving the pointer brings the bar up')


# The screens a projector shows: a 16:9 and a 4:3 one, a 5:4 monitor and a phone held upright.
PROJECTOR_SIZES = ((1920, 1080), (1024, 768), (1280, 1024), (390, 844))


def stage_size(lesson, width, height):
    """The screen (and so the full screen's stage) at width x height CSS px, laid out for it."""
    lesson.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False,
        'screenWidth': width, 'screenHeight': height})
    lesson.wait_until(lambda: lesson.js("return [window.innerWidth, window.innerHeight]") == [width, height],
                      'the stage at %dx%d' % (width, height))
    frames(lesson)


def frames(lesson):
    """Two frames later: what a resize or the bar's new height lays out again has been laid out."""
    lesson.driver.execute_async_script("var done = arguments[arguments.length - 1];"
                                       "requestAnimationFrame(function () { requestAnimationFrame(done); })")


def bar_faded(lesson):
    return lesson.js("return document.body.classList.contains('bar-hidden') &&"
                     " getComputedStyle(document.getElementById('controls')).opacity === '0'")


def wake_bar(lesson):
    """The pointer moves, as a teacher's hand on the mouse does: the bar comes up."""
    for x in (10, 20):
        lesson.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {'type': 'mouseMoved', 'x': x, 'y': 10})
    lesson.wait_until(lambda: lesson.js("return !document.body.classList.contains('bar-hidden') &&"
                                        " getComputedStyle(document.getElementById('controls')).opacity === '1'"),
                      'the bar to come up')
    frames(lesson)


def keys_and_bar(lesson):
    """The bar's box, whether it is faded, and each key standing with its box and
    what a press at its centre and just above its bottom edge lands on."""
    return lesson.js("""
        function box(e) { var r = e.getBoundingClientRect(); return {l: r.left, t: r.top, r: r.right, b: r.bottom}; }
        var controls = document.getElementById('controls');
        var out = {bar: box(controls), faded: document.body.classList.contains('bar-hidden'),
                   full: !!document.fullscreenElement, picture: box(lessonPage.test.canvas()), keys: []};
        document.querySelectorAll('#keys .key').forEach(function (key) {
          if (key.offsetParent === null) return;
          var b = box(key), x = (b.l + b.r) / 2;
          b.label = key.textContent;
          b.lands = [[x, (b.t + b.b) / 2], [x, b.b - 2]].map(function (p) {
            var at = document.elementFromPoint(p[0], p[1]);
            return at === key ? 'key' : at ? (at.id || at.tagName) + (controls.contains(at) ? ' (bar)' : '') : 'nothing';
          });
          out.keys.push(b);
        });
        return out;""")


def check_keys_clear_of_bar(lesson, what):
    seen = keys_and_bar(lesson)
    bar, keys = seen['bar'], seen['keys']
    state = 'faded' if seen['faded'] else 'up'
    lesson.check(seen['full'] and len(keys) >= 2, '%s, bar %s: in full screen, %d keys stand (%s)'
                 % (what, state, len(keys), ', '.join(k['label'] for k in keys)))
    under = [k['label'] for k in keys if overlaps(k, bar)]
    lesson.check(not under, '%s, bar %s: no key under the bar (bar %.0f-%.0f px from the top%s)'
                 % (what, state, bar['t'], bar['b'], '; under it: %s' % under if under else ''))
    astray = ['%s: %s' % (k['label'], k['lands']) for k in keys if k['lands'] != ['key', 'key']]
    lesson.check(not astray, '%s, bar %s: a press at each key\'s centre and at its bottom edge is the key\'s%s'
                 % (what, state, ' (not: %s)' % astray if astray else ''))
    clash = [k['label'] for k in keys if overlaps(k, seen['picture'])]
    lesson.check(not clash, '%s, bar %s: no key over the picture%s' % (what, state, ' (%s)' % clash if clash else ''))


def overlaps(a, b):
    return a['l'] < b['r'] - 0.5 and b['l'] < a['r'] - 0.5 and a['t'] < b['b'] - 0.5 and b['t'] < a['b'] - 0.5


def projector_keys(lesson, shots):
    """Full screen with the on-screen keys, on each screen of PROJECTOR_SIZES: no
    key under the teacher's bar, up or faded, on the speed pad (the most keys)
    and at a try's end ("В меню", "Ещё попытка"); with the keys hidden the
    picture is the largest that fits, centred, as it always was."""
    lesson.js("document.getElementById('touchkeys').click()")
    press(lesson, F11, settle=False)
    lesson.wait_until(lambda: lesson.js("return !!document.fullscreenElement"), 'full screen', timeout=20)
    for screen, keys in (('speed pad', ('space', 'down', 'enter')), ('end of a hit', ('2', '0', '0', 'enter'))):
        lesson.type(*keys)
        for width, height in PROJECTOR_SIZES:
            stage_size(lesson, width, height)
            what = '%dx%d %s' % (width, height, screen)
            # Both states, in the order the bar's own timer makes them.
            for state in ('faded', 'up') if bar_faded(lesson) else ('up', 'faded'):
                if state == 'up':
                    wake_bar(lesson)
                else:
                    lesson.wait_until(lambda: bar_faded(lesson), 'the bar to fade', timeout=bar_seconds(lesson) + 10)
                check_keys_clear_of_bar(lesson, what)
                if state == 'up':
                    path = os.path.join(shots, 'full-screen-keys-bar-up-%s-%dx%d.png'
                                        % (screen.replace(' ', '-'), width, height))
                    lesson.driver.save_screenshot(path)
                    print('screenshot: ' + path)
    lesson.js("document.getElementById('touchkeys').click()")
    for width, height in PROJECTOR_SIZES:
        stage_size(lesson, width, height)
        pic = keys_and_bar(lesson)['picture']
        s = min(width / 640, height / 480)
        want = {'l': (width - 640 * s) / 2, 't': (height - 480 * s) / 2, 'r': (width + 640 * s) / 2, 'b': (height + 480 * s) / 2}
        lesson.check(all(abs(pic[k] - want[k]) < 1 for k in want),
                     '%dx%d, keys hidden: the picture the largest that fits, centred (%s)' % (width, height, pic))


def bar_seconds(lesson):
    return lesson.js("return lessonPage.test.barMs()") / 1000.0


def without_times(csv):
    """The CSV's lines with the time and the date emptied: the page's are the time of day and the day, the replay's
    program time and none."""
    lines = []
    for line in csv.split('\r\n'):
        fields = line.split('","')
        if len(fields) == 12:
            fields[4] = fields[8] = ''
        lines.append('","'.join(fields))
    return lines


def stored_tries(lesson):
    return lesson.js("var t = localStorage.getItem('projectile-lesson.tries');"
                     "return t ? JSON.parse(t).tries.map(x => x.typed) : []")


def shown_tries(lesson):
    return [row[1] for row in lesson.js("return lessonPage.test.tries()")]


def fill_storage(lesson):
    """Fills the file pages' storage to the last character; returns how many keys it took."""
    return lesson.js("""
        var n = 0, size = 1 << 22;
        while (size >= 1) {
          try { localStorage.setItem('filler-' + n, 'x'.repeat(size)); n++; } catch (e) { size >>= 1; }
        }
        return n;""")


def storage(lesson, shots):
    """The record in the browser's storage: two tabs, a full storage, a record of the wrong shape written by another page."""
    driver = lesson.driver
    lesson.js("localStorage.clear()")
    lesson.js("lessonPage.test.reloadRecord()")
    first = driver.current_window_handle
    # Two tabs opened on the same record; each makes a try the other never saw.
    driver.switch_to.new_window('tab')
    second = driver.current_window_handle
    driver.get(lesson.address)
    lesson.wait_until(lambda: lesson.js("return lessonPage.test.ready()"), 'the second tab')
    lesson.wait_settled(0)
    driver.switch_to.window(first)
    lesson.type('space', 'down', 'enter', '2', '0', '0', 'enter')
    driver.switch_to.window(second)
    lesson.check(shown_tries(lesson) == ['200'], 'the other tab hears of the try: %s' % shown_tries(lesson))
    lesson.type('space', 'down', 'enter', '1', '6', '5', 'enter')
    lesson.check(stored_tries(lesson) == ['200', '165'], 'two tabs\' tries are both stored: %s' % stored_tries(lesson))
    driver.close()
    driver.switch_to.window(first)
    driver.refresh()
    lesson.wait_until(lambda: lesson.js("return lessonPage.test.ready()"), 'the page again')
    lesson.check(shown_tries(lesson) == ['200', '165'], 'after a reload both tries stand: %s' % shown_tries(lesson))

    # The storage full: the try stays, the page says so three times, and it is saved once there is room.
    lesson.typed = []
    lesson.wait_settled(0)
    fillers = fill_storage(lesson)
    lesson.type('space', 'down', 'enter', '1', '.', '5', 'enter')
    warned = lesson.js("return [!document.getElementById('record-unsaved').hidden,"
                       " !document.getElementById('tries-unsaved').hidden, document.getElementById('badge').textContent]")
    lesson.check(shown_tries(lesson) == ['200', '165', '1.5'] and stored_tries(lesson) == ['200', '165'],
                 'with the storage full the try is in the panel, not stored: %s' % shown_tries(lesson))
    lesson.check(warned[0] and warned[1] and 'попытки не сохранены' in warned[2],
                 'a refused save is said on the page, in the panel and in the badge: %s' % warned)
    lesson.js("lessonPage.test.toggleTries()")
    driver.save_screenshot(os.path.join(shots, 'record-unsaved.png'))
    lesson.js("lessonPage.test.toggleTries()")
    lesson.js("for (var i = 0; i < %d; i++) localStorage.removeItem('filler-' + i)" % fillers)
    lesson.wait_until(lambda: stored_tries(lesson) == ['200', '165', '1.5'], 'the refused try to be saved', timeout=30)
    lesson.check(lesson.js("return document.getElementById('record-unsaved').hidden"),
                 'once saved, the page no longer says it is not')

    # Another page writes a record of the wrong shape, with formulas in it.
    lesson.js("""localStorage.setItem('projectile-lesson.tries', JSON.stringify([
        {number: '5', typed: '200', speed: '200', hit: true, variant: 0, time: '10:00:00'},
        {number: 6, typed: 200, speed: '200', hit: true, time: '10:00:01'},
        {number: 7, typed: '=1+', speed: '0', hit: false, time: '10:00:02'},
        {number: 8, typed: '165', speed: '165', hit: false, time: '=HYPERLINK("http://x","y")'},
        {number: 9, typed: '165', speed: '165', time: '10:00:03'}]))""")
    driver.refresh()
    lesson.wait_until(lambda: lesson.js("return lessonPage.test.ready()"), 'the page with a foreign record')
    lesson.typed = []
    lesson.wait_settled(0)
    lesson.type('space', 'down', 'enter', '2', '0', '0', 'enter')
    csv = lesson.js("return lessonPage.test.csv()")
    lines = csv.split('\r\n')[1:-1]
    lesson.check(len(lines) == 2 and all(re.fullmatch('"[^"]*"(,"[^"]*"){11}', line) for line in lines) and
                 lines[0].startswith('"1","200","200"') and lines[1].startswith('"2","200","200"') and
                 not re.search('NaN|undefined|=', csv),
                 'only the stored try of the right shape is read, and every field is quoted: %r' % csv)
    refused = lesson.js("var r = document.getElementById('tries-refused'); return r.hidden ? '' : r.textContent")
    lesson.check(refused.endswith(': 4.'), 'the panel says how many stored entries were no try: ' + refused)


def without_javascript(page):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for argument in ['--headless=new', '--disable-gpu', '--window-size=1000,800', '--no-first-run']:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.add_experimental_option('prefs', {'profile.managed_default_content_settings.javascript': 2})
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    failures = 0
    try:
        driver.get('file://' + os.path.abspath(page))
        text = driver.find_element('tag name', 'body').text
        buttons = [b for b in driver.find_elements('tag name', 'button') if b.is_displayed()]
        canvas = driver.find_element('id', 'screen').is_displayed()
        ok = 'нужен включённый JavaScript' in text and not buttons and not canvas
        print(('ok   ' if ok else 'FAIL ') + 'with JavaScript off: the message, no button, no blank picture '
              '(%d buttons shown, picture %s): %s' % (len(buttons), 'shown' if canvas else 'not shown', ' '.join(text.split())))
        failures += not ok
    finally:
        driver.quit()
    return failures


def main():
    page, replay, shots = sys.argv[1], sys.argv[2], sys.argv[3]
    parts = {'tries': tries_and_next_try, 'projector': projector, 'storage': storage, 'test': a_test,
             'readouts': readouts, 'readouts-projector': readouts_projector, 'projector-keys': projector_keys,
             'no-javascript': None}
    chosen = sys.argv[4:] or list(parts)
    unknown = [name for name in chosen if name not in parts]
    if unknown:
        print('unknown part(s) %s; the parts: %s' % (', '.join(unknown), ', '.join(parts)))
        return 2
    os.makedirs(shots, exist_ok=True)
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for run in (parts[name] for name in chosen if parts[name] is not None):
            test = run is a_test
            lesson = Lesson(page, replay, work, query='?test=1' if test else '',
                            replay_options=['--test-mode'] if test else ())
            if run is readouts:
                lesson.driver.set_window_size(1600, 800)
            if run in (projector, readouts_projector, projector_keys):  # a projector's screen of 1024x768
                lesson.driver.set_window_size(1024, 768)
                lesson.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                    'width': 1024, 'height': 768, 'deviceScaleFactor': 1, 'mobile': False,
                    'screenWidth': 1024, 'screenHeight': 768})
            try:
                lesson.wait_until(lambda: lesson.js("return typeof lessonPage !== 'undefined' && !!lessonPage.test.ready && lessonPage.test.ready()"),
                                  'the page to start', timeout=60)
                lesson.wait_settled(0)
                run(lesson, shots)
            except AssertionError as error:
                lesson.check(False, '%s: %s' % (run.__name__, error))
            finally:
                failures += lesson.failures
                lesson.close()
    if 'no-javascript' in chosen:
        failures += without_javascript(page)
    print('%d failures' % failures)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

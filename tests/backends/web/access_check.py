#!/usr/bin/python3
"""The lesson's web page for a student who uses no mouse or does not see it,
in headless Chromium, or in headless Firefox ESR.

A whole try by the keyboard alone, to a hit (the picture projectile-replay's
page) and to a miss; Tab from the picture through every button of the bar in
order, each with the page's focus ring, and back, Shift+Tab back too; each
panel opened and closed by keys, a named dialog with the focus inside it, and
the focus back where it was; the page's text region equal, screen by screen
(the two explanation pages with their hand-drawn symbols too), to the text
projectile-replay reports for the same keys; the live region telling the
menu, the hit and the miss; and axe-core's WCAG 2.2 A and AA rules on the
title, the menu, the speed entry, a hit and each panel at 1280x800, 1024x768
and 390x844: no violations. With PL_SCREENSHOTS=DIR it leaves what it saw there.

usage: access_check.py PAGE.html PROJECTILE_REPLAY AXE.min.js [chromium|firefox]
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_check import FirefoxLesson, Lesson  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

SIZES = [(1280, 800), (1024, 768), (390, 844)]
RULES = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa']


class Access:
    def __init__(self, lesson, replay, axe, work, browser):
        self.lesson, self.replay, self.work, self.browser = lesson, replay, work, browser
        with open(axe, encoding='utf-8') as f:
            self.axe = f.read()
        self.shots = os.environ.get('PL_SCREENSHOTS')
        self.violations = {}

    def js(self, script):
        return self.lesson.js(script)

    def focused(self):
        return self.js("var a = document.activeElement; return !a ? '' : a === document.body ? 'body' : "
                       "(a.id || a.name || a.textContent.slice(0, 40) || a.tagName)")

    def press(self, key, held=None):
        self.lesson.send_key(key, held)

    def shown(self, element):
        return self.js("var e = document.getElementById('%s'); return !!e && !e.hidden" % element)

    def tab_to(self, element):
        """Tab from the picture on until the element has the focus (as far as the bar goes)."""
        for _ in range(self.js("return document.querySelectorAll('#controls button').length")):
            self.press(Keys.TAB)
            if self.focused() == element:
                return
        raise AssertionError('Tab from the picture never reached ' + element)

    def ringed(self):
        """Whether the focused element shows a focus ring: an outline at least 2 px wide."""
        return self.js("var s = getComputedStyle(document.activeElement);"
                       "return s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2")

    def dialog(self, element):
        """Whether the element is a dialog with a name, as a screen reader announces it."""
        return self.js("var e = document.getElementById('%s'), by = e.getAttribute('aria-labelledby');"
                       "return e.getAttribute('role') === 'dialog' && !!(e.getAttribute('aria-label') ||"
                       " (by && document.getElementById(by) && document.getElementById(by).textContent.trim()))" % element)

    def screenshot(self, name):
        if self.shots:
            os.makedirs(self.shots, exist_ok=True)
            self.lesson.save_screenshot(os.path.join(self.shots, self.browser + '-' + name + '.png'))

    def text_matches(self, screen):
        """The page's text region against projectile-replay's --text for the keys typed."""
        path = os.path.join(self.work, 'text.txt')
        subprocess.run([self.replay, '--keys', ' '.join(self.lesson.typed), '--text', path], check=True,
                       stdout=subprocess.DEVNULL)
        with open(path, encoding='utf-8') as f:
            expected = f.read().splitlines()
        self.lesson.wait_until(lambda: self.page_text() == expected, 'the text region of ' + screen, timeout=5) \
            if self.page_text() != expected else None
        got = self.page_text()
        self.lesson.check(got == expected, '%s: the page\'s text region reads as the replay tool\'s text%s'
                          % (screen, '' if got == expected else ': %r, not %r' % (got, expected)))

    def page_text(self):
        return self.js("return Array.from(document.querySelectorAll('#page-text p')).map(function (p) { return p.textContent; })")

    def announced(self, words, what):
        try:
            self.lesson.wait_until(lambda: any(words in told for told in self.js('return lessonPage.test.announced')),
                                   'the live region to tell ' + words, timeout=5)
            self.lesson.check(True, 'the live region tells %s: %s' % (what, words))
        except AssertionError:
            self.lesson.check(False, 'the live region never told %s (%r); it told %r'
                              % (words, what, self.js('return lessonPage.test.announced')))

    def check_axe(self, state):
        """axe-core's WCAG 2.2 A and AA rules at each size; the window is left at the first."""
        for width, height in SIZES:
            self.lesson.set_size(width, height)
            self.js('window.dispatchEvent(new Event("resize"))')
            if 'axe' not in self.js('return Object.keys(window)'):
                self.js(self.axe)
            result = self.lesson.js_promise(
                'axe.run(document, {runOnly: {type: "tag", values: %r}}).then(function (r) {'
                '  return r.violations.map(function (v) { return v.id + ": " + v.help + " (" +'
                '    v.nodes.map(function (n) { return n.target.join(" "); }).slice(0, 4).join(", ") + ")"; });'
                '}, function (e) { return ["axe failed: " + e]; })' % RULES)
            name = '%s at %dx%d' % (state, width, height)
            self.violations[name] = result
            self.lesson.check(not result, 'axe-core, WCAG 2.2 A and AA: %s: %s'
                              % (name, 'no violations' if not result else '; '.join(result)))
            if width == 390:
                self.screenshot(state.replace(' ', '-') + '-phone')
        self.lesson.set_size(*SIZES[0])
        self.js('window.dispatchEvent(new Event("resize"))')


def run(a):
    lesson = a.lesson
    lesson.wait_settled(0)
    lesson.check(a.focused() == 'screen', 'the picture has the keyboard from the start (%s)' % a.focused())
    a.text_matches('the title')
    a.check_axe('the title')

    lesson.type('space')
    a.text_matches('the menu')
    a.announced('МЕНЮ. * ПОЛНОЕ УСЛОВИЕ', 'the menu and its marked item')
    a.check_axe('the menu')

    # Tab from the picture goes through every button of the bar in order, and
    # on past the page's end (into the browser's own bar) back to the picture.
    buttons = a.js("return Array.from(document.querySelectorAll('#controls button')).filter(function (b) {"
                   " return !b.hidden && !b.disabled && b.offsetParent !== null; }).map(function (b) { return b.id || b.textContent; })")
    reached, unringed = [], []
    while len(reached) < len(buttons) + 3 and reached[-1:] != ['screen']:
        a.press(Keys.TAB)
        reached.append(a.focused())
        if reached[-1] in buttons and not a.ringed():
            unringed.append(reached[-1])
    in_page = [r for r in reached if r != 'body']
    lesson.check(in_page == buttons + ['screen'], 'Tab goes through every button of the bar in order and back to the '
                 'picture: %s%s' % (' '.join(reached), '' if in_page == buttons + ['screen'] else ', not %s' % buttons))
    lesson.check(not unringed, 'each button reached by Tab shows the page\'s focus ring, an outline of 2 px or more%s'
                 % ('' if not unringed else ': not ' + ' '.join(unringed)))
    lesson.page_focus()
    a.press(Keys.TAB)
    a.press(Keys.TAB, held=Keys.SHIFT)
    lesson.check(a.focused() == 'screen', 'Shift+Tab from the first button goes back to the picture (%s)' % a.focused())
    a.press(Keys.TAB)
    a.press(Keys.ESCAPE)
    lesson.check(a.focused() == 'screen', 'Esc on a button gives the keyboard back to the picture (%s)' % a.focused())

    # The help panel by keys: Tab to "?", Enter; the focus inside; Esc closes it and goes back to "?".
    a.tab_to('help-button')
    a.screenshot('focus-ring')
    a.press(Keys.ENTER)
    lesson.wait_until(lambda: a.shown('help'), 'the help panel', timeout=5)
    inside = a.js("return document.getElementById('help').contains(document.activeElement)")
    lesson.check(inside and a.dialog('help'), 'the help panel opened by Enter is a dialog and takes the focus (%s)'
                 % a.focused())
    a.screenshot('help-by-keys')
    a.check_axe('the help panel')
    lesson.set_size(320, 640)  # 1280 px at 400 %
    a.js('window.dispatchEvent(new Event("resize"))')
    wide = a.js("return document.getElementById('help').scrollWidth <= document.documentElement.clientWidth")
    lesson.check(wide, 'the help panel fits 320 px without scrolling sideways')
    a.screenshot('help-400-percent')
    lesson.set_size(*SIZES[0])
    a.press(Keys.ESCAPE)
    lesson.wait_until(lambda: not a.shown('help'), 'the help panel to close', timeout=5)
    lesson.check(a.focused() == 'help-button', 'Esc closes the panel and the focus goes back to "?" (%s)' % a.focused())
    a.press(Keys.ESCAPE)
    lesson.check(a.focused() == 'screen', 'and Esc again to the picture (%s)' % a.focused())

    # A whole try by the keyboard alone.
    lesson.type('down', 'enter', '2', '0')
    a.text_matches('the speed entry')
    a.announced('Введите скорость (м/с): 20', 'the typed speed')
    a.check_axe('the speed entry')
    lesson.type('0', 'enter')
    lesson.compare('hit-by-keys')
    a.text_matches('a hit at 200 m/s')
    a.announced('УPA ПОПАЛ!!!', 'the hit')
    a.check_axe('a hit')

    # The record of tries by F4 from the picture: a dialog with the focus, closed by Esc.
    a.press(Keys.F4)
    lesson.wait_until(lambda: a.shown('tries'), 'the record of tries', timeout=5)
    lesson.check(a.js("return document.getElementById('tries').contains(document.activeElement)") and a.dialog('tries'),
                 'the record of tries opened by F4 is a dialog and takes the focus (%s)' % a.focused())
    a.check_axe('the record of tries')
    a.press(Keys.ESCAPE)
    lesson.wait_until(lambda: not a.shown('tries'), 'the record of tries to close', timeout=5)
    lesson.check(a.focused() == 'screen', 'Esc closes it and the picture has the keyboard again (%s)' % a.focused())

    # The flight in metres by F3 beside the picture (shown at first where there is room), which
    # keeps the keyboard; F3 again brings it back as it was.
    first = a.shown('readouts')
    for shown in (not first, first):
        a.press(Keys.F3)
        lesson.wait_until(lambda: a.shown('readouts') == shown, 'the flight in metres to ' + ('show' if shown else 'go'),
                          timeout=5)
        lesson.check(a.focused() == 'screen', 'F3 %s the flight in metres and the picture keeps the keyboard (%s)'
                     % ('shows' if shown else 'hides', a.focused()))

    # The teacher's versions by keys: Enter on "Учителю" opens them, Tab goes in, Esc back to the picture.
    a.tab_to('teacher-toggle')
    a.press(Keys.ENTER)
    lesson.wait_until(lambda: a.shown('teacher'), 'the teacher\'s versions', timeout=5)
    a.press(Keys.TAB)
    inside = a.js("return document.getElementById('teacher').contains(document.activeElement) && "
                  "document.getElementById('teacher-toggle').getAttribute('aria-expanded') === 'true'")
    lesson.check(inside, 'Enter on "Учителю" opens the teacher\'s versions, told as expanded, and Tab goes into them (%s)'
                 % a.focused())
    a.press(Keys.ESCAPE)
    lesson.check(a.focused() == 'screen', 'Esc in them gives the keyboard back to the picture (%s)' % a.focused())
    a.check_axe('the teacher\'s versions')
    a.tab_to('teacher-toggle')
    a.press(Keys.ENTER)
    lesson.wait_until(lambda: not a.shown('teacher'), 'the teacher\'s versions to close', timeout=5)
    a.press(Keys.ESCAPE)
    lesson.check(a.focused() == 'screen', 'Enter on "Учителю" again closes them, Esc back to the picture (%s)'
                 % a.focused())

    lesson.type('esc', 'down', 'enter', '1', '6', '5', 'enter')
    a.text_matches('a miss at 165 m/s')
    a.announced('ЭХ ТЫ, НЕ ПОПАЛ.', 'the miss')
    a.screenshot('miss')

    # "Контраст": the same page in the high-contrast colours, the sky bright.
    def sky():
        return a.js("var c = lessonPage.test.canvas(), f = lessonPage.test.direct() ? 1 : lessonPage.test.factor();"
                    "var d = c.getContext('2d').getImageData(100 * f, 300 * f, 1, 1).data; return [d[0], d[1], d[2]];")
    before = sky()
    a.js("document.getElementById('contrast').click()")
    try:
        lesson.wait_until(lambda: sky() == [170, 255, 255], 'the high-contrast sky', timeout=5)
        lesson.check(before == [0, 170, 170], '"Контраст" shows the firing range\'s sky in its high-contrast colour')
    except AssertionError:
        lesson.check(False, '"Контраст" left the sky %r (before: %r)' % (sky(), before))
    a.screenshot('contrast')

    # The two explanation pages, their hand-drawn symbols read as α, v, ₀, ² and °.
    lesson.type('esc', 'enter')
    a.text_matches('the full statement')
    lesson.check(any('под углом α = 60° со скоростью 400 м/с' in line for line in a.page_text()),
                 'the full statement\'s text reads the drawn alpha and degree sign')
    lesson.type('esc', 'down', 'down', 'enter')
    a.text_matches('the model')
    lesson.check('2 * v₀² * sin α * cos α S =' in a.page_text(), 'the model\'s text reads v₀² and α')


def main():
    page, replay, axe = sys.argv[1], sys.argv[2], sys.argv[3]
    browser = sys.argv[4] if len(sys.argv) > 4 else 'chromium'
    with tempfile.TemporaryDirectory() as work:
        lesson = (FirefoxLesson if browser == 'firefox' else Lesson)(page, replay, work)
        try:
            lesson.set_size(*SIZES[0])
            access = Access(lesson, replay, axe, work, browser)
            try:
                run(access)
            except AssertionError as error:
                lesson.check(False, str(error))
        finally:
            lesson.close()
        if lesson.failures:
            print('%d check(s) failed' % lesson.failures)
            return 1
        print('in %s the page is usable by the keyboard alone and tells a screen reader what it shows' % browser)
        return 0


if __name__ == '__main__':
    sys.exit(main())

// reader.js -- the lesson for a student who does not see the picture or uses
// no pointer: the page's text in a region a screen reader reads line by line
// (the program tells it with each frame, from the services' text twin), the
// news of the lesson in a polite live region (a new screen's heading, the
// marker's item, the typed speed, the outcome, the teacher's states), a short
// description of what the picture shows, the keyboard's way from the picture
// to the buttons and panels and back, and the high-contrast colours.
//
// The lesson takes keys only while the picture has focus (or nothing has):
// Tab goes from the picture to the bar, Esc from a button back to the
// picture; a panel takes the focus when it opens, Esc closes it, and the
// focus goes back to whatever opened it. A teacher's F key works anywhere.

lessonPage.reader = {
  kSettleMs: 250,  // news that comes this close together is told as one
  lines: [],       // the page's text as it now reads
  told: false,     // whether any text came yet
  pending: null,   // news not yet told: {fresh, lines}
  pendingTimer: 0,
  kind: -1,        // what the lesson waits for (numbers.waitKinds), -1 while it is busy
  canvas: null,
  contrast: false,
  panelOpeners: {},  // the element that had the focus when each panel opened

  // --- The text and the news ---------------------------------------------------
  // `lines`: the whole page's text, a line each; `news`: what changed, as
  // text_news.hpp says (a new page after an empty line).
  showText: function (lines, news) {
    this.lines = lines ? lines.replace(/\n$/, '').split('\n') : [];
    var region = document.getElementById('page-text');
    if (region) {
      region.textContent = '';
      for (var i = 0; i < this.lines.length; i++) {
        var line = document.createElement('p');
        line.textContent = this.lines[i];
        region.appendChild(line);
      }
    }
    var fresh = !this.told || news.charAt(0) === '\n';
    this.told = true;
    var lines = news.replace(/^\n/, '').replace(/\n$/, '').split('\n').filter(function (l) { return l !== ''; });
    // A screen is drawn over several frames: what comes together is told once.
    if (fresh || !this.pending) this.pending = { fresh: fresh, lines: [] };
    this.pending.lines = this.pending.lines.concat(lines);
    clearTimeout(this.pendingTimer);
    var reader = this;
    this.pendingTimer = setTimeout(function () { reader.tellPending(); }, this.kSettleMs);
    this.describe();
  },
  // The lesson waits for a key with its page on screen: what it drew is told now.
  settled: function () {
    clearTimeout(this.pendingTimer);
    this.tellPending();
  },
  // A new screen is told by its heading and the marker's item; on the same
  // screen each line that changed is told as it now reads.
  tellPending: function () {
    var pending = this.pending;
    this.pending = null;
    if (!pending) return;
    var told = pending.lines;
    if (pending.fresh) told = told.filter(function (l, i) { return i === 0 || l.charAt(0) === '*'; });
    var seen = {};
    told = told.filter(function (l) { var again = seen[l]; seen[l] = true; return !again; });
    if (told.length) this.announce(told.join('. '));
  },
  announce: function (text) {
    var live = document.getElementById('announce');
    if (!live) return;
    // The same words again are still news: the region is emptied first.
    live.textContent = '';
    setTimeout(function () { live.textContent = text; }, 50);
    lessonPage.test.announced.push(text);
  },
  // The teacher's state line, announced when it changes.
  stateShown: function (line) {
    if (this.stateLine !== undefined && line !== this.stateLine) this.announce(line);
    this.stateLine = line;
  },

  // --- What the picture shows ---------------------------------------------------
  waitFor: function (kind) {
    this.kind = kind;
    this.describe();
  },
  describe: function () {
    if (!this.canvas) return;
    var text = this.lines.join(' ');
    var kinds = lessonPage.program.numbers ? lessonPage.program.numbers.waitKinds : {};
    var words;
    if (this.kind === kinds.title) words = 'Заставка: самолёт с флагом в голубом небе.';
    else if (this.kind === kinds.menu) words = 'Меню урока.';
    else if (this.kind === kinds.speedEntry) words = 'Краткое условие: что дано, и ввод скорости самолёта.';
    else if (/ПОПАЛ!!!/.test(text)) words = 'Полигон: снаряд долетел до самолёта, взрыв — попадание.';
    else if (/НЕ ПОПАЛ/.test(text)) words = 'Полигон: снаряд пролетел мимо самолёта — промах.';
    else if (/ПОЛНОЕ УСЛОВИЕ/.test(text)) words = 'Рисунок условия: оси X и Y, пушка под углом α, высота H и парабола снаряда.';
    else if (/МОДЕЛЬ/.test(text)) words = 'Формулы решения и ответ.';
    else if (this.kind === kinds.screenEnd) words = 'Экран урока.';
    else words = 'Полигон: пушка стреляет, снаряд летит по параболе, самолёт летит на высоте H.';
    this.canvas.setAttribute('aria-label', 'Урок «Полёт снаряда». ' + words);
  },

  // --- The keyboard -----------------------------------------------------------
  // Whether the lesson takes this key: only while the picture (or nothing)
  // has the focus, and never Tab, which moves the focus on; a teacher's F key
  // or Pause from anywhere.
  lessonTakes: function (event) {
    var focused = document.activeElement;
    if (!focused || focused === document.body || focused === this.canvas) return event.key !== 'Tab';
    return /^F([1-9]|1[0-2])$/.test(event.key) || event.key === 'Pause';
  },
  // Esc from a panel closes it; from a button of the bar it goes back to the picture.
  keyDown: function (event) {
    if (event.key !== 'Escape' || this.lessonTakes(event)) return;
    var focused = document.activeElement;
    var panel = focused && focused.closest ? focused.closest('.panel') : null;
    event.preventDefault();
    if (panel) {
      var close = panel.querySelector('button[id$="-close"]');
      if (close) close.click();
    } else {
      this.canvas.focus({ preventScroll: true });
    }
  },
  // A panel that opens takes the focus; one that closes gives it back.
  panelChanged: function (panel) {
    var focused = document.activeElement;
    if (!panel.hidden) {
      if (!panel.contains(focused)) this.panelOpeners[panel.id] = focused;
      panel.focus({ preventScroll: true });
    } else if (panel.contains(focused) || focused === document.body || !focused) {
      var back = this.panelOpeners[panel.id];
      if (!back || back === document.body || back.hidden || back.disabled) back = this.canvas;
      back.focus({ preventScroll: true });
    }
  },

  // --- High contrast ------------------------------------------------------------
  setContrast: function (on) {
    this.contrast = on;
    var button = document.getElementById('contrast');
    if (button) button.setAttribute('aria-pressed', on ? 'true' : 'false');
    lessonPage.program.setContrast(on);
    try { localStorage.setItem('projectile-lesson.contrast', on ? '1' : '0'); } catch (e) {}
  },
  // Once the program runs: the colours the student chose last time, or the address's ?contrast=high.
  programReady: function () {
    var chosen = /[?&]contrast=high(&|$)/.test(location.search);
    try { chosen = chosen || localStorage.getItem('projectile-lesson.contrast') === '1'; } catch (e) {}
    if (chosen) this.setContrast(true);
  },

  setUp: function (canvas) {
    var reader = this;
    this.canvas = canvas;
    canvas.tabIndex = 0;
    canvas.focus({ preventScroll: true });
    canvas.addEventListener('pointerdown', function () { canvas.focus({ preventScroll: true }); });
    window.addEventListener('keydown', function (event) { reader.keyDown(event); }, true);
    var panels = document.querySelectorAll('.panel');
    var watch = new MutationObserver(function (changes) {
      for (var i = 0; i < changes.length; i++) reader.panelChanged(changes[i].target);
    });
    for (var i = 0; i < panels.length; i++) {
      panels[i].tabIndex = -1;
      watch.observe(panels[i], { attributes: true, attributeFilter: ['hidden'] });
    }
    // On a phone the teacher's buttons stand behind one button.
    var fold = document.getElementById('bar-toggle');
    if (fold) {
      fold.addEventListener('mousedown', function (event) { event.preventDefault(); });
      fold.addEventListener('click', function (event) {
        var open = document.body.classList.toggle('bar-open');
        fold.setAttribute('aria-expanded', open ? 'true' : 'false');
        if (event.detail > 0) fold.blur();
        window.dispatchEvent(new Event('resize'));  // the bar's height has changed
      });
    }
    var contrast = document.getElementById('contrast');
    if (contrast) {
      contrast.addEventListener('mousedown', function (event) { event.preventDefault(); });
      contrast.addEventListener('click', function (event) {
        reader.setContrast(!reader.contrast);
        if (event.detail > 0) event.currentTarget.blur();
      });
    }
    if (lessonPage.icon) {
      var link = document.querySelector('link[rel="icon"]');
      if (link) link.href = lessonPage.icon;
    }
    this.describe();
  },
};

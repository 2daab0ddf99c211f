// class.js -- the page for a whole class: the record of tries, "Ещё попытка",
// the projector's full screen, the state badge over the picture and the help.
//
// The record lives in the browser's local storage, so that it outlasts a
// reload; the back end tells each try (typed text, speed, outcome, variant)
// and the page adds the time of day. In full screen only the picture is seen:
// the buttons and the state come up while the pointer moves or a teacher's key
// is pressed, and go again after a few seconds. The badge stands over the
// picture's top right corner, never in the lesson's page, with letters at
// least as tall as the lesson's own text at any size.

var plClass = {
  kStore: 'projectile-lesson.tries',
  kBarMs: 3000,      // how long the bar stays up in full screen after the last use
  header: 'номер,введено,скорость,итог,время,вариант\r\n',
  tries: [],         // {number, typed, speed, hit, variant, time}
  triesShown: false,
  helpShown: false,
  nextTry: false,    // whether "Ещё попытка" acts now
  projector: false,  // full screen: only the picture
  barUp: true,
  barTimer: 0,
  place: null,       // the picture's place in the stage, CSS px

  // --- The record of tries ---------------------------------------------------
  start: function (header) {
    if (header) this.header = header;
  },
  load: function () {
    try {
      var stored = JSON.parse(window.localStorage.getItem(this.kStore) || '[]');
      if (Array.isArray(stored)) this.tries = stored.filter(function (t) { return t && typeof t.typed === 'string'; });
    } catch (e) {
      this.tries = [];  // no storage (a file opened in a strict browser), or a damaged record
    }
  },
  save: function () {
    try { window.localStorage.setItem(this.kStore, JSON.stringify(this.tries)); } catch (e) {}
  },
  timeOfDay: function () {
    var d = new Date();
    var two = function (n) { return (n < 10 ? '0' : '') + n; };
    return two(d.getHours()) + ':' + two(d.getMinutes()) + ':' + two(d.getSeconds());
  },
  tryMade: function (typed, speed, hit, variant) {
    var last = this.tries.length ? this.tries[this.tries.length - 1].number : 0;
    this.tries.push({ number: last + 1, typed: typed, speed: speed, hit: hit, variant: variant || 0,
                      time: this.timeOfDay() });
    this.save();
    this.renderTries();
  },
  hits: function () { return this.tries.filter(function (t) { return t.hit; }).length; },
  clearTries: function (onlyWhenShown) {
    if (onlyWhenShown && !this.triesShown) return;
    this.tries = [];
    this.save();
    this.renderTries();
  },
  csvField: function (text) {
    text = String(text);
    if (!/[",\r\n]/.test(text) && text.trim() === text) return text;
    return '"' + text.replace(/"/g, '""') + '"';
  },
  csv: function () {
    var field = this.csvField;
    return this.header + this.tries.map(function (t) {
      return [t.number, field(t.typed), field(t.speed), t.hit ? 'попал' : 'не попал', field(t.time),
              t.variant ? t.variant : ''].join(',') + '\r\n';
    }).join('');
  },
  download: function () {
    var blob = new Blob([this.csv()], { type: 'text/csv;charset=utf-8' });
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'попытки.csv';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  },
  toggleTries: function () {
    this.triesShown = !this.triesShown;
    if (this.triesShown) this.helpShown = false;
    this.renderTries();
    this.renderHelp();
  },
  renderTries: function () {
    var panel = document.getElementById('tries');
    if (!panel) return;
    panel.hidden = !this.triesShown;
    var button = document.getElementById('tries-button');
    if (button) button.setAttribute('aria-pressed', this.triesShown ? 'true' : 'false');
    var hits = this.hits();
    document.getElementById('tries-count').textContent = 'Попытки: ' + this.tries.length + ', попали ' + hits +
        ', не попали ' + (this.tries.length - hits);
    var body = document.getElementById('tries-rows');
    body.textContent = '';
    var anyVariant = this.tries.some(function (t) { return t.variant; });
    document.getElementById('tries-variant').hidden = !anyVariant;
    for (var i = 0; i < this.tries.length; i++) {
      var t = this.tries[i];
      var row = document.createElement('tr');
      var cells = [t.number, t.typed, t.speed, t.hit ? 'попал' : 'не попал', t.time];
      if (anyVariant) cells.push(t.variant || '');
      for (var j = 0; j < cells.length; j++) {
        var cell = document.createElement('td');
        cell.textContent = cells[j];
        row.appendChild(cell);
      }
      if (t.hit) row.className = 'hit';
      body.appendChild(row);
    }
    document.getElementById('tries-empty').hidden = this.tries.length > 0;
    var scroller = document.getElementById('tries-table');
    if (scroller) scroller.scrollTop = scroller.scrollHeight;  // the newest, at the bottom, in view
  },

  // --- "Ещё попытка" -----------------------------------------------------------
  nextTryAvailable: function (available) {
    this.nextTry = available;
    var button = document.getElementById('nexttry');
    if (button) button.disabled = !available;
    this.renderScreenKey();
  },
  // Where the on-screen keys stand, the command stands with them at a try's
  // end: one more key of the wait, laid out with the others.
  kScreenKey: 100,  // no key of the lesson's waits has this number
  renderScreenKey: function () {
    if (typeof plTouch === 'undefined' || !plTouch.keys) return;
    var key = this.kScreenKey;
    var keys = plTouch.keys.filter(function (k) { return k.key !== key; });
    if (this.nextTry && plTouch.kind === 4) keys.push({ key: key, label: 'Ещё попытка', active: true });
    if (keys.length === plTouch.keys.length && keys.every(function (k, i) { return k === plTouch.keys[i]; })) return;
    plTouch.keys = keys;
    plTouch.render();
  },
  command: function (name) {
    if (!plPage.ready) return;
    if (name === 'nexttry' && 'next-try' in plCommands) _pl_web_command(plCommands['next-try']);
    plPage.wake(0);
  },

  // --- Help --------------------------------------------------------------------
  toggleHelp: function () {
    this.helpShown = !this.helpShown;
    if (this.helpShown) this.triesShown = false;
    this.renderHelp();
    this.renderTries();
  },
  renderHelp: function () {
    var help = document.getElementById('help');
    if (help) help.hidden = !this.helpShown;
    var button = document.getElementById('help-button');
    if (button) button.setAttribute('aria-pressed', this.helpShown ? 'true' : 'false');
  },

  // --- The projector -----------------------------------------------------------
  // In full screen the bar lies over the picture's bottom edge and takes no room.
  barTakesRoom: function () { return !this.projector; },
  fullScreenChanged: function () {
    var d = document;
    this.projector = !!(d.fullscreenElement || d.webkitFullscreenElement);
    document.body.classList.toggle('projector', this.projector);
    this.wakeBar();
  },
  wakeBar: function () {
    clearTimeout(this.barTimer);
    this.setBar(true);
    if (!this.projector) return;
    var self = this;
    this.barTimer = setTimeout(function () { self.setBar(false); }, this.kBarMs);
  },
  setBar: function (up) {
    this.barUp = up;
    document.body.classList.toggle('bar-hidden', this.projector && !up);
  },

  // --- The badge over the picture ----------------------------------------------
  // The picture's place in the stage, from plPage.fit.
  placed: function (place) {
    this.place = place;
    this.renderBadge();
  },
  badgeWords: function () {
    var words = [];
    if (plPage.ended) return words;
    if (plPage.paused) words.push('ПАУЗА');
    var shift = plPage.paceShift || 0;
    if (shift !== 0) words.push('×' + (shift < 0 ? '1/' + (1 << -shift) : String(1 << shift)));
    if (plAudio.muted) words.push('без звука');
    else if (plAudio.silent()) words.push('нет звука');
    else if (!plAudio.running()) words.push('Звук: нажмите любую клавишу');
    return words;
  },
  renderBadge: function () {
    var badge = document.getElementById('badge');
    if (!badge || !this.place) return;
    var words = this.badgeWords();
    badge.hidden = words.length === 0;
    badge.textContent = words.join('  ');
    // A text cell of the lesson is 16 page pixels high; the badge's letters
    // are as tall as the lesson's capitals at least, however large the picture.
    var scale = this.place.width / 640;
    var size = Math.max(16, Math.ceil(16 * scale));
    badge.style.fontSize = size + 'px';
    badge.style.lineHeight = size + 'px';
    badge.style.padding = Math.ceil(4 * scale) + 'px ' + Math.ceil(6 * scale) + 'px';
    badge.style.borderWidth = Math.max(1, Math.round(scale)) + 'px';
    badge.style.top = (this.place.top + Math.ceil(4 * scale)) + 'px';
    badge.style.right = '';
    var stage = document.getElementById('stage');
    var right = (stage ? stage.clientWidth : window.innerWidth) - (this.place.left + this.place.width);
    badge.style.right = (right + Math.ceil(4 * scale)) + 'px';
  },

  setUp: function () {
    if (this.ready) return;
    this.ready = true;
    this.load();
    var controls = document.getElementById('controls');
    if (controls) controls.hidden = false;  // without a script there are no buttons at all
    var self = this;
    var on = function (id, what) {
      var element = document.getElementById(id);
      if (!element) return;
      element.addEventListener('mousedown', function (event) { event.preventDefault(); });
      element.addEventListener('click', function (event) {
        plAudio.unlock();
        what();
        event.currentTarget.blur();
      });
    };
    on('nexttry', function () { self.command('nexttry'); });
    on('tries-button', function () { self.toggleTries(); });
    on('tries-close', function () { self.toggleTries(); });
    on('tries-clear', function () { self.clearTries(false); });
    on('tries-csv', function () { self.download(); });
    on('help-button', function () { self.toggleHelp(); });
    on('help-close', function () { self.toggleHelp(); });
    var wake = function () { self.wakeBar(); };
    window.addEventListener('pointermove', wake);
    window.addEventListener('pointerdown', wake);
    document.addEventListener('fullscreenchange', function () { self.fullScreenChanged(); plPage.fit(); });
    document.addEventListener('webkitfullscreenchange', function () { self.fullScreenChanged(); plPage.fit(); });
    // The on-screen keys are drawn anew for every wait; "Ещё попытка" joins them.
    var end = plTouch.end;
    plTouch.end = function () {
      end.apply(plTouch, arguments);
      self.renderScreenKey();
    };
    this.nextTryAvailable(false);
    this.renderTries();
    this.renderHelp();
    this.fullScreenChanged();
  },
};

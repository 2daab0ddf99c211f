// record.js -- the page for a whole class: the record of tries and its panel,
// the help panel, and the state badge over the picture.
//
// The record lives in the browser's local storage, so that it outlasts a
// reload; the back end tells each try (typed text, speed, outcome, variant)
// and the page adds the time of day. The badge stands over the picture's top
// right corner, never in the lesson's page, with letters at least as tall as
// the lesson's own text at any size.

lessonPage.record = {
  kStore: 'projectile-lesson.tries',
  header: 'номер,введено,скорость,итог,время,вариант\r\n',
  tries: [],         // {number, typed, speed, hit, variant, time}
  triesShown: false,
  helpShown: false,
  place: null,       // the picture's place in the stage, CSS px
  state: null,       // what the badge tells: the page's state and the sound's
  ready: false,
  wires: { gesture: null },  // a press: the browser may now start the sound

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

  // --- The badge over the picture ----------------------------------------------
  // The picture's place in the stage, from the page's layout.
  placed: function (place) {
    this.place = place;
    this.renderBadge();
  },
  // The page's state {paused, paceShift, ended, sound} as the badge tells it.
  showState: function (state) {
    this.state = state;
    this.renderBadge();
  },
  badgeWords: function () {
    var words = [];
    var state = this.state;
    if (!state || state.ended) return words;
    if (state.paused) words.push('ПАУЗА');
    var shift = state.paceShift || 0;
    if (shift !== 0) words.push('×' + (shift < 0 ? '1/' + (1 << -shift) : String(1 << shift)));
    if (state.sound === 'muted') words.push('без звука');
    else if (state.sound === 'none') words.push('нет звука');
    else if (state.sound === 'waiting') words.push('Звук: нажмите любую клавишу');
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
    this.load();
    var record = this;
    var on = function (id, what) {
      var element = document.getElementById(id);
      if (!element) return;
      element.addEventListener('mousedown', function (event) { event.preventDefault(); });
      element.addEventListener('click', function (event) {
        record.wires.gesture();
        what();
        event.currentTarget.blur();
      });
    };
    on('tries-button', function () { record.toggleTries(); });
    on('tries-close', function () { record.toggleTries(); });
    on('tries-clear', function () { record.clearTries(false); });
    on('tries-csv', function () { record.download(); });
    on('help-button', function () { record.toggleHelp(); });
    on('help-close', function () { record.toggleHelp(); });
    this.renderTries();
    this.renderHelp();
    this.ready = true;
  },
};

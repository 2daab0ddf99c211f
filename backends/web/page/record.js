// record.js -- the page for a whole class: the record of tries and its panel,
// the help panel, and the state badge over the picture.
//
// The program keeps the record and says what the panel shows; this part keeps
// it in the browser's local storage, so that it outlasts a reload, and tells
// the program when another tab has stored it. A save the storage refuses
// (full, or closed to pages opened from a file) is said on the page, in the
// panel and in the badge, and tried again until it succeeds; the tries stay
// in memory meanwhile. The badge stands over the picture's top right corner,
// never in the lesson's page, with letters at least as tall as the lesson's
// own text at any size.

lessonPage.record = {
  kStore: 'projectile-lesson.tries',
  kRetryMs: 5000,    // how often a refused save is tried again
  panel: null,       // what the panel shows, as the program said it last
  triesShown: false,
  helpShown: false,
  place: null,       // the picture's place in the stage, CSS px
  state: null,       // what the badge tells: the page's state and the sound's
  retryTimer: 0,
  ready: false,
  wires: { gesture: null },  // a press: the browser may now start the sound

  // --- The record of tries ---------------------------------------------------
  // The stored text; empty where there is none or no storage at all.
  stored: function () {
    try {
      return window.localStorage.getItem(this.kStore) || '';
    } catch (e) {
      return '';
    }
  },
  store: function (text) {
    try {
      window.localStorage.setItem(this.kStore, text);
      return true;
    } catch (e) {
      return false;  // full, or no storage for this page
    }
  },
  // The record as the program says it now: {heading, rows, hits, variants,
  // names, student, class, undo, unsaved, refused}.
  show: function (panel) {
    this.panel = panel;
    clearTimeout(this.retryTimer);
    if (panel.unsaved) this.retryTimer = setTimeout(function () { lessonPage.program.saveRecord(); }, this.kRetryMs);
    var warning = document.getElementById('record-unsaved');
    if (warning) warning.hidden = !panel.unsaved;
    this.renderTries();
    this.renderBadge();
  },
  download: function (text, name) {
    var blob = new Blob([text === undefined ? lessonPage.program.csv() : text], { type: 'text/csv;charset=utf-8' });
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name || 'попытки.csv';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  },
  // The records a teacher chose (the lab's downloads, the windows' logs) and
  // this page's own, merged into one file to save: every try once, by time.
  mergeFiles: function (files) {
    var record = this;
    var own = this.panel && this.panel.rows.length ? [{ name: 'этой страницы', text: lessonPage.program.csv() }] : [];
    var reads = Array.prototype.map.call(files, function (file) {
      return file.text().then(function (text) { return { name: file.name, text: text }; });
    });
    return Promise.all(reads).then(function (records) {
      var merged = lessonPage.program.mergeRecords(own.concat(records));
      var message = document.getElementById('tries-merged');
      if (merged.error) {
        record.mergeMessage = 'Не объединено: «' + merged.file + '» — ' + merged.error + '.';
      } else {
        var tries = merged.csv.split('\r\n').length - 2;
        record.mergeMessage = 'Объединено записей: ' + (own.length + records.length) + ', попыток в них: ' + tries +
            '; файл «попытки-класса.csv» сохранён.';
        record.download(merged.csv, 'попытки-класса.csv');
      }
      if (message) {
        message.textContent = record.mergeMessage;
        message.hidden = false;
      }
      return merged;
    });
  },
  toggleTries: function () {
    // During a test the record (every try and its outcome) opens only when asked twice.
    if (!this.triesShown && lessonPage.bar && !lessonPage.bar.mayOpenDuringTest('Идёт контрольная. Открыть таблицу попыток?')) return;
    this.triesShown = !this.triesShown;
    if (this.triesShown) this.helpShown = false;
    var confirm = document.getElementById('tries-confirm');
    if (confirm) confirm.hidden = true;  // a question left open is no answer
    this.renderTries();
    this.renderHelp();
  },
  renderTries: function () {
    var panel = document.getElementById('tries');
    var record = this.panel;
    if (!panel || !record) return;
    panel.hidden = !this.triesShown;
    var button = document.getElementById('tries-button');
    if (button) button.setAttribute('aria-pressed', this.triesShown ? 'true' : 'false');
    document.getElementById('tries-count').textContent = record.heading;
    var body = document.getElementById('tries-rows');
    body.textContent = '';
    document.getElementById('tries-variant').hidden = !record.variants;
    Array.prototype.forEach.call(document.querySelectorAll('.tries-names'), function (h) { h.hidden = !record.names; });
    // The fields show the names the record keeps, unless someone is typing in them.
    var student = document.getElementById('tries-student'), group = document.getElementById('tries-class');
    if (student && document.activeElement !== student && document.activeElement !== group) {
      student.value = record.student;
      group.value = record['class'];
    }
    var undo = document.getElementById('tries-undo');
    if (undo) undo.hidden = !record.undo;
    for (var i = 0; i < record.rows.length; i++) {
      var cells = record.rows[i].slice(0, record.variants ? 6 : 5);
      if (record.names) cells = cells.concat(record.rows[i].slice(6, 8));
      var row = document.createElement('tr');
      for (var j = 0; j < cells.length; j++) {
        var cell = document.createElement('td');
        cell.textContent = cells[j];
        row.appendChild(cell);
      }
      if (record.hits[i]) row.className = 'hit';
      body.appendChild(row);
    }
    document.getElementById('tries-empty').hidden = record.rows.length > 0;
    var unsaved = document.getElementById('tries-unsaved');
    if (unsaved) unsaved.hidden = !record.unsaved;
    var refused = document.getElementById('tries-refused');
    if (refused) {
      refused.hidden = !record.refused;
      refused.textContent = record.refused ? 'В хранилище браузера нашлись записи, которые не являются попытками урока, ' +
          'и не прочитаны: ' + record.refused + '.' : '';
    }
    var scroller = document.getElementById('tries-table');
    if (scroller) scroller.scrollTop = scroller.scrollHeight;  // the newest, at the bottom, in view
  },

  // The names in the fields for the next tries.
  nameStudent: function () {
    var said = lessonPage.program.nameStudent(document.getElementById('tries-student').value,
                                              document.getElementById('tries-class').value);
    var message = document.getElementById('tries-who-said');
    message.hidden = false;
    message.className = said ? 'warning' : '';
    var record = this.panel || { student: '', 'class': '' };
    message.textContent = said ? 'Имя не принято: ' + said + '.' :
        record.student || record['class'] ? 'Следующие попытки: ' + [record.student, record['class']].filter(Boolean).join(', ') + '.'
                                          : 'Следующие попытки — без имени.';
  },
  // Clearing asks first, in the panel itself (Shift+F4 too); "Вернуть" puts
  // the tries back until the page is closed.
  askClear: function () {
    if (!this.triesShown) return;
    var dialog = document.getElementById('tries-confirm');
    dialog.hidden = false;
    document.getElementById('tries-confirm-no').focus({ preventScroll: true });
  },
  answerClear: function (yes) {
    document.getElementById('tries-confirm').hidden = true;
    if (yes) lessonPage.program.clearRecord();
    var next = document.getElementById(yes && this.panel && this.panel.undo ? 'tries-undo' : 'tries-clear');
    if (next) next.focus({ preventScroll: true });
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
  // The badge's words, as the program says them for the page's state.
  badgeWords: function () {
    var state = this.state;
    if (!state || state.ended) return '';
    return lessonPage.program.badge(state);
  },
  renderBadge: function () {
    var badge = document.getElementById('badge');
    if (!badge || !this.place) return;
    var words = this.badgeWords();
    badge.hidden = words === '';
    badge.textContent = words;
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
    var record = this;
    // Another tab of the lesson (or another page) has changed the stored record.
    window.addEventListener('storage', function (event) {
      if (event.key === record.kStore || event.key === null) lessonPage.program.recordChanged();
    });
    var on = function (id, what) {
      var element = document.getElementById(id);
      if (!element) return;
      element.addEventListener('mousedown', function (event) { event.preventDefault(); });
      element.addEventListener('click', function (event) {
        record.wires.gesture();
        what();
        if (event.detail > 0) event.currentTarget.blur();  // a pointer's press; the keyboard's keeps its place
      });
    };
    on('tries-button', function () { record.toggleTries(); });
    on('tries-close', function () { record.toggleTries(); });
    on('tries-clear', function () { record.askClear(); });
    on('tries-confirm-yes', function () { record.answerClear(true); });
    on('tries-confirm-no', function () { record.answerClear(false); });
    on('tries-undo', function () { lessonPage.program.undoClear(); });
    var who = document.getElementById('tries-who');
    if (who) who.addEventListener('submit', function (event) {
      event.preventDefault();
      record.nameStudent();
    });
    on('tries-csv', function () { record.download(); });
    on('tries-sheet', function () { record.download(lessonPage.program.sheetCsv(), 'попытки-для-таблицы.csv'); });
    var chooser = document.getElementById('tries-files');
    on('tries-merge', function () { if (chooser) chooser.click(); });
    if (chooser) chooser.addEventListener('change', function () {
      if (chooser.files.length) record.mergeFiles(chooser.files);
      chooser.value = '';
    });
    on('help-button', function () { record.toggleHelp(); });
    on('help-close', function () { record.toggleHelp(); });
    this.renderHelp();
    this.ready = true;
  },
};

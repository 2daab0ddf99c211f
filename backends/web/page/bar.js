// bar.js -- the teacher's bar under the picture: the buttons, the state line,
// full screen and the projector, and the panel that chooses the lesson's
// version.
//
// In full screen only the picture is seen: the bar lies over its bottom edge,
// comes up while the pointer moves or a teacher's key is pressed, and goes
// again after a few seconds.

lessonPage.bar = {
  kBarMs: 3000,      // how long the bar stays up in full screen after the last use
  kHelpMs: 8000,     // how long full screen's way out is told in place of the state
  projector: false,  // full screen: only the picture
  barUp: true,
  barTimer: 0,
  helpTimer: 0,
  lesson: null,      // the version of the lesson the page runs {variant, neutral, corrected, lab, error}
  form: null,        // the teacher's choice of that version
  wires: {
    gesture: null,     // a press: the browser may now start the sound
    relayout: null,    // the bar's height may have changed: the page is laid out again
    toggleMute: null,  // the mute button
  },

  // The room the bar takes from the stage, CSS px: none in full screen, where it lies over the picture.
  room: function () {
    var controls = document.getElementById('controls');
    return controls && !this.projector ? controls.offsetHeight : 0;
  },
  // In full screen the band at the stage's bottom the bar lies over, shown or
  // faded (it takes a press either way), CSS px; none outside full screen.
  over: function () {
    var controls = document.getElementById('controls');
    return controls && this.projector ? controls.offsetHeight : 0;
  },

  // The state line: the variant, running or paused or ended, the pace, the sound.
  showState: function (state) {
    var parts = [];
    var lesson = this.lesson;
    if (lesson && lesson.variant) parts.push('Вариант ' + lesson.variant);
    if (state.ended) parts.push('Урок окончен');
    else if (state.paused) parts.push('Пауза');
    else parts.push('Урок идёт');
    var shift = state.paceShift || 0;
    var pace = shift < 0 ? '1/' + (1 << -shift) : String(1 << shift);
    parts.push('Темп ×' + pace);
    // The truth from the first moment: before a key or click the browser keeps the sound off.
    parts.push({ muted: 'Звук выключен', on: 'Звук включён', none: 'Нет звука',
                 waiting: 'Звук: нажмите любую клавишу' }[state.sound]);
    var line = document.getElementById('state');
    if (line) line.textContent = parts.join('   ');
    lessonPage.reader.stateShown(parts.join('. '));
    var pause = document.getElementById('pause');
    if (pause) pause.setAttribute('aria-pressed', state.paused ? 'true' : 'false');
    var mute = document.getElementById('mute');
    if (mute) mute.setAttribute('aria-pressed', state.sound === 'muted' ? 'true' : 'false');
  },

  // The version of the lesson this page runs, as its address asked for it,
  // and the line that says why it did not, if it could not.
  showLesson: function (lesson) {
    this.lesson = lesson;
    var message = document.getElementById('lesson-error');
    if (message) {
      message.textContent = lesson.error ? 'Адрес урока не понят, идёт урок без изменений: ' + lesson.error : '';
      message.hidden = !lesson.error;
    }
    this.choose(lesson);
  },

  lessonEnded: function () {
    var again = document.getElementById('again');
    if (again) again.hidden = false;
  },

  // A test runs: the bar offers its end, and the teacher's panels ask first.
  testRunning: false,
  setTestRunning: function (running) {
    this.testRunning = running;
    var button = document.getElementById('end-test');
    if (button) button.hidden = !running;
  },
  // Whether a teacher's panel may open now: at once outside a test, during one
  // only when the teacher says yes to `question`.
  mayOpenDuringTest: function (question) { return !this.testRunning || window.confirm(question); },
  // "Ещё попытка" acts, or no longer does.
  setNextTry: function (available) {
    var button = document.getElementById('nexttry');
    if (button) button.disabled = !available;
  },

  // --- Full screen and the projector -------------------------------------------
  toggleFullScreen: function () {
    var d = document;
    var element = d.fullscreenElement || d.webkitFullscreenElement;
    if (element) {
      (d.exitFullscreen || d.webkitExitFullscreen).call(d);
    } else {
      var root = d.documentElement;
      var request = root.requestFullscreen || root.webkitRequestFullscreen;
      if (request) {
        var result = request.call(root);
        if (result && result.catch) result.catch(function () {});
      }
    }
  },
  fullScreenChanged: function () {
    var d = document;
    var on = !!(d.fullscreenElement || d.webkitFullscreenElement);
    this.projector = on;
    d.body.classList.toggle('projector', on);
    var button = d.getElementById('fullscreen');
    if (button) button.setAttribute('aria-pressed', on ? 'true' : 'false');
    // For a while the bar says, in place of the state, which key leaves full
    // screen in this browser and which do not.
    var help = d.getElementById('fullscreen-help');
    var state = d.getElementById('state');
    if (help && state) {
      var show = function (shown) { help.hidden = !shown; state.hidden = shown; };
      show(on);
      clearTimeout(this.helpTimer);
      var relayout = this.wires.relayout;
      if (on) this.helpTimer = setTimeout(function () { show(false); relayout(); }, this.kHelpMs);
    }
    // In full screen a browser takes Esc to leave it; where it lets a page
    // keep Esc (a long press still leaves), Esc stays the lesson's key.
    var keyboard = navigator.keyboard;
    if (keyboard && keyboard.lock) {
      if (d.fullscreenElement) keyboard.lock(['Escape']).catch(function () {});
      else keyboard.unlock();
    }
    this.wakeBar();
    this.wires.relayout();
  },
  // The bar comes up, and in full screen goes again a few seconds after the last use.
  wakeBar: function () {
    clearTimeout(this.barTimer);
    this.setBar(true);
    if (!this.projector) return;
    var bar = this;
    this.barTimer = setTimeout(function () { bar.setBar(false); }, this.kBarMs);
  },
  setBar: function (up) {
    this.barUp = up;
    document.body.classList.toggle('bar-hidden', this.projector && !up);
  },

  // --- The lesson's version ----------------------------------------------------
  // The address's query with the lesson's four settings as chosen; the
  // lesson's own values leave them out, other parameters stay.
  search: function (current, variant, story, model, lab) {
    var params = new URLSearchParams(current);
    var chosen = { variant: variant, story: story === 'lesson' ? '' : story, model: model === 'lesson' ? '' : model,
                   lab: lab ? '1' : '' };
    for (var name in chosen) {
      if (chosen[name]) params.set(name, chosen[name]);
      else params.delete(name);
    }
    var text = params.toString();
    return text ? '?' + text : '';
  },
  // The teacher's default version in this browser, as an address's query ('' for the lesson as written).
  kRemembered: 'projectile-lesson.version',
  remember: function (query) {
    try {
      if (query) window.localStorage.setItem(this.kRemembered, query);
      else window.localStorage.removeItem(this.kRemembered);
    } catch (e) {}  // no storage: the choice holds for this address only
  },
  remembered: function () {
    try {
      var query = window.localStorage.getItem(this.kRemembered) || '';
      return /^\?[a-z0-9=&]*$/.test(query) ? query : '';  // what another page may have put there is not read
    } catch (e) {
      return '';
    }
  },
  choose: function (lesson) {
    if (!this.form || !lesson) return;
    var select = this.form.elements['variant'];
    for (var n = select.options.length; n <= 16; n++) {  // once the program can say each variant's numbers
      var option = document.createElement('option'), g = lessonPage.program.givens(n);
      option.value = String(n);
      option.textContent = n + ' (v0 = ' + g.shellSpeed + ' м/с, α = ' + g.angle + '°, H = ' + g.height + ' м)';
      select.appendChild(option);
    }
    this.form.elements['variant'].value = lesson.variant ? String(lesson.variant) : '';
    this.form.elements['story'].value = lesson.neutral ? 'neutral' : 'lesson';
    this.form.elements['model'].value = lesson.corrected ? 'corrected' : 'lesson';
    this.form.elements['lab'].checked = !!lesson.lab;
  },
  // Whether the element is one of the teacher's choices, which take their own keys.
  holds: function (element) { return !!this.form && !!element && this.form.contains(element); },

  setUpLessonPanel: function () {
    var form = document.getElementById('teacher');
    var toggle = document.getElementById('teacher-toggle');
    if (!form || !toggle) return;
    this.form = form;
    var bar = this;
    toggle.addEventListener('mousedown', function (event) { event.preventDefault(); });
    toggle.addEventListener('click', function (event) {
      if (form.hidden && !bar.mayOpenDuringTest('Идёт контрольная. Открыть панель учителя?')) return;
      form.hidden = !form.hidden;
      toggle.setAttribute('aria-expanded', form.hidden ? 'false' : 'true');
      if (event.detail > 0) toggle.blur();
      bar.wires.relayout();
    });
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      // The story, the model and the experiment become this browser's default
      // for the lesson opened without an address of its own; the variant,
      // which is a student's, does not.
      bar.remember(bar.search('', '', form.elements['story'].value, form.elements['model'].value,
                              form.elements['lab'].checked));
      location.search = bar.search(location.search, form.elements['variant'].value,
                                   form.elements['story'].value, form.elements['model'].value,
                                   form.elements['lab'].checked);
    });
    if (this.lesson) this.choose(this.lesson);
  },

  setUp: function () {
    var controls = document.getElementById('controls');
    if (controls) controls.hidden = false;  // without a script there are no buttons at all
    var bar = this;
    var press = function (element, what) {
      // A button must not keep the focus: Space and Enter belong to the lesson.
      element.addEventListener('mousedown', function (event) { event.preventDefault(); });
      element.addEventListener('click', function (event) {
        bar.wires.gesture();
        what(event.currentTarget);
        if (event.detail > 0) event.currentTarget.blur();  // a pointer's press; the keyboard's keeps its place
      });
    };
    var buttons = document.querySelectorAll('#controls button[data-command]');
    for (var i = 0; i < buttons.length; i++) {
      press(buttons[i], function (button) {
        var name = button.getAttribute('data-command');
        if (name === 'fullscreen') bar.toggleFullScreen();
        else if (name === 'mute') bar.wires.toggleMute();
        else if (name === 'again') location.reload();
        else lessonPage.program.command(name);
      });
    }
    var nextTry = document.getElementById('nexttry');
    if (nextTry) press(nextTry, function () { lessonPage.program.command('next-try'); });
    var endTest = document.getElementById('end-test');
    if (endTest) {
      press(endTest, function () {
        if (window.confirm('Закончить контрольную? Модель и демонстрация снова будут в меню.'))
          lessonPage.program.command('end-test');
      });
    }
    var wake = function () { bar.wakeBar(); };
    window.addEventListener('pointermove', wake);
    window.addEventListener('pointerdown', wake);
    document.addEventListener('fullscreenchange', function () { bar.fullScreenChanged(); });
    document.addEventListener('webkitfullscreenchange', function () { bar.fullScreenChanged(); });
    this.setUpLessonPanel();
    this.setNextTry(false);
    this.fullScreenChanged();
  },
};

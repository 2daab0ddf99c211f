// page.js -- the page's side of the browser back end: the canvas, the waits,
// the keys, the teacher's buttons, Web Audio, and what the tests read.
// Emscripten puts this file into the module, so it sees the module's memory
// (HEAPU8) and exports (_pl_web_*).

var plPage = {
  canvas: null,    // what is seen: the page itself (direct), or the page enlarged by `factor`
  screen: null,    // its 2D context
  factor: 1,
  // At a whole number of device pixels per page pixel the seen canvas is the
  // page, 640x480, and the browser enlarges it (image-rendering: pixelated)
  // to exactly the picture nearest-neighbour enlargement gives; otherwise the
  // page is kept apart and enlarged onto the seen canvas, which the browser
  // then brings down smoothly.
  direct: false,
  page: null,      // the lesson's 640x480 page, one canvas pixel a page pixel, while not direct
  context: null,   // its 2D context
  frameDue: false,      // an animation frame began since the page was last shown
  framePending: false,  // an animation frame is asked for
  frameAt: 0,           // page time (ms) of the last animation frame
  frameInterval: 1000 / 60,
  resolveWait: null,
  waitTimer: 0,
  wakeSoon: false,
  ready: false,
  ended: false,
  // For the tests: when the program came to rest, waiting for a key with its
  // page on screen, and when keys were typed; both in program and page time.
  settledLog: [],
  keyLog: [],
  visibilityLog: [],
  presents: 0,
  rowsPresented: 0,

  // Yields until the timeout, a frame (when one is wanted) or an event of the page.
  wait: function (timeoutMs, wantFrame) {
    var page = this;
    return new Promise(function (resolve) {
      if (page.wakeSoon) {  // an event came while the program ran
        page.wakeSoon = false;
        resolve(0);
        return;
      }
      page.resolveWait = resolve;
      page.waitTimer = setTimeout(function () { page.wake(0); }, timeoutMs);
      if (wantFrame) page.requestFrame();
    });
  },
  wake: function (reason) {
    if (!this.resolveWait) {
      if (reason === 0) this.wakeSoon = true;
      return;
    }
    clearTimeout(this.waitTimer);
    var resolve = this.resolveWait;
    this.resolveWait = null;
    resolve(reason);
  },
  requestFrame: function () {
    if (this.framePending) return;
    this.framePending = true;
    var page = this;
    requestAnimationFrame(function (at) {
      page.framePending = false;
      page.frameDue = true;
      page.frameSeen(at);
      page.wake(1);
    });
  },
  // The display's frame interval, from the frames seen: two frames asked for
  // one after the other are some whole number of display frames apart.
  frameSeen: function (at) {
    var gap = at - this.frameAt;
    var frames = Math.round(gap / this.frameInterval);
    if (frames >= 1 && frames <= 4) {
      var interval = this.frameInterval + (gap / frames - this.frameInterval) / 8;
      this.frameInterval = Math.min(50, Math.max(4, interval));
    }
    this.frameAt = at;
  },
  // Whether a frame may be shown at page time `ms`: now, when the browser has
  // begun one since the page was last shown; at a moment still to come, when
  // the display's next frame will have begun by then, as the frames seen so
  // far foretell.
  frameDueAt: function (ms) {
    if (this.frameDue) return true;
    var now = performance.now();
    if (ms <= now) return false;
    var next = this.frameAt + this.frameInterval;
    if (next <= now) {
      if (this.framePending) return true;  // late: it may begin at any moment
      next = this.frameAt + this.frameInterval * Math.ceil((now - this.frameAt) / this.frameInterval);
    }
    return ms >= next;
  },

  // The box of the page from column `left` and row `top`, `width` by `rows`
  // pixels, already expanded to RGBA in the page-wide rows at `rgba`.
  present: function (rgba, left, top, width, rows) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba + top * 640 * 4, rows * 640 * 4);
    var image = new ImageData(bytes, 640, rows);
    if (this.direct) {
      this.screen.putImageData(image, 0, top, left, 0, width, rows);
    } else {
      this.context.putImageData(image, 0, top, left, 0, width, rows);
      this.enlarge(left, top, width, rows);
    }
    this.rowsPresented += rows;
  },
  // The frame's rows are all on the canvas.
  presented: function () {
    this.frameDue = false;
    this.presents += 1;
  },

  noteSettled: function (programMs) {
    this.settledLog.push({ program: programMs, wall: performance.now() });
  },
  noteKey: function (programMs) {
    this.keyLog.push({ program: programMs, wall: performance.now() });
  },

  showState: function (paused, paceShift, hidden) {
    this.paused = paused;
    this.paceShift = paceShift;
    this.hidden = hidden;
    this.renderState();
  },
  // The version of the lesson this page runs, as its address asked for it,
  // and the line that says why it did not, if it could not.
  showLesson: function (variant, neutral, corrected, error) {
    this.lesson = { variant: variant, neutral: neutral, corrected: corrected, error: error };
    var message = document.getElementById('lesson-error');
    if (message) {
      message.textContent = error ? 'Адрес урока не понят, идёт урок без изменений · The address was not understood, ' +
                                    'the lesson runs as written: ' + error : '';
      message.hidden = !error;
    }
    plLessonPanel.choose(this.lesson);
    this.renderState();
  },
  renderState: function () {
    var parts = [];
    var lesson = this.lesson;
    if (lesson && lesson.variant) parts.push('Вариант ' + lesson.variant + ' · Variant ' + lesson.variant);
    if (this.ended) parts.push('Урок окончен · The lesson has ended');
    else if (this.paused) parts.push('Пауза · Paused');
    else parts.push('Идёт · Running');
    var shift = this.paceShift || 0;
    var pace = shift < 0 ? '1/' + (1 << -shift) : String(1 << shift);
    parts.push('Темп · Pace ×' + pace);
    // The truth from the first moment: before a key or click the browser keeps the sound off.
    parts.push(plAudio.muted ? 'Звук выключен · Muted'
               : plAudio.running() ? 'Звук включён · Sound on'
               : plAudio.silent() ? 'Нет звука · No sound' : 'Звук: нажмите любую клавишу · Sound: press any key');
    var state = document.getElementById('state');
    if (state) state.textContent = parts.join('   ');
    var pause = document.getElementById('pause');
    if (pause) pause.setAttribute('aria-pressed', this.paused ? 'true' : 'false');
    var mute = document.getElementById('mute');
    if (mute) mute.setAttribute('aria-pressed', plAudio.muted ? 'true' : 'false');
    this.fit();  // the state's text may have changed the height of the controls
    plClass.renderBadge();
  },

  lessonEnded: function () {
    this.ended = true;
    this.renderState();
    var again = document.getElementById('again');
    if (again) again.hidden = false;
  },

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

  // Page rows onto the seen canvas, each pixel a square of factor x factor.
  enlarge: function (left, top, width, rows) {
    var k = this.factor;
    this.screen.imageSmoothingEnabled = false;
    this.screen.drawImage(this.page, left, top, width, rows, left * k, top * k, width * k, rows * k);
  },

  // The picture fills the largest 4:3 area of the window, sharply: the page is
  // enlarged by the whole number of device pixels at or above that size
  // (nearest neighbour), and the browser brings that down to the area
  // (smoothly), so no column of pixels is wider than the others. At a whole
  // factor the result is plain nearest neighbour.
  fit: function () {
    var canvas = this.canvas;
    if (!canvas) return;
    var controls = document.getElementById('controls');
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(64, window.innerWidth);
    // In full screen the bar lies over the picture and takes no room (class.js).
    var bar = controls && plClass.barTakesRoom() ? controls.offsetHeight : 0;
    var height = Math.max(48, window.innerHeight - bar);
    // The on-screen keys take their room first (touch.js); the picture the rest.
    var place = plTouch.place(width, height);
    var scale = place.width / 640;  // CSS pixels per page pixel
    var exact = Math.abs(scale * ratio - Math.round(scale * ratio)) < 1e-6;
    var factor = exact ? 1 : Math.max(1, Math.ceil(scale * ratio - 1e-6));
    var stage = document.getElementById('stage');
    if (stage) stage.style.height = height + 'px';
    canvas.style.left = place.left + 'px';
    canvas.style.top = place.top + 'px';
    canvas.style.width = place.width + 'px';
    canvas.style.height = place.height + 'px';
    canvas.style.imageRendering = exact ? 'pixelated' : 'auto';
    plClass.placed(place);
    if (exact === this.direct && factor === this.factor && canvas.width === 640 * factor) return;
    if (this.direct) this.context.drawImage(canvas, 0, 0);  // the page leaves the seen canvas
    this.direct = exact;
    this.factor = factor;
    canvas.width = 640 * factor;   // clears it: the whole page goes on again
    canvas.height = 480 * factor;
    if (exact) {
      this.screen.imageSmoothingEnabled = false;
      this.screen.drawImage(this.page, 0, 0);
    } else {
      this.enlarge(0, 0, 640, 480);
    }
  },

  // The page as colour numbers, base64: what the tests compare with the replay
  // tool's pictures. `seen`: read from the enlarged canvas, at each page
  // pixel's centre, instead of the page itself.
  canvasColours: function (seen) {
    var k = seen ? this.factor : 1;
    var width = 640 * k;
    var data = (seen || this.direct ? this.screen : this.context).getImageData(0, 0, width, 480 * k).data;
    var colours = new Uint8Array(640 * 480);
    for (var y = 0; y < 480; y++) {
      for (var x = 0; x < 640; x++) {
        var at = 4 * ((y * k + (k >> 1)) * width + x * k + (k >> 1));
        var c = plPalette.indexOf((data[at] << 16) | (data[at + 1] << 8) | data[at + 2]);
        colours[y * 640 + x] = c < 0 ? 255 : c;
      }
    }
    var text = '';
    for (var j = 0; j < colours.length; j += 8192)
      text += String.fromCharCode.apply(null, colours.subarray(j, j + 8192));
    return btoa(text);
  },
};

// The 16 colours as 0xRRGGBB, and each button's command number, as the
// program gives them at start-up.
var plPalette = [];
var plCommands = {};

// Web Audio: one square-wave oscillator per item, started and stopped on the
// audio clock at the times the back end gives. Browsers start the audio clock
// only after a gesture: the first key or click does it.
var plAudio = {
  context: null,
  gain: null,
  muted: false,
  live: [],
  // For the tests: every item handed to the audio clock.
  log: [],
  kVolume: 0.08,  // a square wave at full scale is painfully loud

  unlock: function () {
    // A key or a click has asked for sound; if the browser still gives none
    // a little later, the page has no sound device to play on.
    if (!this.asked) {
      this.asked = true;
      this.askedAt = performance.now();
      setTimeout(function () { plPage.renderState(); }, 1500);
    }
    try {
      if (!this.context) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        this.context = new Context();
        this.gain = this.context.createGain();
        this.gain.gain.value = this.muted ? 0 : this.kVolume;
        this.gain.connect(this.context.destination);
        this.context.onstatechange = function () { plPage.renderState(); };
      }
      if (this.context.state !== 'running') {
        var result = this.context.resume();
        if (result && result.catch) result.catch(function () {});
      }
    } catch (e) {
      this.context = null;  // no sound; the lesson runs on silently
    }
  },
  running: function () { return !!this.context && this.context.state === 'running'; },
  // Asked for, and still none: no sound device (or none the browser will use).
  silent: function () { return !!this.asked && !this.running() && performance.now() - this.askedAt > 1000; },
  now: function () { return this.context ? this.context.currentTime : 0; },
  play: function (at, until, frequency, startMs, durationMs, fromMs, itemFrequency) {
    this.log.push({ start: startMs, duration: durationMs, frequency: itemFrequency, from: fromMs, at: at, until: until });
    if (frequency <= 0 || !this.context) return;
    var oscillator = this.context.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    oscillator.connect(this.gain);
    oscillator.start(at);
    oscillator.stop(until);
    var live = this.live;
    live.push(oscillator);
    oscillator.onended = function () {
      var i = live.indexOf(oscillator);
      if (i >= 0) live.splice(i, 1);
      oscillator.disconnect();
    };
  },
  cut: function () {
    var live = this.live.splice(0);
    for (var i = 0; i < live.length; i++) {
      try { live[i].stop(); } catch (e) {}
      live[i].disconnect();
    }
  },
  toggleMute: function () {
    this.muted = !this.muted;
    if (this.gain) this.gain.gain.value = this.muted ? 0 : this.kVolume;
    plPage.renderState();
  },
};

// The page's events; none reaches the program until it is running.
(function () {
  var encoder = new TextEncoder();
  function writeText(at, size, text) {
    var bytes = encoder.encode(text.length > size / 4 ? '' : text);
    HEAPU8.set(bytes.subarray(0, size - 1), at);
    HEAPU8[at + Math.min(bytes.length, size - 1)] = 0;
  }

  window.addEventListener('keydown', function (event) {
    plAudio.unlock();
    if (!plPage.ready || event.isComposing) return;
    if (plLessonPanel.holds(event.target)) return;  // the teacher's choices, not the lesson's keys
    var at = _pl_web_key_text();
    var size = _pl_web_key_text_size();
    writeText(at, size, event.key || '');
    writeText(at + size, size, event.code || '');
    var altGraph = event.getModifierState ? event.getModifierState('AltGraph') : false;
    var flags = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                (event.metaKey ? 8 : 0) | (altGraph ? 16 : 0) | (event.repeat ? 32 : 0);
    var outcome = _pl_web_key(flags);
    if (outcome & 1) event.preventDefault();
    if (outcome & 2) plClass.wakeBar();  // a teacher's key brings the bar up in full screen
    plPage.wake(0);
  }, true);

  document.addEventListener('visibilitychange', function () {
    if (!plPage.ready) return;
    _pl_web_visibility(document.hidden ? 1 : 0);
    plPage.visibilityLog.push({ hidden: document.hidden, program: _pl_web_program_ms(), wall: performance.now(),
                                audio: plAudio.now() });
    plPage.wake(0);
  });

  plPage.setUp = function () {
    if (plPage.canvas) return;
    plPage.canvas = document.getElementById('screen');
    plPage.screen = plPage.canvas.getContext('2d', { alpha: false });
    plPage.page = document.createElement('canvas');
    plPage.page.width = 640;
    plPage.page.height = 480;
    plPage.context = plPage.page.getContext('2d', { alpha: false, willReadFrequently: true });
    plPage.context.fillStyle = '#000';
    plPage.context.fillRect(0, 0, 640, 480);
    var buttons = document.querySelectorAll('#controls button[data-command]');
    for (var i = 0; i < buttons.length; i++) {
      var button = buttons[i];
      // A button must not keep the focus: Space and Enter belong to the lesson.
      button.addEventListener('mousedown', function (event) { event.preventDefault(); });
      button.addEventListener('click', function (event) {
        plAudio.unlock();
        var name = event.currentTarget.getAttribute('data-command');
        if (name === 'fullscreen') plPage.toggleFullScreen();
        else if (name === 'mute') plAudio.toggleMute();
        else if (name === 'again') location.reload();
        else if (plPage.ready && name in plCommands) _pl_web_command(plCommands[name]);
        event.currentTarget.blur();
        plPage.wake(0);
      });
    }
    plTouch.setUp();
    plLessonPanel.setUp();
    plClass.setUp();
    window.addEventListener('resize', function () { plPage.fit(); });
    document.addEventListener('fullscreenchange', function () {
      plPage.fit();
      // In full screen a browser takes Esc to leave it; where it lets a page
      // keep Esc (a long press still leaves), Esc stays the lesson's key.
      var keyboard = navigator.keyboard;
      if (!keyboard || !keyboard.lock) return;
      if (document.fullscreenElement) keyboard.lock(['Escape']).catch(function () {});
      else keyboard.unlock();
    });
    plPage.fit();
    plPage.renderState();
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', plPage.setUp);
  else plPage.setUp();
})();

// The teacher's panel: the variant, the story and the formulas, opened as the
// same page with them in its address, so that the address can be handed on.
var plLessonPanel = {
  form: null,
  setUp: function () {
    var form = document.getElementById('teacher');
    var toggle = document.getElementById('teacher-toggle');
    if (!form || !toggle || this.form) return;
    this.form = form;
    toggle.addEventListener('mousedown', function (event) { event.preventDefault(); });
    toggle.addEventListener('click', function () {
      form.hidden = !form.hidden;
      toggle.setAttribute('aria-expanded', form.hidden ? 'false' : 'true');
      toggle.blur();
      plPage.fit();
    });
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      location.search = plLessonPanel.search(location.search, form.elements['variant'].value,
                                             form.elements['story'].value, form.elements['model'].value);
    });
    if (plPage.lesson) this.choose(plPage.lesson);
  },
  // The address's query with the lesson's three settings as chosen; the
  // lesson's own values leave them out, other parameters stay.
  search: function (current, variant, story, model) {
    var params = new URLSearchParams(current);
    var chosen = { variant: variant, story: story === 'lesson' ? '' : story, model: model === 'lesson' ? '' : model };
    for (var name in chosen) {
      if (chosen[name]) params.set(name, chosen[name]);
      else params.delete(name);
    }
    var text = params.toString();
    return text ? '?' + text : '';
  },
  choose: function (lesson) {
    if (!this.form) return;
    var select = this.form.elements['variant'];
    for (var n = select.options.length; n <= 16; n++) {  // once the program can say each variant's speed
      var option = document.createElement('option');
      option.value = String(n);
      option.textContent = n + ' (v0 = ' + _pl_web_shell_speed(n) + ' м/с)';
      select.appendChild(option);
    }
    this.form.elements['variant'].value = lesson.variant ? String(lesson.variant) : '';
    this.form.elements['story'].value = lesson.neutral ? 'neutral' : 'lesson';
    this.form.elements['model'].value = lesson.corrected ? 'corrected' : 'lesson';
  },
  holds: function (element) { return !!this.form && !!element && this.form.contains(element); },
};

Module['onRuntimeInitialized'] = function () {
  for (var c = 0; _pl_web_palette(c) >= 0; c++) plPalette.push(_pl_web_palette(c));
  for (var n = 1; ; n++) {
    var at = _pl_web_command_name(n), name = '';
    while (HEAPU8[at]) name += String.fromCharCode(HEAPU8[at++]);
    if (!name) break;
    plCommands[name] = n;
  }
  plPage.setUp();
  plPage.ready = true;
  window.plStarted = true;
};
Module['onAbort'] = function () {
  if (window.plCannotRun) window.plCannotRun();
};
Module['print'] = function () {};
Module['printErr'] = function (text) { console.warn(text); };

// touch.js -- the lesson without a keyboard: taps on the picture and the
// on-screen keys beside it, for fingers, pens and the mouse alike.
//
// The back end says what the lesson waits for (begin/add/end) and the page
// shows that wait's keys, outside the picture: in the bars beside it on a wide
// screen, below it on a 4:3 or narrow one, and on a phone held upright in all
// the room under the full-width picture. A tap becomes keys in the back end,
// by the one rule the window and the replay tool use too. The keys stand from
// the start on a touch screen and after the first use of a pointer on any
// other; the "Кнопки" button hides and shows them.

var plTouch = {
  kKey: 56,        // the smallest key, CSS px (a finger needs 48)
  kGap: 8,
  kPad: 8,
  kCellHigh: 120,  // keys grow to fill their room, up to this
  kCellWide: 260,
  kind: 0,         // WaitKind: 0 busy, 1 title, 2 menu, 3 speed entry, 4 a screen's end
  keys: [],        // {key, label, active} of the current wait
  incoming: [],
  shown: false,
  hiddenByUser: false,
  panel: null,
  padKeys: 12,     // the speed pad: ten digits, the point and Enter, the most keys a wait has
  layoutLog: [],   // for the tests: the last layout, in CSS px

  begin: function (kind) { this.kind = kind; this.incoming = []; },
  add: function (key, label, active) { this.incoming.push({ key: key, label: label, active: active }); },
  end: function () {
    this.keys = this.incoming;
    this.incoming = [];
    this.render();
  },

  visible: function () { return this.shown && !this.hiddenByUser; },

  // The first use of a pointer brings the keys up.
  pointerUsed: function () {
    if (this.shown) return;
    this.shown = true;
    this.renderToggle();
    plPage.fit();
  },

  toggle: function () {
    if (!this.shown) {
      this.shown = true;
      this.hiddenByUser = false;
    } else {
      this.hiddenByUser = !this.hiddenByUser;
    }
    this.renderToggle();
    plPage.fit();
  },
  renderToggle: function () {
    var button = document.getElementById('touchkeys');
    if (button) button.setAttribute('aria-pressed', this.visible() ? 'true' : 'false');
  },

  // Where the picture goes in the stage of `width` x `height` CSS px, and
  // where the keys go beside or below it; they never overlap.
  place: function (width, height) {
    var picture;
    var panel = null;
    if (!this.visible()) {
      var s = Math.min(width / 640, height / 480);
      picture = { left: (width - 640 * s) / 2, top: (height - 480 * s) / 2, width: 640 * s, height: 480 * s };
    } else {
      var side = 3 * this.kKey + 2 * this.kGap + 2 * this.kPad;  // the pad in three columns
      var full = Math.min(width / 640, height / 480);
      var bars = width - 640 * full;
      if (bars >= side) {
        // Wide: the picture at full height, the keys in the bar beside it;
        // centred when both bars have room for them, else to the left.
        var pw = 640 * full;
        var left = bars >= 2 * side ? bars / 2 : 0;
        picture = { left: left, top: (height - 480 * full) / 2, width: pw, height: 480 * full };
        panel = { left: left + pw, top: 0, width: width - left - pw, height: height };
      } else {
        // 4:3 or narrow: the keys below, in a band that holds the whole pad.
        var columns = Math.max(1, Math.floor((width - 2 * this.kPad + this.kGap) / (this.kKey + this.kGap)));
        var rows = Math.ceil(this.padKeys / columns);
        var band = rows * this.kKey + (rows - 1) * this.kGap + 2 * this.kPad;
        var scale = Math.max(0.05, Math.min(width / 640, (height - band) / 480));
        picture = { left: (width - 640 * scale) / 2, top: 0, width: 640 * scale, height: 480 * scale };
        panel = { left: 0, top: picture.height, width: width, height: height - picture.height };
      }
    }
    // The picture's corner on a whole device pixel, so that a whole factor stays crisp.
    var ratio = window.devicePixelRatio || 1;
    picture.left = Math.floor(picture.left * ratio) / ratio;
    picture.top = Math.floor(picture.top * ratio) / ratio;
    this.layoutPanel(panel);
    this.layoutLog = [{ picture: picture, panel: panel }];
    return picture;
  },

  layoutPanel: function (rect) {
    var panel = this.panel;
    if (!panel) return;
    if (!rect || this.keys.length === 0) {
      panel.hidden = true;
      this.rect = rect;
      return;
    }
    panel.hidden = false;
    this.rect = rect;
    panel.style.left = rect.left + 'px';
    panel.style.top = rect.top + 'px';
    panel.style.width = rect.width + 'px';
    panel.style.height = rect.height + 'px';
    var n = this.keys.length;
    var inner = { width: rect.width - 2 * this.kPad, height: rect.height - 2 * this.kPad };
    var gap = this.kGap;
    var cell = function (columns) {
      var rows = Math.ceil(n / columns);
      return { columns: columns, rows: rows,
               width: (inner.width - gap * (columns - 1)) / columns,
               height: (inner.height - gap * (rows - 1)) / rows };
    };
    // The pad as a calculator's, three across, where that fits; else the
    // grid that gives the largest keys.
    var best = null;
    if (this.kind === 3) {
      var three = cell(3);
      if (three.width >= this.kKey && three.height >= this.kKey) best = three;
    }
    if (!best) {
      for (var c = 1; c <= n; c++) {
        var g = cell(c);
        var size = Math.min(Math.min(g.width, this.kCellWide), Math.min(g.height, this.kCellHigh));
        if (!best || size > best.size) { best = g; best.size = size; }
      }
    }
    var w = Math.min(best.width, this.kCellWide);
    var h = Math.min(best.height, this.kCellHigh);
    panel.style.gridTemplateColumns = 'repeat(' + best.columns + ', ' + Math.max(0, w) + 'px)';
    panel.style.gridAutoRows = Math.max(0, h) + 'px';
    var font = Math.max(12, Math.min(28, h * 0.42));
    var buttons = panel.children;
    for (var i = 0; i < buttons.length; i++) {
      var label = buttons[i].textContent;
      // A Cyrillic letter of a sans-serif font is about 0.7 em wide.
      buttons[i].style.fontSize = Math.min(font, (w - 14) / (0.7 * Math.max(2, label.length))) + 'px';
    }
  },

  render: function () {
    var panel = this.panel;
    if (!panel) return;
    var same = panel.children.length === this.keys.length;
    for (var i = 0; same && i < this.keys.length; i++)
      same = panel.children[i].plKey === this.keys[i].key && panel.children[i].textContent === this.keys[i].label;
    if (!same) {
      while (panel.firstChild) panel.removeChild(panel.firstChild);
      for (var j = 0; j < this.keys.length; j++) panel.appendChild(this.button(this.keys[j]));
      this.layoutPanel(this.rect);
    }
    for (var k = 0; k < this.keys.length; k++) panel.children[k].disabled = !this.keys[k].active;
    if (!same) plPage.fit();
  },

  button: function (key) {
    var button = document.createElement('button');
    button.type = 'button';
    button.tabIndex = -1;  // Space and Enter belong to the lesson, never to a focused key
    button.textContent = key.label;
    button.plKey = key.key;
    button.className = 'key';
    button.setAttribute('data-key', key.key);
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      plAudio.unlock();
      if (button.disabled || !plPage.ready) return;
      button.classList.add('pressed');
      _pl_web_screen_key(button.plKey);
      plPage.wake(0);
    });
    var release = function () { button.classList.remove('pressed'); };
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('pointerleave', release);
    return button;
  },

  // A tap on the picture, in page pixels.
  tapPicture: function (event) {
    var rect = plPage.canvas.getBoundingClientRect();
    if (rect.width <= 0 || rect.height <= 0) return;
    var x = Math.floor((event.clientX - rect.left) * 640 / rect.width);
    var y = Math.floor((event.clientY - rect.top) * 480 / rect.height);
    if (x < 0 || x >= 640 || y < 0 || y >= 480) return;
    _pl_web_tap(x, y);
    plPage.wake(0);
  },

  setUp: function () {
    if (this.panel) return;
    this.panel = document.getElementById('keys');
    var touch = (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
                (navigator.maxTouchPoints || 0) > 0;
    this.shown = touch;
    var stage = document.getElementById('stage');
    var touchKeys = this;
    plPage.canvas.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      plAudio.unlock();
      // The tap lands where the picture stood when it was made; the keys
      // that come up after it may move the picture.
      if (event.isPrimary && plPage.ready && !(event.pointerType === 'mouse' && event.button !== 0))
        touchKeys.tapPicture(event);
      touchKeys.pointerUsed();
    });
    stage.addEventListener('pointerdown', function (event) {
      if (event.pointerType !== 'mouse') touchKeys.pointerUsed();
    });
    // No long-press menu, no selection and no dragging on the picture or the keys.
    stage.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    stage.addEventListener('selectstart', function (event) { event.preventDefault(); });
    stage.addEventListener('dragstart', function (event) { event.preventDefault(); });
    var toggle = document.getElementById('touchkeys');
    if (toggle) {
      toggle.addEventListener('mousedown', function (event) { event.preventDefault(); });
      toggle.addEventListener('click', function (event) {
        touchKeys.toggle();
        event.currentTarget.blur();
      });
    }
    // In full screen the controls say for a while, in place of the state,
    // which key leaves it in this browser and which do not; the button shows it is on.
    document.addEventListener('fullscreenchange', function () {
      var on = !!document.fullscreenElement;
      var button = document.getElementById('fullscreen');
      if (button) button.setAttribute('aria-pressed', on ? 'true' : 'false');
      var help = document.getElementById('fullscreen-help');
      var state = document.getElementById('state');
      if (!help || !state) return;
      var show = function (shown) { help.hidden = !shown; state.hidden = shown; };
      show(on);
      clearTimeout(touchKeys.helpTimer);
      if (on) touchKeys.helpTimer = setTimeout(function () { show(false); }, 8000);
    });
    this.renderToggle();
  },
};

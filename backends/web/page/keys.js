// keys.js -- the lesson's keys: the keyboard, taps on the picture and the
// on-screen keys beside it, for fingers, pens and the mouse alike.
//
// The back end says what the lesson waits for (begin/add/end) and the page
// shows that wait's keys, outside the picture: in the bars beside it on a wide
// screen, below it on a 4:3 or narrow one, and on a phone held upright in all
// the room under the full-width picture. A key or a tap becomes keys in the
// back end, by the one rule the window and the replay tool use too. The
// on-screen keys stand from the start on a touch screen and after the first
// use of a pointer on any other; the "Экранные клавиши" button hides and shows them. At
// a try's end "Ещё попытка" stands with them.

lessonPage.keys = {
  kind: 0,         // the wait's kind, one of the program's numbers.waitKinds
  waitKeys: [],    // {key, label, active} of the current wait
  keys: [],        // what stands: the wait's keys, and "Ещё попытка" where it acts
  incoming: [],
  nextTry: false,  // whether "Ещё попытка" acts now
  shown: false,
  hiddenByUser: false,
  panel: null,
  room: null,      // the keys' room in the stage, CSS px, as last laid out
  wires: {
    gesture: null,     // a key or a press: the browser may now start the sound
    relayout: null,    // the keys' room has changed: the page is laid out again
    ownsKey: null,     // whether a key event's target takes its keys itself (the teacher's choices)
    teacherKey: null,  // a teacher's key was pressed
    pagePixel: null,   // a point of the window as a page pixel, or null off the picture
  },

  begin: function (kind) { this.kind = kind; this.incoming = []; },
  add: function (key, label, active) { this.incoming.push({ key: key, label: label, active: active }); },
  end: function () {
    this.waitKeys = this.incoming;
    this.incoming = [];
    this.render();
  },
  // The lesson has ended: no key of it stands any more.
  lessonEnded: function () {
    this.waitKeys = [];
    this.nextTry = false;
    this.render();
  },
  // "Ещё попытка" acts, or no longer does.
  setNextTry: function (available) {
    this.nextTry = available;
    this.render();
  },
  offered: function () {
    var numbers = lessonPage.program.numbers;
    var keys = this.waitKeys.slice();
    if (this.nextTry && numbers && this.kind === numbers.waitKinds.screenEnd)
      keys.push({ key: numbers.nextTryKey, label: 'Ещё попытка', active: true });
    return keys;
  },

  visible: function () { return this.shown && !this.hiddenByUser; },

  // The first use of a pointer brings the keys up.
  pointerUsed: function () {
    if (this.shown) return;
    this.shown = true;
    this.renderToggle();
    this.wires.relayout();
  },

  toggle: function () {
    if (!this.shown) {
      this.shown = true;
      this.hiddenByUser = false;
    } else {
      this.hiddenByUser = !this.hiddenByUser;
    }
    this.renderToggle();
    this.wires.relayout();
  },
  renderToggle: function () {
    var button = document.getElementById('touchkeys');
    if (button) button.setAttribute('aria-pressed', this.visible() ? 'true' : 'false');
  },

  // Where the picture goes in the stage of `width` x `height` CSS px: where
  // the on-screen keys stand, it leaves them room beside it on a wide stage,
  // else a band below it that holds the speed pad, the most keys a wait has.
  // The keys leave free the band of `under` CSS px at the stage's bottom (the
  // teacher's bar in full screen), so that no key stands under the bar; the
  // picture beside them keeps the full height, the one above them makes room.
  // The answer: {picture, room}, the room for the keys null where they do not stand.
  place: function (width, height, under) {
    under = under || 0;
    var picture;
    var room = null;
    var keysBand = 0;  // below the picture: the height the whole pad needs
    var numbers = lessonPage.program.numbers;
    if (!this.visible() || !numbers) {
      var s = Math.min(width / 640, height / 480);
      picture = { left: (width - 640 * s) / 2, top: (height - 480 * s) / 2, width: 640 * s, height: 480 * s };
    } else {
      var key = numbers.keySizes.least, gap = numbers.keySizes.gap, margin = numbers.keySizes.margin;
      var side = 3 * key + 2 * gap + 2 * margin;  // the pad in three columns
      var full = Math.min(width / 640, height / 480);
      var bars = width - 640 * full;
      if (bars >= side) {
        // Wide: the picture at full height, the keys in the bar beside it;
        // centred when both bars have room for them, else to the left.
        var left = bars >= 2 * side ? bars / 2 : 0;
        picture = { left: left, top: (height - 480 * full) / 2, width: 640 * full, height: 480 * full };
        room = { left: left + picture.width, top: 0, width: width - left - picture.width, height: height - under };
      } else {
        // 4:3 or narrow: the keys below, in a band that holds the whole pad.
        var columns = Math.max(1, Math.floor((width - 2 * margin + gap) / (key + gap)));
        var rows = Math.ceil(numbers.padKeys / columns);
        var band = rows * key + (rows - 1) * gap + 2 * margin;
        var scale = Math.max(0.05, Math.min(width / 640, (height - band - under) / 480));
        picture = { left: (width - 640 * scale) / 2, top: 0, width: 640 * scale, height: 480 * scale };
        room = { left: 0, top: picture.height, width: width, height: height - picture.height - under };
        keysBand = band;
      }
    }
    // The picture's corner on a whole device pixel, so that a whole factor stays crisp.
    var ratio = window.devicePixelRatio || 1;
    picture.left = Math.floor(picture.left * ratio) / ratio;
    picture.top = Math.floor(picture.top * ratio) / ratio;
    return { picture: picture, room: room, band: keysBand };
  },

  // The keys where the program's layout puts them in `room` (CSS px; null: nowhere).
  layoutKeys: function (room) {
    var panel = this.panel;
    this.room = room;
    if (!panel) return;
    var buttons = panel.children;
    var boxes = this.visible() ? lessonPage.program.keyLayout(room, this.keys.length - this.waitKeys.length) : [];
    if (boxes.length === 0 || boxes.length !== buttons.length) {
      panel.hidden = true;
      return;
    }
    panel.hidden = false;
    for (var i = 0; i < buttons.length; i++) {
      var box = boxes[i], style = buttons[i].style;
      style.left = box.left + 'px';
      style.top = box.top + 'px';
      style.width = box.width + 'px';
      style.height = box.height + 'px';
      // A Cyrillic letter of a sans-serif font is about 0.7 em wide.
      var font = Math.max(12, Math.min(28, box.height * 0.42));
      style.fontSize = Math.min(font, (box.width - 14) / (0.7 * Math.max(2, buttons[i].textContent.length))) + 'px';
    }
  },

  render: function () {
    var panel = this.panel;
    this.keys = this.offered();
    if (!panel) return;
    var same = panel.children.length === this.keys.length;
    for (var i = 0; same && i < this.keys.length; i++)
      same = panel.children[i].plKey === this.keys[i].key && panel.children[i].textContent === this.keys[i].label;
    if (!same) {
      while (panel.firstChild) panel.removeChild(panel.firstChild);
      for (var j = 0; j < this.keys.length; j++) panel.appendChild(this.button(this.keys[j]));
      this.layoutKeys(this.room);
    }
    for (var k = 0; k < this.keys.length; k++) panel.children[k].disabled = !this.keys[k].active;
    if (!same) this.wires.relayout();
  },

  button: function (key) {
    var keys = this;
    var button = document.createElement('button');
    button.type = 'button';
    button.tabIndex = -1;  // Space and Enter belong to the lesson, never to a focused key
    button.textContent = key.label;
    button.plKey = key.key;
    button.className = 'key';
    button.setAttribute('data-key', key.key);
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      keys.wires.gesture();
      if (button.disabled || !lessonPage.program.ready) return;
      button.classList.add('pressed');
      lessonPage.program.screenKey(button.plKey);
    });
    var release = function () { button.classList.remove('pressed'); };
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('pointerleave', release);
    return button;
  },

  // A key of the keyboard, to the program; the browser's own use of it is
  // prevented where the program says so.
  keyDown: function (event) {
    this.wires.gesture();
    var program = lessonPage.program;
    if (!program.ready || event.isComposing) return;
    if (!lessonPage.reader.lessonTakes(event) || this.wires.ownsKey(event.target)) return;
    var flag = program.numbers.keyFlags;
    var altGraph = event.getModifierState ? event.getModifierState('AltGraph') : false;
    var flags = (event.shiftKey ? flag.shift : 0) | (event.ctrlKey ? flag.ctrl : 0) | (event.altKey ? flag.alt : 0) |
                (event.metaKey ? flag.meta : 0) | (altGraph ? flag.altGraph : 0) | (event.repeat ? flag.repeat : 0);
    var outcome = program.key(event.key || '', event.code || '', flags);
    if (outcome & program.numbers.keyOutcome.preventDefault) event.preventDefault();
    if (outcome & program.numbers.keyOutcome.teacher) this.wires.teacherKey();
  },

  setUp: function (canvas) {
    this.panel = document.getElementById('keys');
    var touch = (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
                (navigator.maxTouchPoints || 0) > 0;
    this.shown = touch;
    var keys = this;
    window.addEventListener('keydown', function (event) { keys.keyDown(event); }, true);
    canvas.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      keys.wires.gesture();
      // The tap lands where the picture stood when it was made; the keys
      // that come up after it may move the picture.
      if (event.isPrimary && lessonPage.program.ready && !(event.pointerType === 'mouse' && event.button !== 0)) {
        var at = keys.wires.pagePixel(event.clientX, event.clientY);
        if (at) lessonPage.program.tap(at.x, at.y);
      }
      keys.pointerUsed();
    });
    var stage = document.getElementById('stage');
    stage.addEventListener('pointerdown', function (event) {
      if (event.pointerType !== 'mouse') keys.pointerUsed();
    });
    // No long-press menu, no selection and no dragging on the picture or the keys.
    stage.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    stage.addEventListener('selectstart', function (event) { event.preventDefault(); });
    stage.addEventListener('dragstart', function (event) { event.preventDefault(); });
    var toggle = document.getElementById('touchkeys');
    if (toggle) {
      toggle.addEventListener('mousedown', function (event) { event.preventDefault(); });
      toggle.addEventListener('click', function (event) {
        keys.toggle();
        if (event.detail > 0) event.currentTarget.blur();  // a pointer's press; the keyboard's keeps its place
      });
    }
    this.renderToggle();
  },
};

// program.js -- the page's way to the program: its numbers, its calls, its waits.
//
// The page is made of parts, each an object of `lessonPage` (the one name the
// page's script puts in the window): `program` (this file), `sound`,
// `picture`, `keys`, `record`, `bar`, the `bridge` the program calls, and
// `start`, which wires them. A part names no other part but this one, which
// stands beneath them all: what else it needs reaches it through its `wires`,
// set by start. What the tests read stands in `lessonPage.test`.
//
// Emscripten puts these files into the module, so they see the module's
// memory (HEAPU8) and its exports (_pl_web_*); only this file calls them.

var lessonPage = window.lessonPage || {};

// For the tests: what the page did and saw, gathered here, read by nothing else.
lessonPage.test = {
  settledLog: [],     // the program came to rest: waiting for a key with its page on screen
  keyLog: [],         // keys (typed or tapped) reached the program
  visibilityLog: [],  // the tab was hidden or shown
  audioLog: [],       // every item handed to the audio clock
  presents: 0,        // frames put on the canvas
  rowsPresented: 0,
  announced: [],      // what the live region told, in order
};

lessonPage.program = {
  ready: false,      // the program runs; no event reaches it before
  // The program's own numbers, read once it runs (see page_numbers.cpp):
  // waitKinds, screenKeys, nextTryKey, padKeys, commands, keyFlags, keyOutcome.
  numbers: null,
  palette: [],       // the 16 colours as 0xRRGGBB
  wires: { wantFrame: null },  // asks the picture for an animation frame

  resolveWait: null,
  waitTimer: 0,
  wakeSoon: false,

  // The page in the high-contrast colours, or the lesson's own.
  setContrast: function (on) {
    if (!this.ready) return;  // the choice is read again once the program runs (reader.js)
    _pl_web_contrast(on ? 1 : 0);
    this.wake(0);  // a program waiting for a key shows its page again now
  },

  // Once the runtime stands: the numbers and the colours.
  begin: function () {
    this.numbers = JSON.parse(UTF8ToString(_pl_web_page_numbers()));
    for (var c = 0; _pl_web_palette(c) >= 0; c++) this.palette.push(_pl_web_palette(c));
    this.ready = true;
  },

  // Yields until the timeout, a frame (when one is wanted) or an event of the page.
  wait: function (timeoutMs, wantFrame) {
    var program = this;
    return new Promise(function (resolve) {
      if (program.wakeSoon) {  // an event came while the program ran
        program.wakeSoon = false;
        resolve(0);
        return;
      }
      program.resolveWait = resolve;
      // A negative timeout waits for an event (or the frame) alone: every
      // event of the page wakes the program.
      if (timeoutMs >= 0) program.waitTimer = setTimeout(function () { program.wake(0); }, timeoutMs);
      if (wantFrame) program.wires.wantFrame();
    });
  },
  // Ends the wait: 0 for an event of the page (or the timeout), 1 for a frame.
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

  // A key of the keyboard: KeyboardEvent.key and .code and the flags of
  // numbers.keyFlags; the answer has the bits of numbers.keyOutcome.
  key: function (key, code, flags) {
    if (!this.ready) return 0;
    var at = _pl_web_key_text();
    var size = _pl_web_key_text_size();
    this.writeText(at, size, key);
    this.writeText(at + size, size, code);
    var outcome = _pl_web_key(flags);
    this.wake(0);
    return outcome;
  },
  // A tap on the page, in page pixels, and on an on-screen key (its number).
  tap: function (x, y) {
    if (!this.ready) return;
    _pl_web_tap(x, y);
    this.wake(0);
  },
  screenKey: function (key) {
    if (!this.ready) return;
    _pl_web_screen_key(key);
    this.wake(0);
  },
  // A teacher's command by the name a button gives it; false for no such command.
  command: function (name) {
    if (!this.ready || !(name in this.numbers.commands)) return false;
    _pl_web_command(this.numbers.commands[name]);
    this.wake(0);
    return true;
  },
  visibility: function (hidden) {
    if (!this.ready) return;
    _pl_web_visibility(hidden ? 1 : 0);
    this.wake(0);
  },
  programMs: function () { return _pl_web_program_ms(); },
  settled: function () { return _pl_web_settled() === 1; },
  // The givens of a variant: the shell's speed (m/s), the angle (degrees), the height (m).
  givens: function (variant) {
    return { shellSpeed: _pl_web_shell_speed(variant), angle: _pl_web_variant_angle(variant),
             height: _pl_web_variant_height(variant) };
  },

  // The record of tries, which the program keeps: its CSV; emptied; the
  // storage changed by another tab; a save to try again.
  csv: function () { return this.ready ? UTF8ToString(_pl_web_tries_csv()) : ''; },
  // The same record in the spreadsheet form.
  sheetCsv: function () { return this.ready ? UTF8ToString(_pl_web_tries_sheet()) : ''; },
  clearRecord: function () { if (this.ready) _pl_web_record_clear(); },
  undoClear: function () { return this.ready && _pl_web_record_undo() === 1; },
  // The next tries' student and class; '' when taken, else why not.
  nameStudent: function (student, group) {
    if (!this.ready) return '';
    var bytes = new TextEncoder().encode(student + '\n' + group);
    var at = _pl_web_merge_buffer(bytes.length);
    HEAPU8.set(bytes, at);
    HEAPU8[at + bytes.length] = 0;
    return UTF8ToString(_pl_web_record_name());
  },
  recordChanged: function () { if (this.ready) _pl_web_record_changed(); },
  saveRecord: function () { if (this.ready) _pl_web_record_save(); },
  // Records of tries (their texts) as one CSV: {csv} or {file, error} for the
  // first that is no record.
  mergeRecords: function (records) {
    for (var i = 0; i < records.length; i++) {
      var bytes = new TextEncoder().encode(records[i].text);
      var at = _pl_web_merge_buffer(bytes.length);
      HEAPU8.set(bytes, at);
      HEAPU8[at + bytes.length] = 0;
      if (_pl_web_merge_add() !== 0) {
        var error = UTF8ToString(_pl_web_merge_text());
        _pl_web_merge_result();  // starts afresh
        return { file: records[i].name, error: error };
      }
    }
    return { csv: UTF8ToString(_pl_web_merge_result()) };
  },
  // Where the on-screen keys of the wait stand in `room` (CSS px), and
  // `extra` more after them: [{left, top, width, height}, ...]. The layout is
  // the program's, the window's too, in whole CSS px of the room taken inward.
  keyLayout: function (room, extra) {
    if (!this.ready || !room) return [];
    var left = Math.ceil(room.left - 1e-6), top = Math.ceil(room.top - 1e-6);
    var right = Math.floor(room.left + room.width + 1e-6), bottom = Math.floor(room.top + room.height + 1e-6);
    var boxes = JSON.parse(UTF8ToString(_pl_web_key_layout(left, top, right - left, bottom - top, extra)));
    return boxes.map(function (b) { return { left: b[0], top: b[1], width: b[2], height: b[3] }; });
  },
  // The badge's words for the page's state {paused, paceShift, sound}.
  badge: function (state) {
    if (!this.ready) return '';
    return UTF8ToString(_pl_web_badge(state.paused ? 1 : 0, state.paceShift || 0, state.sound === 'muted' ? 1 : 0,
                                      state.sound === 'none' ? 1 : 0, state.sound === 'waiting' ? 1 : 0));
  },

  // A text into the program's buffer of `size` bytes at `at`, NUL-terminated;
  // one too long for it goes as an empty text, never cut.
  writeText: function (at, size, text) {
    var bytes = new TextEncoder().encode(text.length > size / 4 ? '' : text);
    HEAPU8.set(bytes.subarray(0, size - 1), at);
    HEAPU8[at + Math.min(bytes.length, size - 1)] = 0;
  },
};

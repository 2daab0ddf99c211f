// start.js -- the page put together: each part's wires, the layout of the
// stage, the state shown in the bar and the badge, and the start.

(function (page) {
  var program = page.program, sound = page.sound, picture = page.picture, keys = page.keys,
      record = page.record, readouts = page.readouts, bar = page.bar, bridge = page.bridge, lms = page.lms;

  // The stage: the room the bar leaves; in it the on-screen keys take their
  // room first, the picture the rest, the readouts a bar the keys leave, and
  // the badge stands over the picture.
  function layout() {
    if (!picture.canvas) return;
    var width = Math.max(64, window.innerWidth);
    var height = Math.max(48, window.innerHeight - bar.room());
    var stage = document.getElementById('stage');
    if (stage) stage.style.height = height + 'px';
    var place = keys.place(width, height, bar.over());
    // Readouts asked for on a tall stage without keys: the picture at the top, the room below it theirs.
    if (!keys.visible() && readouts.wanted === true && height - place.picture.height >= readouts.kBelow)
      place.picture.top = 0;
    readouts.place(width, height, place.picture, keys.visible() ? place.room : null, place.band);
    var room = place.room;
    // Below the picture the keys keep the band they need when the readouts stand under them.
    if (room && readouts.shown() && readouts.rect && readouts.rect.top !== null && readouts.rect.top > room.top)
      room = { left: room.left, top: room.top, width: room.width, height: readouts.rect.top - room.top };
    keys.layoutKeys(room);
    picture.show(place.picture);
    record.placed(place.picture);
  }

  // The state as the bar's line and the badge tell it.
  function showState() {
    var state = { paused: bridge.told.paused, paceShift: bridge.told.paceShift, ended: bridge.told.ended,
                  sound: sound.status() };
    bar.showState(state);
    record.showState(state);
    layout();  // the state's text may have changed the height of the bar
  }

  function gesture() { sound.unlock(); }

  program.wires.wantFrame = function () { picture.requestFrame(); };
  sound.wires.changed = showState;
  picture.wires.framed = function () { program.wake(1); };
  keys.wires.gesture = gesture;
  keys.wires.relayout = layout;
  keys.wires.ownsKey = function (element) { return bar.holds(element); };
  keys.wires.teacherKey = function () { bar.wakeBar(); };  // a teacher's key brings the bar up in full screen
  keys.wires.pagePixel = function (x, y) { return picture.pagePixel(x, y); };
  record.wires.gesture = gesture;
  bar.wires.gesture = gesture;
  bar.wires.relayout = layout;
  readouts.wires.relayout = layout;
  bar.wires.toggleMute = function () { sound.toggleMute(); };
  bridge.wires.stateChanged = showState;
  lms.wires.changed = showLms;

  // The learning system's line: who it says works, or that it stopped answering.
  function showLms() {
    var line = document.getElementById('lms-state');
    if (!line) return;
    line.textContent = lms.line();
    line.hidden = line.textContent === '';
    layout();
  }

  // For the tests: the page's state, read where it stands.
  var test = page.test;
  test.ready = function () { return program.ready && record.ready; };
  test.ended = function () { return bridge.told.ended; };
  test.settled = function () { return program.settled(); };
  test.programMs = function () { return program.programMs(); };
  test.canvas = function () { return picture.canvas; };
  test.direct = function () { return picture.direct; };
  test.factor = function () { return picture.factor; };
  test.colours = function (seen) { return picture.colours(program.palette, seen); };
  test.audioRunning = function () { return sound.running(); };
  test.audioState = function () { return sound.context ? sound.context.state : 'none'; };
  test.barMs = function () { return bar.kBarMs; };
  test.toggleKeys = function () { keys.toggle(); };
  // Where the program's layout puts the keys that stand now, in CSS px.
  test.keyLayout = function () {
    return program.keyLayout(keys.room, keys.keys.length - keys.waitKeys.length);
  };
  test.tries = function () { return record.panel ? record.panel.rows : []; };
  test.csv = function () { return program.csv(); };
  test.reloadRecord = function () { program.recordChanged(); };
  test.toggleTries = function () { record.toggleTries(); };
  test.readoutsShown = function () { return readouts.shown(); };
  test.toggleReadouts = function () { readouts.toggle(); };

  function setUp() {
    if (picture.canvas) return;
    showLms();
    picture.setUp();
    keys.setUp(picture.canvas);
    page.reader.setUp(picture.canvas);
    record.setUp();
    readouts.setUp();
    bar.setUp();
    window.addEventListener('resize', layout);
    // In full screen the keys stand clear of the bar, however tall its lines
    // make it: the state's line, the way out of full screen, a warning.
    var controls = document.getElementById('controls');
    if (controls && window.ResizeObserver)
      new ResizeObserver(function () { if (bar.projector) layout(); }).observe(controls);
    document.addEventListener('visibilitychange', function () {
      if (!program.ready) return;
      program.visibility(document.hidden);
      test.visibilityLog.push({ hidden: document.hidden, program: program.programMs(), wall: performance.now(),
                                audio: sound.now() });
    });
    showState();
  }
  // The learning system's attempt opens before the program reads its address,
  // which may ask for the student's own variant.
  lms.begin();
  test.lms = function () { return { connected: lms.connected(), failed: lms.failed, variant: lms.variant, student: lms.student,
                                    score: lms.score(), status: lms.status(), line: lms.line() }; };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUp);
  else setUp();

  Module['onRuntimeInitialized'] = function () {
    setUp();
    program.begin();
    page.reader.programReady();
    layout();  // the keys' room, now that the program has said how many keys its pad has
    page.started = true;
  };
  // The module the head compiled while the page was read (shell.html): the
  // program starts as soon as it is instantiated.
  Module['instantiateWasm'] = function (imports, receive) {
    if (!page.module) {
      page.cannotRun();
      return {};
    }
    page.module.then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) { return [instance, module]; });
    }).then(function (made) { receive(made[0], made[1]); }, function () { page.cannotRun(); });
    return {};  // the exports come through `receive`
  };
  Module['onAbort'] = function () { page.cannotRun(); };
  Module['print'] = function () {};
  Module['printErr'] = function (text) { console.warn(text); };
})(lessonPage);

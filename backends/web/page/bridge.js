// bridge.js -- what the program calls in the page (web_backend.cpp and
// lesson_main.cpp, through EM_JS): each call handed to the part it concerns.
// The program's state as last told stands here too.

lessonPage.bridge = {
  // The program's state: paused, the pace (a power of two), the tab hidden, the lesson ended.
  told: { paused: false, paceShift: 0, hidden: false, ended: false },
  wires: { stateChanged: null },  // the state above, or the sound's, has changed: it is shown again

  // --- Waits and the picture ---------------------------------------------------
  wait: function (timeoutMs, wantFrame) { return lessonPage.program.wait(timeoutMs, wantFrame); },
  frameDueAt: function (ms) { return lessonPage.picture.frameDueAt(ms); },
  frameTaken: function () { lessonPage.picture.frameTaken(); },
  present: function (rgba, left, top, width, rows) { lessonPage.picture.present(rgba, left, top, width, rows); },
  presented: function () { lessonPage.picture.presented(); },
  // The page's text as it now reads, line by line, and what is new in it.
  showText: function (lines, news) { lessonPage.reader.showText(lines, news); },
  tabHidden: function () { return document.hidden; },

  // The program came to rest (its news is told then), and keys reached it; in program and page time, for the tests.
  settled: function (programMs) {
    lessonPage.reader.settled();
    lessonPage.test.settledLog.push({ program: programMs, wall: performance.now() });
  },
  keyTaken: function (programMs) { lessonPage.test.keyLog.push({ program: programMs, wall: performance.now() }); },

  // --- The tune ----------------------------------------------------------------
  audioRunning: function () { return lessonPage.sound.running(); },
  audioNow: function () { return lessonPage.sound.now(); },
  audioPlay: function (at, until, frequency, startMs, durationMs, fromMs, itemFrequency) {
    lessonPage.sound.play(at, until, frequency, startMs, durationMs, fromMs, itemFrequency);
  },
  audioCut: function () { lessonPage.sound.cut(); },
  // Items are to sound (wake the clock), or none is (it may rest).
  audioWanted: function (wanted) { lessonPage.sound.want(wanted); },

  // --- Texts for the program, taken whole ---------------------------------------
  // The page offers a text: its size in UTF-8 with the NUL; the program makes
  // that room and takes it.
  offered: '',
  offer: function (text) {
    this.offered = text;
    return lengthBytesUTF8(text) + 1;
  },
  take: function (at, size) {
    stringToUTF8(this.offered, at, size);
    this.offered = '';
  },

  // --- The teacher's commands the page carries out ------------------------------
  toggleFullScreen: function () { lessonPage.bar.toggleFullScreen(); },
  toggleMute: function () { lessonPage.sound.toggleMute(); },
  toggleTries: function () { lessonPage.record.toggleTries(); },
  triesShown: function () { return lessonPage.record.triesShown; },
  askClear: function () { lessonPage.record.askClear(); },
  // A test runs (the menu offers only the statements), or it has been ended.
  testRunning: function (running) { lessonPage.bar.setTestRunning(running); },

  // --- The wait's on-screen keys -----------------------------------------------
  waitBegin: function (kind) {
    lessonPage.keys.begin(kind);
    lessonPage.reader.waitFor(kind);
  },
  waitKey: function (key, label, active) { lessonPage.keys.add(key, label, active); },
  waitEnd: function () { lessonPage.keys.end(); },

  // --- The record of tries -----------------------------------------------------
  storedRecord: function () { return lessonPage.record.stored(); },
  storeRecord: function (text) { return lessonPage.record.store(text); },
  showRecord: function (panel) { lessonPage.record.show(JSON.parse(panel)); },
  // A try of this page's student (not one another tab stored): for the learning system.
  tryMade: function (typed, speed, hit, time) { lessonPage.lms.tryMade(typed, speed, hit, time); },

  // --- The readouts in metres --------------------------------------------------
  readouts: function (heading, numbers, outcome) { lessonPage.readouts.show(heading, numbers, outcome); },
  readoutsCommand: function () { lessonPage.readouts.toggle(); },
  nextTryAvailable: function (available) {
    lessonPage.bar.setNextTry(available);
    lessonPage.keys.setNextTry(available);
  },

  // --- The program's state -----------------------------------------------------
  showState: function (paused, paceShift, hidden) {
    this.told.paused = paused;
    this.told.paceShift = paceShift;
    this.told.hidden = hidden;
    this.wires.stateChanged();
  },
  // The address's query, which chooses the lesson's version.
  // Without a query of its own, the version the teacher chose last in this browser.
  query: function () { return lessonPage.lms.query(location.search || lessonPage.bar.remembered()); },
  showLesson: function (variant, neutral, corrected, lab, error) {
    lessonPage.bar.showLesson({ variant: variant, neutral: neutral, corrected: corrected, lab: lab, error: error });
    this.wires.stateChanged();
  },
  lessonEnded: function () {
    this.told.ended = true;
    lessonPage.keys.lessonEnded();
    lessonPage.bar.lessonEnded();
    this.wires.stateChanged();
  },
};

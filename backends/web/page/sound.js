// sound.js -- Web Audio: one square-wave oscillator per item, started and
// stopped on the audio clock at the times the back end gives. Browsers start
// the audio clock only after a gesture: the first key or click does it.
//
// While nothing sounds the audio context rests (suspended: the browser's
// audio threads stop waking); its clock stands still meanwhile, so the
// program's times stay as they are. The program wakes it when a tune is on
// its way, before its first item is handed over; a second of silence after
// the last oscillator ended lets it rest again. Resting counts as running:
// items are handed over as ever, each on its tick of the resting clock.

lessonPage.sound = {
  context: null,
  gain: null,
  muted: false,
  live: [],
  kVolume: 0.08,  // a square wave at full scale is painfully loud
  kRestAfterMs: 1000,  // silence before the context rests
  resting: false,      // suspended by the page itself, not by the browser
  wanted: false,       // the program has items to sound
  waking: false,       // resumed by the page, not yet running
  restTimer: 0,
  wires: { changed: null },  // what the sound is doing has changed: the state is shown again

  unlock: function () {
    // A key or a click has asked for sound; if the browser still gives none
    // a little later, the page has no sound device to play on.
    var sound = this;
    if (!this.asked) {
      this.asked = true;
      this.askedAt = performance.now();
      setTimeout(function () { sound.wires.changed(); }, 1500);
    }
    try {
      if (!this.context) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        this.context = new Context();
        this.gain = this.context.createGain();
        this.gain.gain.value = this.muted ? 0 : this.kVolume;
        this.gain.connect(this.context.destination);
        this.context.onstatechange = function () {
          if (!sound.wanted) sound.mayRest();  // started by a key with nothing to sound
          sound.wires.changed();
        };
      }
      if (this.context.state !== 'running' && !this.resting) {
        var result = this.context.resume();
        if (result && result.catch) result.catch(function () {});
      }
    } catch (e) {
      this.context = null;  // no sound; the lesson runs on silently
    }
  },
  running: function () {
    return !!this.context && (this.context.state === 'running' || this.resting || this.waking);
  },
  // The program has items to sound, or none.
  want: function (wanted) {
    this.wanted = wanted;
    if (wanted) this.wake();
    else this.mayRest();
  },
  // A tune is on its way: the resting context is woken (and stays awake).
  wake: function () {
    clearTimeout(this.restTimer);
    this.restTimer = 0;
    if (!this.resting) return;
    // Until the context runs again it still counts as running: what is handed
    // over meanwhile sounds once its clock moves on.
    this.resting = false;
    this.waking = true;
    var sound = this, done = function () { sound.waking = false; };
    var result = this.context.resume();
    if (result && result.then) result.then(done, done);
    else done();
  },
  // Nothing is to sound: the context rests after kRestAfterMs, unless a tune
  // or an oscillator comes first.
  mayRest: function () {
    if (this.resting || this.restTimer || !this.context || this.context.state !== 'running' || this.live.length) return;
    var sound = this;
    this.restTimer = setTimeout(function () {
      sound.restTimer = 0;
      if (sound.wanted || sound.live.length || sound.context.state !== 'running') return;
      sound.resting = true;
      var result = sound.context.suspend();
      if (result && result.catch) result.catch(function () {});
    }, this.kRestAfterMs);
  },
  // Asked for, and still none: no sound device (or none the browser will use).
  silent: function () { return !!this.asked && !this.running() && performance.now() - this.askedAt > 1000; },
  // What the state line and the badge say: 'muted', 'on', 'none' or 'waiting' (for a key).
  status: function () {
    return this.muted ? 'muted' : this.running() ? 'on' : this.silent() ? 'none' : 'waiting';
  },
  now: function () { return this.context ? this.context.currentTime : 0; },
  play: function (at, until, frequency, startMs, durationMs, fromMs, itemFrequency) {
    lessonPage.test.audioLog.push({ start: startMs, duration: durationMs, frequency: itemFrequency, from: fromMs,
                                    at: at, until: until });
    if (frequency <= 0 || !this.context) return;
    this.wake();
    var oscillator = this.context.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    oscillator.connect(this.gain);
    oscillator.start(at);
    oscillator.stop(until);
    var live = this.live, sound = this;
    live.push(oscillator);
    oscillator.onended = function () {
      var i = live.indexOf(oscillator);
      if (i >= 0) live.splice(i, 1);
      oscillator.disconnect();
      if (!live.length && !sound.wanted) sound.mayRest();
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
    this.wires.changed();
  },
};

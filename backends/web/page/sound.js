// sound.js -- Web Audio: one square-wave oscillator per item, started and
// stopped on the audio clock at the times the back end gives. Browsers start
// the audio clock only after a gesture: the first key or click does it.

lessonPage.sound = {
  context: null,
  gain: null,
  muted: false,
  live: [],
  kVolume: 0.08,  // a square wave at full scale is painfully loud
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
        this.context.onstatechange = function () { sound.wires.changed(); };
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
  // What the state line and the badge say: 'muted', 'on', 'none' or 'waiting' (for a key).
  status: function () {
    return this.muted ? 'muted' : this.running() ? 'on' : this.silent() ? 'none' : 'waiting';
  },
  now: function () { return this.context ? this.context.currentTime : 0; },
  play: function (at, until, frequency, startMs, durationMs, fromMs, itemFrequency) {
    lessonPage.test.audioLog.push({ start: startMs, duration: durationMs, frequency: itemFrequency, from: fromMs,
                                    at: at, until: until });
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
    this.wires.changed();
  },
};

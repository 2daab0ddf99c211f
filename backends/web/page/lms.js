// lms.js -- the page inside a school's learning system (a SCORM 1.2 package):
// when the system's interface is found in a window above the page, the page
// opens its attempt there, tells it every try, the score and the status, takes
// the student's name (and, when the package asks, the student's own variant),
// and keeps between visits what the system lets it keep. Without the
// interface, or once it fails, the page works as it does anywhere else.
//
// The score: a hit at the first try is 100, each miss before the first hit
// takes 20 off, down to 20 for a hit at the fifth try or later; no hit yet is 0.
// The status: "incomplete" until the first hit, then "passed"; "failed" once
// five tries have missed with no hit (a later hit still makes it "passed").

lessonPage.lms = {
  kMostSuspend: 4096,  // what SCORM 1.2 lets a page keep between visits
  kFailAfter: 5,
  api: null,           // the system's interface while it answers
  failed: '',          // why the page stopped using it
  student: { id: '', name: '' },
  variant: 0,          // the variant chosen from the student's id (0: none)
  state: { tries: 0, firstHit: 0, kept: [] },  // kept: [typed, hit, time] of the latest tries
  interactions: 0,     // the next interaction's number
  startedAt: 0,
  finished: false,
  wires: { changed: null },  // what the bar shows of the system has changed

  // The standard search: this window, then each window above it (at most 7),
  // then the window that opened this one and those above it.
  findApi: function (start) {
    var look = function (win) {
      for (var depth = 0; win && depth <= 7; depth++) {
        try { if (win.API && typeof win.API.LMSInitialize === 'function') return win.API; } catch (e) { return null; }
        if (!win.parent || win.parent === win) return null;
        win = win.parent;
      }
      return null;
    };
    var api = look(start);
    if (!api) {
      try { if (start.opener) api = look(start.opener); } catch (e) { api = null; }
    }
    return api;
  },

  // One call into the system; a call that throws or answers "false" ends the
  // page's use of it, with the reason kept for the bar.
  call: function (name, a, b) {
    if (!this.api) return null;
    var result;
    try {
      result = b === undefined ? this.api[name](a) : this.api[name](a, b);
      if (String(result) === 'false' && name !== 'LMSGetValue') {
        var code = '';
        try { code = this.api.LMSGetLastError(); } catch (e) {}
        throw new Error(name + ' ' + (a || '') + ': ' + code);
      }
    } catch (e) {
      this.api = null;
      this.failed = String(e && e.message || e);
      if (this.wires.changed) this.wires.changed();
      return null;
    }
    return result;
  },
  get: function (element) { var v = this.call('LMSGetValue', element); return v === null ? '' : String(v); },
  set: function (element, value) { return this.call('LMSSetValue', element, String(value)) !== null; },

  begin: function () {
    this.api = this.findApi(window);
    if (!this.api) return;
    this.startedAt = Date.now();
    if (String(this.call('LMSInitialize', '')) !== 'true') {
      this.api = null;
      if (!this.failed) this.failed = 'LMSInitialize';
      return;
    }
    this.student.id = this.get('cmi.core.student_id');
    this.student.name = this.nameOf(this.get('cmi.core.student_name'));
    // On a lab's shared machine each student's tries stay apart in the browser too.
    if (this.student.id) lessonPage.record.kStore += ':' + encodeURIComponent(this.student.id);
    this.interactions = parseInt(this.get('cmi.interactions._count'), 10) || 0;
    this.restore(this.get('cmi.suspend_data'));
    var status = this.get('cmi.core.lesson_status');
    if (status === 'not attempted' || status === '') this.set('cmi.core.lesson_status', 'incomplete');
    var page = this;
    var finish = function () { page.finish(); };
    window.addEventListener('pagehide', finish);
    window.addEventListener('beforeunload', finish);
  },
  // "Иванов, Иван" as the student reads it: "Иван Иванов".
  nameOf: function (text) {
    var parts = String(text || '').split(',');
    return parts.length === 2 ? (parts[1].trim() + ' ' + parts[0].trim()).trim() : String(text || '').trim();
  },
  connected: function () { return !!this.api; },

  // The address's query as the program should read it: "variant=auto" asks for
  // the student's own variant, chosen from the id the system gives (the same
  // id, the same variant, on every visit); without an id it is left out.
  query: function (search) {
    var params = String(search || '').replace(/^\?/, '').split('&').filter(function (p) { return p !== ''; });
    var auto = params.indexOf('variant=auto') >= 0;
    if (!auto) return search;
    params = params.filter(function (p) { return p.split('=')[0] !== 'variant'; });
    if (this.student.id) {
      this.variant = this.variantOf(this.student.id);
      params.push('variant=' + this.variant);
      if (this.wires.changed) this.wires.changed();
    }
    return params.length ? '?' + params.join('&') : '';
  },
  // FNV-1a over the id's UTF-8 bytes, onto 1 to 16.
  variantOf: function (id) {
    var bytes = unescape(encodeURIComponent(id));
    var hash = 0x811c9dc5;
    for (var i = 0; i < bytes.length; i++) {
      hash ^= bytes.charCodeAt(i);
      hash = Math.imul(hash, 0x01000193) >>> 0;
    }
    return (hash % 16) + 1;
  },

  score: function () {
    var s = this.state;
    return s.firstHit ? Math.max(100 - 20 * (s.firstHit - 1), 20) : 0;
  },
  status: function () {
    var s = this.state;
    return s.firstHit ? 'passed' : s.tries >= this.kFailAfter ? 'failed' : 'incomplete';
  },

  // A try: an interaction of its own (the typed speed as a number), then the
  // score, the status and what is kept, committed at once.
  tryMade: function (typed, speed, hit, time) {
    var s = this.state;
    s.tries += 1;
    if (hit && !s.firstHit) s.firstHit = s.tries;
    s.kept.push([typed, hit ? 1 : 0, time]);
    if (!this.api) return;
    var n = 'cmi.interactions.' + this.interactions + '.';
    this.interactions += 1;
    var number = Number(speed);
    this.set(n + 'id', 'try-' + s.tries) &&
      this.set(n + 'type', 'numeric') &&
      this.set(n + 'time', time) &&
      this.set(n + 'student_response', isFinite(number) ? String(number) : '0') &&
      this.set(n + 'result', hit ? 'correct' : 'wrong') &&
      this.set(n + 'weighting', '1') &&
      this.set('cmi.core.score.min', '0') &&
      this.set('cmi.core.score.max', '100') &&
      this.set('cmi.core.score.raw', String(this.score())) &&
      this.set('cmi.core.lesson_status', this.status()) &&
      this.set('cmi.suspend_data', this.suspendText()) &&
      this.call('LMSCommit', '');
  },

  // What is kept between visits, never over the system's 4096 characters: the
  // counts whole, and as many of the latest tries as fit.
  suspendText: function () {
    var s = this.state;
    var kept = s.kept.slice();
    for (;;) {
      var text = JSON.stringify({ v: 1, n: s.tries, h: s.firstHit, t: kept });
      if (text.length <= this.kMostSuspend) { s.kept = kept; return text; }
      kept.splice(0, Math.max(1, Math.ceil(kept.length / 8)));
    }
  },
  restore: function (text) {
    try {
      var d = JSON.parse(text);
      if (!d || d.v !== 1 || !(d.n >= 0) || !(d.h >= 0) || !Array.isArray(d.t)) return;
      var kept = d.t.filter(function (t) {
        return Array.isArray(t) && t.length === 3 && typeof t[0] === 'string' && t[0].length <= 3 &&
               (t[1] === 0 || t[1] === 1) && typeof t[2] === 'string' && /^\d\d:\d\d:\d\d$/.test(t[2]);
      });
      this.state = { tries: Math.floor(d.n), firstHit: Math.floor(d.h) <= d.n ? Math.floor(d.h) : 0, kept: kept };
    } catch (e) {}
  },

  finish: function () {
    if (this.finished || !this.api) return;
    this.finished = true;
    var seconds = Math.floor((Date.now() - this.startedAt) / 1000);
    var two = function (n) { return (n < 10 ? '0' : '') + n; };
    var hours = Math.min(9999, Math.floor(seconds / 3600));
    this.set('cmi.core.session_time', (hours < 10 ? '0' : '') + hours + ':' + two(Math.floor(seconds / 60) % 60) + ':' +
             two(seconds % 60)) &&
      this.set('cmi.core.exit', this.status() === 'passed' ? '' : 'suspend') &&
      this.call('LMSCommit', '');
    this.call('LMSFinish', '');
    this.api = null;
  },

  // The line the bar shows: who the system says works, or that it stopped answering.
  line: function () {
    if (this.failed && !this.api && this.startedAt)
      return 'Система обучения перестала отвечать: попытки хранятся только на этой странице.';
    if (!this.api) return '';
    var words = 'Система обучения' + (this.student.name ? ': ' + this.student.name : '');
    if (this.variant) words += ', вариант ' + this.variant;
    return words;
  },
};

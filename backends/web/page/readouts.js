// readouts.js -- the flight in metres at the picture's side: during a try and
// the demonstration the running time, the shell's place and velocity's parts
// and the plane's place, updated with the frames; after the outcome where the
// shell climbed to the plane's height, where the plane was, the speed it
// needed and a word on a miss's typical mistake. The program tells the words
// (classroom/readouts_panel.hpp); this part only shows them.
//
// Shown by default where a bar beside the picture has room for it, so that
// the picture keeps its place and size; else hidden until the button or F3
// asks, and then below the picture (on a tall stage without keys the picture
// moves up to make that room) or at the bottom of the stage, over the
// picture's lower edge. Never in the canvas: the picture is the same pixels
// with the readouts on or off.

lessonPage.readouts = {
  kLeast: 220,       // the narrowest bar, CSS px, that takes the readouts beside the picture
  kBelow: 120,       // the least band below the picture that takes them
  wanted: null,      // the teacher's choice with the button, or null: shown where there is room
  room: false,       // whether a bar beside the picture has room, as the layout last found
  panel: null,

  // The words the program tells: a heading, the numbers and the outcome a line each.
  show: function (heading, numbers, outcome) {
    if (!this.panel) return;
    document.getElementById('readouts-heading').textContent = heading;
    document.getElementById('readouts-numbers').textContent = numbers;
    var told = document.getElementById('readouts-outcome');
    told.textContent = '';
    outcome.split('\n').forEach(function (line) {
      if (!line) return;
      var p = document.createElement('p');
      p.textContent = line;
      told.appendChild(p);
    });
  },
  // In full screen only the picture is seen, unless the teacher asks.
  shown: function () { return this.wanted === null ? this.room && !lessonPage.bar.projector : this.wanted; },
  toggle: function () {
    this.wanted = !this.shown();
    this.render();
    this.wires.relayout();  // the keys below may give the readouts their room
  },
  wires: { relayout: null },

  // The readouts' place in the stage (`width` x `height`) beside the picture
  // at `picture`, with the on-screen keys at `keys` (null: none): the wider
  // of the bars left and right of the picture that the keys leave free, and
  // only there shown by default; asked for without such a bar, the band
  // below the picture and its keys, else a strip at the stage's bottom.
  place: function (width, height, picture, keys, keysBand) {
    var right = width - picture.left - picture.width;
    var keysRight = keys && keys.left >= picture.left + picture.width - 1;
    var keysBelow = keys && keys.top >= picture.top + picture.height - 1;
    var bars = [];
    if (!keysRight) bars.push({ left: picture.left + picture.width, top: 0, width: right, height: height });
    bars.push({ left: 0, top: 0, width: picture.left, height: height });
    var least = this.kLeast;
    var best = null;
    bars.forEach(function (bar) { if (bar.width >= least && (!best || bar.width > best.width)) best = bar; });
    this.room = !!best;
    if (!best) {
      var top = picture.top + picture.height + (keysBelow ? keysBand : 0);
      if (height - top >= this.kBelow) best = { left: 0, top: top, width: width, height: height - top };
    }
    this.rect = best || { left: 0, top: null, width: width, height: null };  // the strip: at the bottom
    this.render();
  },
  render: function () {
    var panel = this.panel;
    if (!panel) return;
    var shown = this.shown();
    panel.hidden = !shown;
    var button = document.getElementById('readouts-button');
    if (button) button.setAttribute('aria-pressed', shown ? 'true' : 'false');
    if (!shown || !this.rect) return;
    var r = this.rect;
    panel.style.left = r.left + 'px';
    panel.style.width = r.width + 'px';
    panel.style.top = r.top === null ? '' : r.top + 'px';
    panel.style.bottom = r.top === null ? '0px' : '';
    panel.style.height = r.height === null ? '' : r.height + 'px';
    panel.classList.toggle('strip', r.top === null);
  },

  setUp: function () {
    this.panel = document.getElementById('readouts');
    var readouts = this;
    var button = document.getElementById('readouts-button');
    if (button) {
      button.addEventListener('mousedown', function (event) { event.preventDefault(); });
      button.addEventListener('click', function (event) {
        readouts.toggle();
        event.currentTarget.blur();
      });
    }
    this.render();
  },
};

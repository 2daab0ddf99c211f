// picture.js -- the lesson's page on the canvas: the rows the program
// presents, the display's frames it waits for, and the picture's size and
// place in the stage (given by the page's layout).

lessonPage.picture = {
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
  wires: { framed: null },  // an animation frame has begun

  setUp: function () {
    this.canvas = document.getElementById('screen');
    this.screen = this.canvas.getContext('2d', { alpha: false });
    this.page = document.createElement('canvas');
    this.page.width = 640;
    this.page.height = 480;
    this.context = this.page.getContext('2d', { alpha: false, willReadFrequently: true });
    this.context.fillStyle = '#000';
    this.context.fillRect(0, 0, 640, 480);
  },

  requestFrame: function () {
    if (this.framePending) return;
    this.framePending = true;
    var picture = this;
    requestAnimationFrame(function (at) {
      picture.framePending = false;
      picture.frameDue = true;
      picture.frameSeen(at);
      picture.wires.framed();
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
  // The frame was drawn over with the same pixels: it is used, with nothing to put.
  frameTaken: function () { this.frameDue = false; },

  // The box of the page from column `left` and row `top`, `width` by `rows`
  // pixels, already expanded to RGBA in the page-sized buffer at `rgba`. The
  // buffer is seen through one ImageData, made once, of which each box is put.
  image: null,
  present: function (rgba, left, top, width, rows) {
    var image = this.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba)
      image = this.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480);
    if (this.direct) {
      this.screen.putImageData(image, 0, 0, left, top, width, rows);
    } else {
      this.context.putImageData(image, 0, 0, left, top, width, rows);
      this.enlarge(left, top, width, rows);
    }
    lessonPage.test.rowsPresented += rows;
  },
  // The frame's rows are all on the canvas.
  presented: function () {
    this.frameDue = false;
    lessonPage.test.presents += 1;
  },

  // Page rows onto the seen canvas, each pixel a square of factor x factor.
  enlarge: function (left, top, width, rows) {
    var k = this.factor;
    this.screen.imageSmoothingEnabled = false;
    this.screen.drawImage(this.page, left, top, width, rows, left * k, top * k, width * k, rows * k);
  },

  // The picture at `place` in the stage (CSS px), sharply: the page is
  // enlarged by the whole number of device pixels at or above that size
  // (nearest neighbour), and the browser brings that down to the place
  // (smoothly), so no column of pixels is wider than the others. At a whole
  // factor the result is plain nearest neighbour.
  show: function (place) {
    var canvas = this.canvas;
    var ratio = window.devicePixelRatio || 1;
    var scale = place.width / 640;  // CSS pixels per page pixel
    var exact = Math.abs(scale * ratio - Math.round(scale * ratio)) < 1e-6;
    var factor = exact ? 1 : Math.max(1, Math.ceil(scale * ratio - 1e-6));
    canvas.style.left = place.left + 'px';
    canvas.style.top = place.top + 'px';
    canvas.style.width = place.width + 'px';
    canvas.style.height = place.height + 'px';
    canvas.style.imageRendering = exact ? 'pixelated' : 'auto';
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

  // A point of the stage's window (CSS px) as a page pixel, or null off the picture.
  pagePixel: function (clientX, clientY) {
    var rect = this.canvas.getBoundingClientRect();
    if (rect.width <= 0 || rect.height <= 0) return null;
    var x = Math.floor((clientX - rect.left) * 640 / rect.width);
    var y = Math.floor((clientY - rect.top) * 480 / rect.height);
    if (x < 0 || x >= 640 || y < 0 || y >= 480) return null;
    return { x: x, y: y };
  },

  // The page as colour numbers of `palette`, base64: what the tests compare
  // with the replay tool's pictures. `seen`: read from the enlarged canvas,
  // at each page pixel's centre, instead of the page itself.
  colours: function (palette, seen) {
    var k = seen ? this.factor : 1;
    var width = 640 * k;
    var data = (seen || this.direct ? this.screen : this.context).getImageData(0, 0, width, 480 * k).data;
    var colours = new Uint8Array(640 * 480);
    for (var y = 0; y < 480; y++) {
      for (var x = 0; x < 640; x++) {
        var at = 4 * ((y * k + (k >> 1)) * width + x * k + (k >> 1));
        var c = palette.indexOf((data[at] << 16) | (data[at + 1] << 8) | data[at + 2]);
        colours[y * 640 + x] = c < 0 ? 255 : c;
      }
    }
    var text = '';
    for (var j = 0; j < colours.length; j += 8192)
      text += String.fromCharCode.apply(null, colours.subarray(j, j + 8192));
    return btoa(text);
  },
};

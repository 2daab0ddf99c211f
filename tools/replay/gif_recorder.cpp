// gif_recorder.cpp -- frames, delays and changed rectangles through giflib.
#include "tools/replay/gif_recorder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "classroom/messages.hpp"

namespace pl {

namespace {

constexpr long long kLongestDelay = 65535;  // the delay field's 16 bits, in 1/100 s

}  // namespace

// What giflib hands back to output() through its UserData pointer. The recorder holds it by
// unique_ptr, so its address stays the same for as long as giflib keeps it.
struct GifRecorder::Encoder {
    GifFileType* gif = nullptr;
    OutputFile* file = nullptr;
    std::string error;  // what the output said when a write failed inside giflib

    // An exception must not pass through giflib's C code, so it is caught here and its text kept
    // for check(). Returning 0, fewer bytes than asked, makes giflib report a failed write.
    static int output(GifFileType* gif, GifByteType const* bytes, int size) {
        auto* self = static_cast<Encoder*>(gif->UserData);
        try {
            self->file->write(bytes, static_cast<std::size_t>(size));
        } catch (std::exception const& e) {
            if (self->error.empty()) self->error = e.what();
            return 0;
        }
        return size;
    }
};

GifRecorder::GifRecorder(std::string const& path, PictureStyle const& style, AnimationStyle const& animation)
    : m_file(path), m_style(style), m_animation(animation), m_encoder(std::make_unique<Encoder>()) {
    // Set before EGifOpen, so that output() has a file from the first byte giflib may send.
    m_encoder->file = &m_file;
    int error = 0;
    m_encoder->gif = EGifOpen(m_encoder.get(), &Encoder::output, &error);
    if (m_encoder->gif == nullptr) throw OutputError(fill(tr("cannot write {}: {}"), {printable(path), GifErrorString(error)}));
    // Asks for GIF89, the version that has the extensions used for delays, loop and comment.
    EGifSetGifVersion(m_encoder->gif, true);
}

// The screen and its colour table, those of the first frame, and how often
// the animation plays. The loop count of the application extension browsers
// read is the number of times the animation plays again after the first (0:
// for ever), so an animation that plays once has no such extension.
void GifRecorder::writeHeader(Palette const& palette) {
    GifColorType colours[16];
    for (std::size_t i = 0; i < 16; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    // A table that could not be made counts as a giflib error, so one check() covers both cases.
    // giflib keeps its own copy of the table, so ours is freed before check() can throw.
    int const result = map == nullptr ? GIF_ERROR
                                      : EGifPutScreenDesc(m_encoder->gif, kScreenWidth * m_style.scale,
                                                          kScreenHeight * m_style.scale, 8, 0, map);
    GifFreeMapObject(map);
    check(result, "its screen");
    // emit() compares this address, not the colours, to tell whether a frame needs its own table.
    m_global = &palette;
    if (m_animation.plays != 1) {
        // Three plays are stored as 2 and 65536 as 65535, the most that two bytes hold; 0 stays 0.
        int const again = m_animation.plays == 0 ? 0 : m_animation.plays - 1;
        static GifByteType const netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // A leading 1, then the count with its low byte first: 300 plays are 299 again, written as
        // 2B 01.
        GifByteType const loop[] = {1, static_cast<GifByteType>(again & 0xFF), static_cast<GifByteType>(again >> 8)};
        check(EGifPutExtensionLeader(m_encoder->gif, APPLICATION_EXT_FUNC_CODE), "its loop");
        check(EGifPutExtensionBlock(m_encoder->gif, sizeof netscape, netscape), "its loop");
        check(EGifPutExtensionBlock(m_encoder->gif, sizeof loop, loop), "its loop");
        check(EGifPutExtensionTrailer(m_encoder->gif), "its loop");
    }
    // The version of the lesson, as a comment the picture's properties show.
    if (!m_style.note.empty()) check(EGifPutComment(m_encoder->gif, m_style.note.c_str()), "its comment");
}

// Closes only a recording that finish() did not close. giflib may still write its last byte here,
// which works because m_file is destroyed after this body, and output() lets no std::exception
// out.
GifRecorder::~GifRecorder() {
    if (m_encoder->gif != nullptr) EGifCloseFile(m_encoder->gif, nullptr);
}

// Throws on a giflib error. The output's own message is preferred, since giflib knows only that a
// write failed.
void GifRecorder::check(int result, char const* what) {
    if (result != GIF_ERROR) return;
    std::string why = m_encoder->error;
    if (why.empty())
        why = fill(tr("cannot write {} ({}): {}"), {printable(path()), what, GifErrorString(m_encoder->gif->Error)});
    throw OutputError(why);
}

// The time recorded so far in hundredths of a second: the segments already stopped plus the
// running one. Pauses and the pages skipped at an opening do not count. The whole sum is rounded
// once, 1.236 s to 124, so rounding errors do not build up from frame to frame.
long long GifRecorder::position(ProgramTime now) const {
    bool const running = m_recording && m_pagesToSkip == 0 && now > m_segmentStart;
    ProgramTime const recorded = m_recordedBefore + (running ? now - m_segmentStart : 0);
    return static_cast<long long>((recorded * 100 + kTimeUnitsPerSecond / 2) / kTimeUnitsPerSecond);
}

void GifRecorder::start(ProgramTime now, FrameBuffer const& page, bool opensScreen) {
    if (m_recording) return;
    m_recording = true;
    if (opensScreen) {
        // present() counts this down: the first page takes it to 1 and is dropped, the second
        // takes it to 0 and begins the segment. No time is counted until then.
        m_pagesToSkip = 2;
        return;
    }
    beginSegment(now, page);
}

// With the segment starting at `now`, position() gives just the time recorded before, so the new
// page follows on directly from where the last segment stopped.
void GifRecorder::beginSegment(ProgramTime now, FrameBuffer const& page) {
    m_pagesToSkip = 0;
    m_segmentStart = now;
    offer(position(now), page);
}

void GifRecorder::stop(ProgramTime now, FrameBuffer const& page) {
    if (!m_recording) return;
    // Stopped before the opening was over: the page as it stands becomes the segment's frame, so
    // the recording is not left empty.
    if (m_pagesToSkip > 0) beginSegment(now, page);
    // Must come before the segment is added to m_recordedBefore: while m_recording is still true,
    // position() would count the segment twice, giving 400 for a first segment of 2 s instead of
    // 200.
    offer(position(now), page);
    if (now > m_segmentStart) m_recordedBefore += now - m_segmentStart;
    m_recording = false;
}

void GifRecorder::present(ProgramTime now, FrameBuffer const& page) {
    if (!m_recording) return;
    if (m_pagesToSkip > 0) {
        if (--m_pagesToSkip == 0) beginSegment(now, page);
        return;
    }
    offer(position(now), page);
}

// m_pending is the last page that looked different, and its delay is known only when another page
// follows. An equal page changes nothing, so the pending one simply lasts longer.
void GifRecorder::offer(long long at, FrameBuffer const& page) {
    if (!m_pending.valid) {
        m_pending.valid = true;
        m_pending.start = at;
        m_pending.page->copyFrom(page);
        return;
    }
    if (page.samePixels(*m_pending.page)) return;
    at = std::max(at, m_pending.start);
    // With a pending start of 100, a new page at 101 replaces the pending one and keeps the start
    // 100. At 102 the pending page has a delay of 2 and goes to hold().
    if (at - m_pending.start < 2) {
        m_pending.page->copyFrom(page);  // too short to be seen: the later page takes its place
        return;
    }
    m_pending.delay = at - m_pending.start;
    hold(m_pending);
    m_pending.valid = true;
    m_pending.start = at;
    m_pending.page->copyFrom(page);
}

// Writes the frame held before and puts this one in its place, so the newest complete frame stays
// unwritten and finish() can still change it. The swap exchanges the page buffers without copying
// pixels; the caller gets the old one back, marked as free for its next page.
void GifRecorder::hold(Frame& frame) {
    if (m_held.valid) emit(m_held);
    std::swap(m_held, frame);
    frame.valid = false;
}

void GifRecorder::finish(ProgramTime now, FrameBuffer const& page) {
    stop(now, page);
    // The time is never taken as earlier than the pending start, so the last delay cannot be
    // negative.
    long long const end = std::max(position(now), m_pending.valid ? m_pending.start : 0);
    if (m_pending.valid) {
        long long const delay = end - m_pending.start;
        // A held frame of delay 100 followed by a last page that lasts 1 takes that page and a
        // delay of 101. With no frame held, the short page has to stay as the only one.
        if (delay < 2 && m_held.valid) {
            m_held.page->copyFrom(*m_pending.page);
            m_held.delay += delay;
            m_pending.valid = false;
        } else {
            m_pending.delay = delay;
            hold(m_pending);
        }
    }
    if (m_held.valid) {
        // Only the frame written last is stretched: with the default hold a delay of 120 becomes
        // 300, and one of 450 stays.
        m_held.delay = std::max(m_held.delay, m_animation.hold);
        emit(m_held);
    }
    m_held.valid = false;
    if (m_global == nullptr) writeHeader(paletteFor(m_style.colours, page));  // nothing was recorded
    GifFileType* gif = m_encoder->gif;
    // Cleared before closing, so that the destructor does not close the handle again when the
    // error below is thrown. The error code comes through `error`, as the handle may no longer be
    // read.
    m_encoder->gif = nullptr;
    int error = 0;
    if (EGifCloseFile(gif, &error) == GIF_ERROR) {
        std::string const why = m_encoder->error.empty() ? fill(tr("cannot write {}: {}"), {printable(path()), GifErrorString(error)})
                                                         : m_encoder->error;
        throw OutputError(why);
    }
    m_file.finish();
}

void GifRecorder::emit(Frame const& frame) {
    FrameBuffer const& page = *frame.page;
    Palette const& colours = paletteFor(m_style.colours, page);
    // The header waits for the first frame because its palette becomes the file's colour table.
    if (m_global == nullptr) writeHeader(colours);
    // Palettes are told apart by address, so the references from paletteFor() must stay valid and
    // be the same for the same palette.
    Palette const* const own = &colours == m_global ? nullptr : &colours;
    // The first frame, and the first in other colours, is the whole page; a
    // frame that changes nothing is one pixel, which carries the delay.
    if (&colours != m_lastColours) m_decoded.forget();
    // The box's edges are both part of it, hence the + 1 below: left 8 and right 15 make a width
    // of 8.
    PixelBox const box = m_decoded.showBox(page).value_or(PixelBox{});
    // A delay of 70000 is written as 65535 with the picture and 4465 with one more pixel; exactly
    // 65535 needs no extra frame.
    long long delay = frame.delay;
    writeImage(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1, page,
               std::min(delay, kLongestDelay), own);
    // A delay longer than the field holds goes on in frames of one unchanged pixel.
    for (delay -= kLongestDelay; delay > 0; delay -= kLongestDelay)
        writeImage(0, 0, 1, 1, page, std::min(delay, kLongestDelay), own);
    m_lastColours = &colours;
}

// Writes one image in the order the format needs: the control block with the delay, the
// description with its colours, then the rows. The rectangle is in page pixels and is enlarged
// here. Without `ownColours` the file's table applies.
void GifRecorder::writeImage(int left, int top, int width, int height, FrameBuffer const& page, long long delay,
                             Palette const* ownColours) {
    GifFileType* gif = m_encoder->gif;
    GraphicsControlBlock control{};
    // Leaves the picture standing for the next frame, which holds only the rectangle that changed.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(delay);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), "a frame's delay");
    ColorMapObject* map = nullptr;
    if (ownColours != nullptr) {
        GifColorType colours[16];
        for (std::size_t i = 0; i < 16; ++i) colours[i] = {(*ownColours)[i].r, (*ownColours)[i].g, (*ownColours)[i].b};
        map = GifMakeMapObject(16, colours);
        if (map == nullptr) check(GIF_ERROR, "a frame's colours");
    }
    int const s = m_style.scale;
    int const described = EGifPutImageDesc(gif, left * s, top * s, width * s, height * s, false, map);
    // giflib has copied the table by now, and freeing it first avoids a leak when check() throws.
    // Freeing null does nothing.
    GifFreeMapObject(map);
    check(described, "a frame");
    // giflib masks the line it is given in place, so it gets a copy of the page's row.
    std::vector<GifPixelType>& line = m_line;
    // Keeps its memory from one frame to the next, so it grows only for a wider frame than before.
    line.resize(static_cast<std::size_t>(width * s));
    GifPixelType* const out = line.data();
    for (int y = top; y < top + height; ++y) {
        std::uint8_t const* row = page.row(y).data() + left;
        if (s == 1) {
            std::memcpy(out, row, static_cast<std::size_t>(width));
        } else {
            GifPixelType* to = out;
            for (int x = 0; x < width; ++x) {
                GifPixelType const colour = row[x];
                for (int k = 0; k < s; ++k) *to++ = colour;
            }
        }
        // The same line goes out once for each enlarged row. giflib's masking leaves colour
        // numbers below 16 as they are, so the line is still good for the next copy.
        for (int k = 0; k < s; ++k) check(EGifPutLine(gif, out, width * s), "a frame");
    }
    // Counts images written, so the extra one-pixel frames of a long delay are included.
    ++m_framesWritten;
}

}  // namespace pl

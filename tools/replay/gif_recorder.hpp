// gif_recorder.hpp -- the run as the window shows it, as an animated GIF.
//
// The recorder is shown the page at each moment the window would show it (see
// backends/common/presentation.hpp) while it records. A page that differs from
// the one before becomes a frame; each frame stores only the rectangle that
// changed. Delays are counted in hundredths of a second from the start of the
// recording, each frame's delay the difference of two such counts, so they
// add up to the time recorded (within 1/100 s) however long the run (a moment
// earlier than one already seen counts as that one, so time never runs back); the last
// frame is then held for at least `hold`, so that the animation shows where it
// ends before it starts again. A frame that would last less than 2/100 s,
// which browsers slow down, gives way to the page after it, which takes its
// start; a last frame that short gives its page to the frame before. The
// animation is written as the run goes, holding only two frames back.
//
// A recording that opens a screen (one started at a wait for a key, which the
// next key answers, or at the start of the run) leaves out the page the key
// leaves and the first page the window shows after it, which shows the new
// screen while it is cleared and laid out: its first frame, the one a viewer
// shows before the animation plays, is the second page shown, the screen's
// first complete frame. Should the recording stop before that, the page it
// stops on is the one frame.
//
// In print colours each frame takes the palette of its page (palettes.hpp);
// a frame whose palette differs from the frame's before it covers the whole
// page and carries its own colour table.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.hpp"
#include "backends/common/shown_page.hpp"
#include "tools/output/output_file.hpp"
#include "tools/replay/files.hpp"

namespace pl {

struct AnimationStyle {
    // Hundredths of a second the last frame lasts at the least; 0: as recorded.
    long long hold = 300;
    // How many times the animation plays: 0 for ever, 1 once, up to 65536.
    int plays = 0;
};

class GifRecorder {
public:
    GifRecorder(std::string const& path, PictureStyle const& style, AnimationStyle const& animation = {});
    ~GifRecorder();
    GifRecorder(GifRecorder const&) = delete;
    GifRecorder& operator=(GifRecorder const&) = delete;

    bool recording() const { return m_recording; }
    // The recording starts or goes on: the page as it stands is its first frame
    // (or the next, after a stop), or, when it `opensScreen`, the second page
    // shown after now.
    void start(ProgramTime now, FrameBuffer const& page, bool opensScreen = false);
    // The recording pauses with the page as it stands.
    void stop(ProgramTime now, FrameBuffer const& page);
    // The window would show `page` at `now`; ignored while not recording.
    void present(ProgramTime now, FrameBuffer const& page);
    // The run has ended: the page as it stands closes the recording, and the
    // file is finished in its temporary file (see OutputFile::finish).
    void finish(ProgramTime now, FrameBuffer const& page);

    std::string const& path() const { return m_file.path(); }
    OutputFile& file() { return m_file; }
    std::size_t framesWritten() const { return m_framesWritten; }

private:
    struct Frame {
        bool valid = false;
        long long start = 0;  // hundredths of a second since the recording started
        long long delay = 0;
        std::unique_ptr<FrameBuffer> page = std::make_unique<FrameBuffer>();
    };
    long long position(ProgramTime now) const;
    void beginSegment(ProgramTime now, FrameBuffer const& page);
    void offer(long long at, FrameBuffer const& page);
    void hold(Frame& frame);
    void emit(Frame const& frame);
    void writeHeader(Palette const& palette);
    void writeImage(int left, int top, int width, int height, FrameBuffer const& page, long long delay,
                    Palette const* ownColours);
    void check(int result, char const* what);

    OutputFile m_file;
    PictureStyle m_style;
    AnimationStyle m_animation;
    struct Encoder;
    std::unique_ptr<Encoder> m_encoder;
    ShownPage m_decoded;  // what a decoder shows so far
    Palette const* m_global = nullptr;    // the file's colour table, once written
    Palette const* m_lastColours = nullptr;  // the colours of the frame written last
    std::vector<unsigned char> m_line;  // one scaled row of a frame, reused
    Frame m_pending;  // its delay not yet known
    Frame m_held;     // complete, not yet written
    std::size_t m_framesWritten = 0;
    bool m_recording = false;
    int m_pagesToSkip = 0;  // opening a screen: pages shown before its first complete frame
    ProgramTime m_segmentStart = 0;
    ProgramTime m_recordedBefore = 0;
};

}  // namespace pl

// gif_recorder.hpp -- the run as the window shows it, as an animated GIF.
//
// The recorder is shown the page at each moment the window would show it (see
// backends/common/presentation.hpp) while it records. A page that differs from the
// one before becomes a frame; each frame stores only the rectangle that
// changed. Delays are counted in hundredths of a second from the start of the
// recording, each frame's delay the difference of two such counts, so they
// add up to the time recorded (within 1/100 s) however long the run. A frame
// that would last less than 2/100 s, which browsers slow down, gives way to
// the page after it, which takes its start; a last frame that short gives its
// page to the frame before. The animation loops, and is written as the run
// goes, holding only two frames back.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.hpp"
#include "tools/output/output_file.hpp"
#include "tools/replay/files.hpp"

namespace pl {

class GifRecorder {
public:
    GifRecorder(std::string const& path, PictureStyle const& style);
    ~GifRecorder();
    GifRecorder(GifRecorder const&) = delete;
    GifRecorder& operator=(GifRecorder const&) = delete;

    bool recording() const { return m_recording; }
    // The recording starts or goes on: the page as it stands is its first frame
    // (or the next, after a stop).
    void start(ProgramTime now, FrameBuffer const& page);
    // The recording pauses with the page as it stands.
    void stop(ProgramTime now, FrameBuffer const& page);
    // The window would show `page` at `now`; ignored while not recording.
    void present(ProgramTime now, FrameBuffer const& page);
    // The run has ended: the page as it stands closes the recording, and the
    // file is finished and put in place.
    void finish(ProgramTime now, FrameBuffer const& page);

    std::string const& path() const { return m_file.path(); }
    std::size_t framesWritten() const { return m_framesWritten; }

private:
    struct Frame {
        bool valid = false;
        long long start = 0;  // hundredths of a second since the recording started
        long long delay = 0;
        std::unique_ptr<FrameBuffer> page = std::make_unique<FrameBuffer>();
    };
    long long position(ProgramTime now) const;
    void offer(long long at, FrameBuffer const& page);
    void hold(Frame& frame);
    void emit(Frame const& frame);
    void writeImage(int left, int top, int width, int height, FrameBuffer const& page, long long delay);
    void check(int result, char const* what);

    OutputFile m_file;
    PictureStyle m_style;
    struct Encoder;
    std::unique_ptr<Encoder> m_encoder;
    std::unique_ptr<FrameBuffer> m_decoded = std::make_unique<FrameBuffer>();  // what a decoder shows so far
    std::vector<unsigned char> m_line;  // one scaled row of a frame, reused
    Frame m_pending;  // its delay not yet known
    Frame m_held;     // complete, not yet written
    std::size_t m_framesWritten = 0;
    bool m_recording = false;
    ProgramTime m_segmentStart = 0;
    ProgramTime m_recordedBefore = 0;
};

}  // namespace pl

// sdl_backend.hpp -- the window: the page on screen, keys from the desktop, the
// tune through the sound device, and program time paced to real time.
//
// The program runs on the window's thread and never waits for the window: the
// back end gets control at program-time deadlines it sets a little ahead, and
// at every poll of the keyboard. There it shows the page when a frame is due,
// takes the desktop's events, feeds the speaker and, when the program has run
// ahead of the wall clock, waits in the desktop's event queue until real time
// catches up. A program that only polls waits there for an event or the next
// frame, so waiting for a key costs no processor time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/machine.hpp"
#include "backends/common/presentation.hpp"
#include "backends/sdl/audio_device.hpp"
#include "backends/common/pace_clock.hpp"
#include "backends/sdl/screen_keys.hpp"
#include "backends/sdl/sdl_keys.hpp"
#include "backends/sdl/speaker.hpp"
#include "backends/sdl/tries_log.hpp"
#include "backends/common/next_try.hpp"
#include "backends/sdl/video.hpp"

namespace pl::sdl {

// How the window starts.
struct WindowOptions {
    bool fullScreen = false;
    bool muted = false;
    int variant = 0;  // the lesson's variant, shown in the title and a badge; 0 for none
};

class SdlBackend : public Backend, public TryListener {
public:
    // Opens the window (throws WindowError when there is no display) and the
    // sound (without a device the lesson runs silently, with the same timing).
    explicit SdlBackend(WindowOptions const& options = {});
    ~SdlBackend() override;
    SdlBackend(SdlBackend const&) = delete;
    SdlBackend& operator=(SdlBackend const&) = delete;

    // Takes the machine's clock and its tune; call once, before the program runs.
    void attach(Machine& machine);

    void deadlineReached(Machine& machine) override;
    void keyboardPolled(Machine& machine) override;
    // Each try goes to the record (and its log) and makes "Ещё попытка" possible.
    void tryMade(TryReport const& report) override;

    // The record of tries the panel shows and --log writes; without one the
    // window keeps its own for as long as it is open.
    void setTries(WindowTries* tries) { m_tries = tries != nullptr ? tries : &m_ownTries; }
    bool triesShown() const { return m_triesShown; }

    SDL_Window* window() const { return m_video.window(); }
    Video const& video() const { return m_video; }
    std::uint64_t framesShown() const { return m_framesShown; }
    TeacherState teacherState() const;
    bool hasSound() const { return m_sink != nullptr; }
    PaceClock const& clock() const { return m_clock; }

private:
    void closeSound();

    void service(Machine& machine);
    void pace(Machine& machine);
    void idleWait(Machine& machine);
    void setNextDeadline(Machine& machine);

    void pumpEvents(Machine& machine);
    void waitForEvents(Machine& machine, int timeoutMs);
    void handle(SDL_Event const& event, Machine& machine);
    void pointer(Machine& machine, int x, int y);
    int pixelsPerPoint() const;
    void command(WindowCommand command, Machine& machine);
    void stopIfClosed();

    bool pageDirty(Machine const& machine) const;
    void showIfDue(Machine& machine, WallTime wall);
    void show(Machine& machine, WallTime wall);
    int msUntilFrame(Machine const& machine, WallTime wall) const;
    bool frameWanted(Machine const& machine) const;
    void updateTitle();
    void showTries(bool shown);

    // Declared first: the window and SDL itself outlive the sound device.
    Video m_video;
    KeyTranslator m_keys;
    ScreenKeys m_screenKeys;
    PaceClock m_clock;
    Speaker m_speaker;
    std::unique_ptr<SdlAudioSink> m_sink;

    PresentationSchedule<WallTime> m_presentation;
    int m_variant;  // shown in the title and the badge
    std::uint64_t m_shownVersion = ~std::uint64_t{0};
    bool m_needsRedraw = true;
    std::uint64_t m_framesShown = 0;

    WindowTries m_ownTries;
    WindowTries* m_tries = &m_ownTries;
    bool m_triesShown = false;
    NextTry m_nextTry;

    std::uint64_t m_pollVersion = 0;
    int m_emptyPolls = 0;
    bool m_closed = false;
};

// The steady clock the window paces by.
WallTime wallNow();

}  // namespace pl::sdl

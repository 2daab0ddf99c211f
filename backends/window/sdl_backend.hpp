// sdl_backend.hpp -- the window: the page on screen, keys from the desktop, the
// tune through the sound device, and program time paced to real time.
//
// The pacing, the waits and the teacher's time controls are the live pacer's
// (backends/common/live_pacer.hpp); the window is its host: the steady clock,
// the desktop's event queue to wait in, the picture (video.cpp), the speaker
// (speaker.cpp, audio_device.cpp) and the stop signals (signals.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/live_pacer.hpp"
#include "classroom/readouts_panel.hpp"
#include "backends/common/presentation.hpp"
#include "backends/common/text_news.hpp"
#include "backends/shell/frame_report.hpp"
#include "backends/shell/tries_log.hpp"
#include "backends/window/audio_device.hpp"
#include "backends/window/screen_keys.hpp"
#include "backends/window/sdl_keys.hpp"
#include "backends/window/speaker.hpp"
#include "backends/window/video.hpp"
#include "classroom/classroom.hpp"
#include "classroom/name_entry.hpp"
#include "platform/machine.hpp"

namespace pl::sdl {

// How the window starts.
struct WindowOptions {
    bool fullScreen = false;
    bool muted = false;
    int variant = 0;  // the lesson's variant, shown in the title and a badge; 0 for none
    // --describe: the page's text is written here as it changes (see text_news.hpp).
    std::FILE* describe = nullptr;
    bool highContrast = false;  // --contrast: the page in the high-contrast colours
    // "Ещё попытка" asks the next student's name first, in an entry over the
    // picture (classroom/name_entry.hpp).
    bool asksName = false;
};

class SdlBackend : public Backend, public TryListener, private LiveHost {
public:
    // Opens the window (throws WindowError when there is no display) and the
    // sound (without a device the lesson runs silently, with the same timing).
    explicit SdlBackend(WindowOptions const& options = {});
    ~SdlBackend() override;
    SdlBackend(SdlBackend const&) = delete;
    SdlBackend& operator=(SdlBackend const&) = delete;

    // Takes the machine's clock and its tune; call once, before the program runs.
    void attach(Machine& machine);

    void deadlineReached(Machine& machine) override { m_pacer.deadlineReached(machine); }
    void keyboardPolled(Machine& machine) override;
    // Each try goes to the classroom (its record, the log, "Ещё попытка"),
    // and to the panel while it is shown.
    void tryMade(TryReport const& report) override;

    // The --log file that hears every try the classroom records; none by default.
    void setTriesLog(shell::TriesLog* log) {
        m_log = log;
        m_classroom.setRecorder(log);
    }
    Classroom const& classroom() const { return m_classroom; }
    // Who makes the tries and on which machine (--student, --class): in every
    // try's line from now on.
    void setStamp(TryStamp stamp) { m_classroom.setStamp(std::move(stamp)); }
    bool triesShown() const { return m_triesShown; }
    ScreenKeys const& screenKeys() const { return m_screenKeys; }
    // Whether the next student's name is being asked (every key goes to the entry).
    bool nameAsked() const { return m_nameEntry.shown(); }
    // The readouts in metres beside the picture: off until the teacher asks (F3).
    bool readoutsShown() const { return m_readoutsShown; }

    SDL_Window* window() const { return m_video.window(); }
    Video const& video() const { return m_video; }
    std::uint64_t framesShown() const { return m_pacer.framesShown(); }
    TeacherState teacherState() const;
    PaceClock const& clock() const { return m_pacer.clock(); }

private:
    // LiveHost
    WallTime wallNow() override;
    void takeEvents() override;
    void wait(int timeoutMs, bool frameWanted) override;
    bool visible() override { return m_video.visible(); }
    bool frameDue(WallTime wall) override { return m_presentation.due(wall, true); }
    bool present(Machine const& machine, WallTime wall, bool whole) override;
    bool pageDiffers(Machine const& machine) override { return m_video.pageDiffers(machine.page()); }
    void feedSound(ProgramTime now) override;
    bool sounding() override { return m_speaker.sounding(); }
    void held(bool held, ProgramTime) override {
        m_speaker.expectBreak();
        m_speaker.setHeld(held);
    }
    void stepped(ProgramTime, ProgramTime) override { m_speaker.expectBreak(); }
    void stateChanged() override;
    void hostCommand(TeacherCommand command) override;
    void settled(ProgramTime now) override { m_report.settled(now); }

    void closeSound();
    void handle(SDL_Event const& event, Machine& machine);
    void pointer(Machine& machine, int x, int y);
    int pixelsPerPoint() const;
    void stopIfClosed();
    void eventsTaken();
    void soundTended();
    void showTries(bool shown);
    void nextTry(std::vector<KeyCode> keys);
    void nameTyped(SDL_Event const& event);
    void nameDone(std::optional<std::string> const& name);
    void showNameEntry();
    void placeReadouts(int width, int height, PictureFit const& fit, std::optional<KeysRoom> const& keys);
    void offerOwnKeys();

    // Declared first: the window and SDL itself outlive the sound device.
    Video m_video;
    KeyTranslator m_keys;
    // The record of tries, the next try, the keys' layout and taps; tries
    // stamped with the time of day.
    Classroom m_classroom{shell::timeOfDay, shell::dateToday};
    ScreenKeys m_screenKeys{&m_classroom};
    Speaker m_speaker;
    std::unique_ptr<SdlAudioSink> m_sink;
    PresentationSchedule<WallTime> m_presentation;
    bool m_stopWakes = false;  // a stop signal wakes a wait for events
    // How long the sound device stays open, silent, before it rests.
    static constexpr WallTime kSoundRestDelay = 1'000'000'000;
    WallTime m_silentSince = 0;  // when it last fell silent (0: it sounds, or rests)
    int m_variant;  // shown in the title and the badge
    // While the program waits for a key, the tune is fed in pieces of 40 ms,
    // against a lead of three device buffers of 43 ms (audio_device.cpp): a
    // feed late by a whole piece still finds a buffer queued.
    LivePacer m_pacer{*this, LiveTiming{.soundFeedMs = 40, .holdWhileHidden = true}};
    Machine* m_machine = nullptr;
    bool m_closed = false;

    shell::TriesLog* m_log = nullptr;
    bool logFailing() const { return m_log != nullptr && m_log->logFailing(); }
    bool m_triesShown = false;
    bool m_asksName;
    // While the next student's name is asked: the entry, over the picture in
    // the record's place, and the next try's keys, queued once it closes.
    NameEntry m_nameEntry;
    std::vector<KeyCode> m_nextTryKeys;
    ReadoutsPanel m_readouts;
    bool m_readoutsShown = false;
    std::uint64_t m_readoutsDrawn = 0;  // the panel's version last drawn, with the place below
    ReadoutsRoom m_readoutsRoom;
    // When Shift+F4 was first pressed, while a second press within
    // kClearConfirmWindow would clear the record; none when it would not.
    std::optional<WallTime> m_clearAskedAt;
    std::FILE* m_describe;
    TextNews m_textNews;
    FrameReport m_report = FrameReport::fromEnvironment();  // for a program that watches the window
};

// The steady clock the window paces by.
WallTime wallNow();

}  // namespace pl::sdl

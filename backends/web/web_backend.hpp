// web_backend.hpp -- the browser: the page on a canvas, keys from the page's
// key events, the tune through Web Audio, and program time paced to real time.
//
// The program runs as straight-line code; whenever the back end waits it
// yields to the browser (the build's ASYNCIFY turns the wait into a return to
// the event loop and back). The pacing, the waits and the teacher's time
// controls are the live pacer's (backends/common/live_pacer.hpp); the page is
// its host: it shows the page when the browser offers a frame (at most once
// per display refresh, and never while the tab is hidden, when program time
// stands still), hands the tune's items to the audio clock, and yields to the
// browser. The page's events (keys, buttons, the tab hidden or shown) arrive
// while the program waits, through the entry points below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/common/live_pacer.hpp"
#include "backends/common/palette_pack.hpp"
#include "backends/common/text_news.hpp"
#include "classroom/readouts_panel.hpp"
#include "backends/common/shown_page.hpp"
#include "backends/web/stored_record.hpp"
#include "backends/web/tone_schedule.hpp"
#include "classroom/key_layout.hpp"
#include "classroom/teacher_state.hpp"
#include "backends/web/web_keys.hpp"
#include "classroom/classroom.hpp"
#include "platform/machine.hpp"

namespace pl::web {

// The page's Web Audio context.
class BrowserAudio : public AudioClock {
public:
    bool running() override;
    double now() override;
    void play(double at, double until, double frequency, ToneItem const& item, ProgramTime from) override;
    void cut() override;
};

class WebBackend : public Backend, public TryListener, private LiveHost {
public:
    WebBackend();
    ~WebBackend() override;
    WebBackend(WebBackend const&) = delete;
    WebBackend& operator=(WebBackend const&) = delete;

    // Takes the machine's clock and its tune; call once, before the program runs.
    // With the experiment in the lesson the record's CSV has its columns too;
    // told before attach.
    void setExperimentColumns(bool on) { m_experimentColumns = on; }
    void attach(Machine& machine);

    void deadlineReached(Machine& machine) override;
    void keyboardPolled(Machine& machine) override;
    // Each try goes to the classroom ("Ещё попытка", the time it is stamped
    // with) and to the page's record (and its storage, shared by the tabs).
    void tryMade(TryReport const& report) override;
    // The next try and the keys, for the page's bridge.
    Classroom& classroom() { return m_classroom; }
    // The lesson's variant, for the badge.
    void setVariant(int variant) { m_variant = variant; }

    // The program has ended: its last page goes on screen, the tune stops.
    void finish();

    // Entry points for the page, called while the program waits.
    KeyOutcome keyDown(BrowserKey const& key);
    // A tap on the page (page pixels) or on an on-screen key (ScreenKey's
    // number): the keys it means at the current wait. A tap on the page
    // while keys still wait to be read is dropped, as the wait it was aimed
    // at may be over.
    void tapPage(int x, int y);
    void tapScreenKey(int key);
    void command(TeacherCommand command) { m_pacer.command(command); }
    void visibilityChanged(bool hidden);
    // The page in the high-contrast colours, or the lesson's own, from the next frame.
    void setHighContrast(bool on);
    // The program waits for a key and the page it drew is on screen.
    bool settled() const { return m_pacer.settled(); }
    ProgramTime programTime() const { return m_machine != nullptr ? m_machine->now() : 0; }

    // The record of tries: another tab has stored (or the storage was
    // changed); a save to try again; the record emptied; its CSV.
    void recordChanged();
    void saveRecord();
    void clearRecord();
    // Puts back what the last clearing emptied; false when nothing is kept.
    bool undoClear();
    // The student and class of the next tries; empty when taken, else why not.
    std::string nameStudent(std::string_view student, std::string_view group);
    std::string recordCsv() const;
    // The badge's words for what the page knows of its state (the pace, the
    // sound), with the variant and whether the record is saved.
    std::string badge(TeacherState state) const;
    // Where the on-screen keys of the wait they were offered for stand in
    // `room`, and `extra` more after them: JSON [[x, y, width, height], ...].
    std::string keyLayout(KeysRoom const& room, int extra) const;

private:
    bool m_experimentColumns = false;
    // LiveHost
    WallTime wallNow() override;
    void takeEvents() override;
    void wait(int timeoutMs, bool frameWanted) override;
    bool visible() override { return !m_hidden; }
    bool frameDue(WallTime wall) override;
    bool present(Machine const& machine, WallTime wall, bool whole) override;
    void feedSound(ProgramTime now) override;
    bool sounding() override { return m_tones.sounding(); }
    void held(bool held, ProgramTime now) override;
    void stepped(ProgramTime from, ProgramTime until) override;
    void stateChanged() override;
    void hostCommand(TeacherCommand command) override;
    void settled(ProgramTime now) override;

    void showWait();
    void showReadouts();
    void showRecord();
    void observeWait(WaitHint hint);
    void queueTapKeys(std::vector<KeyCode> const& keys);

    Machine* m_machine = nullptr;
    bool m_hidden = false;

    BrowserAudio m_audio;
    ToneSchedule m_tones{m_audio};

    ShownPage m_shown;
    std::vector<std::uint32_t> m_rgba;
    PackedPalette const* m_colours;  // the ImageData bytes of the colours the page is shown in
    std::uint64_t m_textVersion = 0;  // of the text last told to the page
    TextNews m_textNews;
    WallTime m_lastYield = 0;
    WaitHint m_shownWait{};
    bool m_waitShown = false;

    Classroom m_classroom;  // tries stamped with the page's time of day
    bool m_nextTryShown = false;

    ReadoutsPanel m_readouts;
    std::uint64_t m_readoutsShown = 0;  // the version the page has
    std::unique_ptr<RecordStorage> m_storage;
    PageRecord m_record;
    int m_variant = 0;
    bool m_ended = false;

    bool m_audioWanted = false;  // the page was last told items are to sound
    LivePacer m_pacer{*this, LiveTiming{.soundFeedMs = 40, .holdWhileHidden = true}};
};

WallTime wallNow();

}  // namespace pl::web

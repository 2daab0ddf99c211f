// classroom.hpp -- the class's side of a lesson, once for every back end: the
// tries it hears and the record it keeps, "Ещё попытка", taps and the
// on-screen keys. The window, the web page and the replay tool each hold one
// Classroom and forward to it; none of them keeps a record, a CSV or a rule of
// its own.
//
// A Classroom is pure: it reads no clock (the back end gives it the time a try
// is stamped with), opens no file (a TryRecorder hears each try once recorded:
// the window's --log), draws nothing (the record's words, the panel's lines
// and the keys' boxes are what a back end shows).
//
// What a back end does with it:
//   machine.setTryListener(&classroom)        each try is recorded and told on
//   classroom.observe(machine.waitHint())     at every poll: the next try's rule
//   classroom.takeNextTry()                   the teacher's "Ещё попытка": keys to queue
//   classroom.tapPage / pressScreenKey        a pointer's press: keys to queue
//   classroom.screenKeys(wait)                the keys to offer, the next try's among them
//   classroom.csv(), classroom.panel(rows)    what the teacher downloads and reads
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "classroom/key_layout.hpp"
#include "classroom/next_try.hpp"
#include "classroom/tap_rule.hpp"
#include "classroom/tries_record.hpp"
#include "platform/key_code.hpp"
#include "platform/tries.hpp"
#include "platform/wait_hint.hpp"

namespace pl {

// Hears every try the moment it is recorded (the window's log file).
class TryRecorder {
public:
    virtual ~TryRecorder() = default;
    virtual void recorded(TryEntry const& entry) = 0;
};

class Classroom : public TryListener {
public:
    // The time a try is stamped with, asked once per try: the time of day for
    // the window and the page, the program clock for the replay tool.
    using Clock = std::function<std::string()>;

    // `date`, when given, stamps each try with its date too.
    explicit Classroom(Clock clock = {}, Clock date = {});

    // --- The record of tries ---------------------------------------------------
    // A try came to its outcome: it is recorded (numbered, stamped), told to
    // the recorder, and makes "Ещё попытка" possible at the try's end.
    void tryMade(TryReport const& report) override;
    // Who hears each recorded try; none by default.
    void setRecorder(TryRecorder* recorder) { m_recorder = recorder; }
    TriesRecord const& record() const { return m_record; }
    // A try kept from an earlier run (the page's storage) put back as it was:
    // numbered on from the record, with its own time; told to nobody.
    TryEntry const& restore(TryReport const& report, std::string time) { return m_record.add(report, std::move(time)); }
    // Who makes the tries from now on, and on which machine: every try made
    // after this has the stamp's name, class and machine; its date is the
    // date clock's (none: empty).
    void setStamp(TryStamp stamp) { m_stamp = std::move(stamp); }
    TryStamp const& stamp() const { return m_stamp; }
    // Forgets every try; the next is number 1 again. The tries cleared are
    // kept aside, so that restoreCleared() can bring them back.
    void clearRecord();
    // Whether cleared tries are kept aside to be brought back.
    bool canRestoreCleared() const { return !m_cleared.empty(); }
    // Brings back every try cleared since the last restoring, before those made
    // since, the whole record numbered from 1 again as it stands; false when
    // there are none. The recorder hears nothing: its file kept every try.
    bool restoreCleared();
    // The whole record as a CSV file's text: the header, then one line a try;
    // with `experimentColumns` the experiment's columns too (tries_record.hpp).
    std::string csv(bool experimentColumns = false) const { return triesCsv(m_record, experimentColumns); }
    // The record as the teacher's panel shows it (see tries_panel.hpp).
    std::vector<std::u32string> panel(std::size_t rows) const;

    // --- "Ещё попытка" ---------------------------------------------------------
    // The program waits (or works) as the hint says: call at every poll.
    void observe(WaitHint hint) { m_nextTry.observe(hint); }
    // Whether the command would act now: a try's end.
    bool nextTryAvailable() const { return m_nextTry.available(); }
    // The keys the command queues (Esc, Down, Enter), once per try; none when
    // not at a try's end.
    std::vector<KeyCode> takeNextTry();

    // --- Taps and on-screen keys ----------------------------------------------
    // The keys offered at `wait`, in the order they stand: the wait's own and,
    // at a try's end, ScreenKey::nextTry after them.
    std::vector<ScreenKey> screenKeys(WaitHint wait) const;
    // Whether a key of screenKeys(wait) does something now.
    bool screenKeyActive(WaitHint wait, ScreenKey key) const;
    // The same keys with their state, for the layout (key_layout.hpp).
    KeyOffer offer(WaitHint wait) const;
    // The keys a press on an on-screen key gives (the next try's included).
    std::vector<KeyCode> pressScreenKey(WaitHint wait, ScreenKey key);
    // The keys a tap on the page gives (page pixels), by the tap rule.
    std::vector<KeyCode> tapPage(WaitHint wait, PageTap tap) const { return keysForTap(wait, tap); }

private:
    Clock m_clock;
    Clock m_date;
    TryStamp m_stamp;
    TriesRecord m_record;
    std::vector<TryEntry> m_cleared;  // tries cleared and not yet brought back, oldest first
    TryRecorder* m_recorder = nullptr;
    NextTry m_nextTry;
};

}  // namespace pl

// classroom.cpp -- the class's side of a lesson: the record, the next try, the keys.
#include "classroom/classroom.hpp"

#include "classroom/tries_panel.hpp"

namespace pl {

Classroom::Classroom(Clock clock, Clock date) : m_clock(std::move(clock)), m_date(std::move(date)) {}

void Classroom::tryMade(TryReport const& report) {
    TryStamp stamp = m_stamp;
    stamp.date = m_date ? m_date() : std::string();
    // An empty std::function throws when called, so without a clock the time is left empty, like
    // the date above.
    TryEntry const& entry = m_record.add(report, m_clock ? m_clock() : std::string(), std::move(stamp));
    if (m_recorder != nullptr) m_recorder->recorded(entry);
    m_nextTry.tryMade();
}

void Classroom::clearRecord() {
    // Appends, so two clearings before a restore keep both batches, oldest first; the copy has to
    // come before the record is emptied.
    m_cleared.insert(m_cleared.end(), m_record.entries().begin(), m_record.entries().end());
    m_record.clear();
}

bool Classroom::restoreCleared() {
    if (m_cleared.empty()) return false;
    std::vector<TryEntry> all = std::move(m_cleared);
    // A moved-from vector has no promised contents; emptying it makes canRestoreCleared() false.
    m_cleared.clear();
    all.insert(all.end(), m_record.entries().begin(), m_record.entries().end());
    m_record.clear();
    // Adding again renumbers: 3 cleared tries and 2 made since become 1 to 5, each with its old
    // time and stamp, as no clock is asked.
    for (TryEntry const& entry : all) m_record.add(entry.report, entry.time, entry.stamp);
    return true;
}

std::vector<std::u32string> Classroom::panel(std::size_t rows) const { return triesPanel(m_record, rows); }

std::vector<KeyCode> Classroom::takeNextTry() {
    auto const* keys = m_nextTry.take();
    if (keys == nullptr) return {};
    return {keys->begin(), keys->end()};
}

std::vector<ScreenKey> Classroom::screenKeys(WaitHint wait) const {
    std::vector<ScreenKey> keys = screenKeysFor(wait);
    // The same condition stands in screenKeyActive() and offer(); the three must change together
    // to agree on the key.
    if (wait.kind == WaitKind::screenEnd && m_nextTry.available()) keys.push_back(ScreenKey::nextTry);
    return keys;
}

bool Classroom::screenKeyActive(WaitHint wait, ScreenKey key) const {
    if (key == ScreenKey::nextTry) return wait.kind == WaitKind::screenEnd && m_nextTry.available();
    // The pl:: is needed: the bare name would find this member and recurse without end.
    return pl::screenKeyActive(wait, key);
}

KeyOffer Classroom::offer(WaitHint wait) const {
    KeyOffer offer = offerFor(wait);
    if (wait.kind == WaitKind::screenEnd && m_nextTry.available()) offer.keys.push_back({ScreenKey::nextTry, true});
    return offer;
}

std::vector<KeyCode> Classroom::pressScreenKey(WaitHint wait, ScreenKey key) {
    if (key == ScreenKey::nextTry) return takeNextTry();
    return keysForScreenKey(wait, key);
}

}  // namespace pl

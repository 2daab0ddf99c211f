// stored_record.hpp -- the page's record of tries as it keeps it in the
// browser's local storage, so that it outlasts a reload.
//
// The stored text is JSON: {"cleared": MS, "student": {"name", "class", "at"},
// "tries": [TRY, ...]}, each try {"id", "at", "number", "typed", "speed",
// "hit", "variant", "time"}, with "name", "class" and "date" when known, and for
// a shot of the experiment "experiment": [angle, v0, H, v, the difference in
// tenths of a metre, left out when the shell never reached H]; a
// record from before "cleared", "id" and "at" were kept is a bare array of
// tries. Any page opened from a file can write that storage, and two tabs of
// the lesson share it, so the text is read as outside input: every field of
// every try is checked, a try with any field wrong is left out (and counted),
// and a text that is no record at all gives an empty one. Two records merge
// without losing a try: what either holds, less what a later clearing
// emptied, in the order the tries were made. A try's number is its place in
// that order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/tries_record.hpp"
#include "platform/tries.hpp"

namespace pl::web {

struct StoredTry {
    std::string id;       // unique to the try: the tab that made it and when
    std::int64_t at = 0;  // when it was made, ms since 1970; 0 in a record kept before that was
    TryReport report;
    std::string time;     // the time of day it was made, "14:05:09"
    TryStamp stamp{};     // who made it (the name and class then given) and its date
};

struct StoredRecord {
    std::int64_t cleared = 0;      // when the record was last emptied, ms since 1970
    std::string student, group;    // who makes the next tries, as the page's fields give them
    std::int64_t named = 0;        // when they were given, ms since 1970 (the later wins a merge)
    std::vector<StoredTry> tries;  // in the order they were made; numbered from 1 in that order
    std::size_t refused = 0;       // entries of the stored text that were no try
    bool unreadable = false;       // the stored text was there but no record at all

    // Empties the record at `now`: the tries made until then stay out of every merge.
    void clear(std::int64_t now) {
        cleared = now;
        tries.clear();
    }
};

// The stored text as a record; an empty text is an empty record.
StoredRecord readStoredRecord(std::string_view text);

// The record as stored text, which readStoredRecord reads back unchanged.
std::string storedText(StoredRecord const& record);

// Every try of either record, once (by id), except those made at or before
// the later clearing, ordered by when they were made (ties: `mine` first, in
// its order).
StoredRecord merged(StoredRecord const& mine, StoredRecord const& stored);

// One try of the record as checked on reading: the typed text three
// characters of digits and points, the speed the one they give (a shot of the
// experiment: "опыт", its numbers in their ranges, the speed its plane's), the
// time "HH:MM:SS", the variant 0-16, the id printable and short; false for
// anything else.
bool validTry(StoredTry const& entry);

// The record's CSV: the header, then a line for each try, numbered from 1;
// with the experiment's columns when it is in the lesson.
std::string recordCsv(StoredRecord const& record, bool experimentColumns = false);

// The browser's local storage of the record (a fake one in the tests).
class RecordStorage {
public:
    virtual ~RecordStorage() = default;
    virtual std::string read() = 0;  // the stored text; empty when there is none
    // Stores the text; false when the storage refused it (full, or closed to file pages).
    virtual bool write(std::string const& text) = 0;
};

// The page's record: in memory, and in the storage whenever it will take it.
// Each save first merges what the storage holds (another tab's tries), so no
// tab's save drops another's try; a save the storage refuses leaves the record
// unsaved, in memory, until a later save succeeds.
class PageRecord {
public:
    // `tab` tells this page's tries from every other tab's.
    PageRecord(RecordStorage& storage, std::string tab) : m_storage(storage), m_tab(std::move(tab)) {}

    // What the storage holds, merged in: at the start, and whenever another tab has stored.
    void load();
    // A try made at `at` (ms since 1970), at the time of day `time` on `date`,
    // by the student the record names now; saved at once.
    void add(TryReport const& report, std::int64_t at, std::string time, std::string date = {});
    // The student and class of the next tries, kept until changed, in every
    // tab; saved at once. Empty when taken, else why not (cleanName): the
    // record keeps the names it had.
    std::string name(std::string_view student, std::string_view group, std::int64_t now);
    // Empties the record at `now`, in every tab; saved at once. The tries it
    // held are kept in this tab until undoClear or the page is closed.
    void clear(std::int64_t now);
    // Puts back the tries the last clear emptied, before any made since (in
    // every tab, as tries made just after that clearing); false when there is
    // nothing to put back.
    bool undoClear();
    bool canUndoClear() const { return !m_emptied.empty(); }
    // Merges and stores; false (and unsaved()) when the storage refused.
    bool save();

    StoredRecord const& record() const { return m_record; }
    bool unsaved() const { return m_unsaved; }
    // The panel as the page shows it, JSON: {"heading", "rows": [[number, typed,
    // speed, outcome, time, variant, name, class], ...], "hits": [...],
    // "variants", "names" (whether any try has a name or class), "student",
    // "class", "undo" (whether a clearing can be undone), "unsaved", "refused"}.
    std::string panel() const;

private:
    RecordStorage& m_storage;
    std::string m_tab;
    std::size_t m_made = 0;  // tries this tab has made
    StoredRecord m_record;
    std::vector<StoredTry> m_emptied;  // the tries the last clear emptied, for undoClear
    bool m_unsaved = false;
    std::size_t m_refused = 0;  // entries of the stored text that were no try, at the last reading
};

}  // namespace pl::web

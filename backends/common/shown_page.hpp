// shown_page.hpp -- what a back end last showed of the page, and which rows
// (or which box of pixels) have changed since. The window, the web page and
// the GIF recorder each keep one.
//
// The rules:
// - A new tracker, or one told to forget(), has shown nothing: its next answer
//   is the whole page, every row, the box of the whole page.
// - Otherwise a row has changed when its pixels differ from the row as last
//   shown. Only rows marked written since (FrameBuffer::markWritten: a stamp
//   other than the shown row's) are compared, each once; a row painted over
//   with the colours it had has not changed.
// - Answering is showing: the rows (or the box) answered count as shown from
//   then on, whether or not the back end managed to put them on screen. A back
//   end that failed calls forget(), and the whole page is due again.
// - Rows changed are answered as runs of neighbouring rows, top to bottom;
//   as boxes, each run with the columns from its leftmost to its rightmost
//   changed pixel.
// - Pages shown to one tracker must be the same page at later and later
//   moments, or copies of it taken so; a page from elsewhere is compared whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/frame_buffer.hpp"

namespace pl {

// A run of rows, [first, first + count).
struct RowSpan {
    int first = 0;
    int count = 0;
    int end() const { return first + count; }
    bool operator==(RowSpan const&) const = default;
};

// Runs sorted, and those closer than `gap` rows taken as one.
std::vector<RowSpan> mergeRuns(std::vector<RowSpan> runs, int gap);

// A box of pixels, corners included.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(PixelBox const&) const = default;
};

// Boxes sorted by their top row, and those whose rows are closer than `gap`
// taken as one box holding both.
std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, int gap);

class ShownPage {
public:
    ShownPage();

    // Nothing counts as shown any more.
    void forget() { m_wholeDue = true; }
    bool wholeDue() const { return m_wholeDue; }

    // The rows of `page` that changed, as runs; they count as shown.
    std::vector<RowSpan> const& showRows(FrameBuffer const& page);
    // The runs of changed rows, each as the smallest box holding its changed
    // pixels; they count as shown.
    std::vector<PixelBox> const& showRunBoxes(FrameBuffer const& page);
    // The smallest box holding every pixel of `page` that changed, or nothing
    // when none did; the page counts as shown.
    std::optional<PixelBox> showBox(FrameBuffer const& page);

    // The page as last shown.
    FrameBuffer const& shown() const { return *m_shown; }
    // Whether an answer now would hold anything: the whole page is due, or a
    // pixel differs. Nothing counts as shown.
    bool differs(FrameBuffer const& page) const;

private:
    // Calls `changed(y)` for each row that changed, top to bottom, and takes it.
    template <typename Changed>
    void take(FrameBuffer const& page, Changed&& changed);

    std::unique_ptr<FrameBuffer> m_shown;
    bool m_wholeDue = true;
    std::vector<RowSpan> m_runs;
    std::vector<PixelBox> m_boxes;
};

}  // namespace pl

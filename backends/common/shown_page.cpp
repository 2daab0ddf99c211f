// shown_page.cpp -- the changed rows and box of a page against its shown copy.
#include "backends/common/shown_page.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pl {

// Compares a page with the copy last shown and brings that copy up to date in the same pass. The
// private take() walks the rows and hands each changed one to a callback, from which showRows
// builds runs and showRunBoxes builds boxes; showBox then folds those boxes into one. The results
// live in member vectors, so a returned reference holds new contents after the next call of its
// kind, and showBox overwrites the boxes of showRunBoxes. The merge functions stand apart and use
// no tracker.
std::vector<RowSpan> mergeRuns(std::vector<RowSpan> runs, int gap) {
    std::sort(runs.begin(), runs.end(), [](RowSpan a, RowSpan b) { return a.first < b.first; });
    std::vector<RowSpan> merged;
    for (RowSpan const run : runs) {
        if (run.count <= 0) continue;
        // Exactly `gap` rows between still joins: {0, 3} and {5, 1} with gap 2 give 5 <= 3 + 2, so
        // {0, 6}. The max keeps the longer end when one run lies inside another.
        if (!merged.empty() && run.first <= merged.back().end() + gap)
            merged.back().count = std::max(merged.back().end(), run.end()) - merged.back().first;
        else
            merged.push_back(run);
    }
    return merged;
}

std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, int gap) {
    std::sort(boxes.begin(), boxes.end(), [](PixelBox const& a, PixelBox const& b) { return a.top < b.top; });
    std::vector<PixelBox> merged;
    for (PixelBox const& box : boxes) {
        // `bottom` is inclusive, so the + 1 makes this the same test as in mergeRuns. The sort
        // already put the smallest top first.
        if (!merged.empty() && box.top <= merged.back().bottom + 1 + gap) {
            PixelBox& last = merged.back();
            last.left = std::min(last.left, box.left);
            last.right = std::max(last.right, box.right);
            last.bottom = std::max(last.bottom, box.bottom);
        } else {
            merged.push_back(box);
        }
    }
    return merged;
}

namespace {

// The first and last columns where two rows differ (they do somewhere), eight
// bytes at a time.
int firstDifference(std::uint8_t const* a, std::uint8_t const* b) {
    int x = 0;
    for (; x + 8 <= kScreenWidth; x += 8) {
        std::uint64_t u = 0, v = 0;
        std::memcpy(&u, a + x, 8);
        std::memcpy(&v, b + x, 8);
        // The block holding the difference is left for the byte loop, which has no bound of its
        // own: equal rows would send it past the end.
        if (u != v) break;
    }
    while (a[x] == b[x]) ++x;
    return x;
}

int lastDifference(std::uint8_t const* a, std::uint8_t const* b) {
    int x = kScreenWidth;
    for (; x >= 8; x -= 8) {
        std::uint64_t u = 0, v = 0;
        std::memcpy(&u, a + x - 8, 8);
        std::memcpy(&v, b + x - 8, 8);
        if (u != v) break;
    }
    // Until here x is one past the last column not yet found equal.
    --x;
    while (a[x] == b[x]) --x;
    return x;
}

}  // namespace

ShownPage::ShownPage() : m_shown(std::make_unique<FrameBuffer>()) {}

template <typename Changed>
void ShownPage::take(FrameBuffer const& page, Changed&& changed) {
    bool const whole = m_wholeDue;
    // Copied before the callbacks, so during a whole showing they find both pages equal.
    if (whole) *m_shown = page;
    m_wholeDue = false;
    for (int y = 0; y < kScreenHeight; ++y) {
        if (whole) {
            changed(y);
            continue;
        }
        if (page.written(y) == m_shown->written(y)) continue;
        if (std::memcmp(page.row(y).data(), m_shown->row(y).data(), kScreenWidth) != 0) changed(y);
        m_shown->copyRow(page, y);  // after `changed`, which may look at both; an equal row takes the stamp too
    }
}

bool ShownPage::differs(FrameBuffer const& page) const {
    // Stamps stay as they are here, so a row repainted with its old colours is compared again on
    // each call until a show takes it.
    if (m_wholeDue) return true;
    for (int y = 0; y < kScreenHeight; ++y)
        if (page.written(y) != m_shown->written(y) &&
            std::memcmp(page.row(y).data(), m_shown->row(y).data(), kScreenWidth) != 0)
            return true;
    return false;
}

std::vector<RowSpan> const& ShownPage::showRows(FrameBuffer const& page) {
    m_runs.clear();
    take(page, [&](int y) {
        if (!m_runs.empty() && m_runs.back().end() == y) ++m_runs.back().count;
        else m_runs.push_back({y, 1});
    });
    return m_runs;
}

std::vector<PixelBox> const& ShownPage::showRunBoxes(FrameBuffer const& page) {
    m_boxes.clear();
    // The callback below needs a real difference in its row, and a whole showing has none left, so
    // the full box is given directly.
    if (m_wholeDue) {
        take(page, [](int) {});
        m_boxes.push_back({0, 0, kScreenWidth - 1, kScreenHeight - 1});
        return m_boxes;
    }
    take(page, [&](int y) {
        std::uint8_t const* a = page.row(y).data();
        std::uint8_t const* b = m_shown->row(y).data();
        int const left = firstDifference(a, b);
        int const right = lastDifference(a, b);
        if (!m_boxes.empty() && m_boxes.back().bottom == y - 1) {
            PixelBox& run = m_boxes.back();
            run.left = std::min(run.left, left);
            run.right = std::max(run.right, right);
            run.bottom = y;
        } else {
            m_boxes.push_back({left, y, right, y});
        }
    });
    return m_boxes;
}

std::optional<PixelBox> ShownPage::showBox(FrameBuffer const& page) {
    std::vector<PixelBox> const& runs = showRunBoxes(page);
    if (runs.empty()) return std::nullopt;
    // Runs come top to bottom: the first gives the top, the last the bottom, and only the columns
    // need a search.
    PixelBox box = runs.front();
    for (PixelBox const& run : runs) {
        box.left = std::min(box.left, run.left);
        box.right = std::max(box.right, run.right);
    }
    box.bottom = runs.back().bottom;
    return box;
}

}  // namespace pl

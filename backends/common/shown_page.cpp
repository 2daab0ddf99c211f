// shown_page.cpp -- the changed rows and box of a page against its shown copy.
#include "backends/common/shown_page.hpp"

#include <algorithm>
#include <cstring>

namespace pl {

std::vector<RowSpan> mergeRuns(std::vector<RowSpan> runs, int gap) {
    std::sort(runs.begin(), runs.end(), [](RowSpan a, RowSpan b) { return a.first < b.first; });
    std::vector<RowSpan> merged;
    for (RowSpan const run : runs) {
        if (run.count <= 0) continue;
        if (!merged.empty() && run.first <= merged.back().end() + gap)
            merged.back().count = std::max(merged.back().end(), run.end()) - merged.back().first;
        else
            merged.push_back(run);
    }
    return merged;
}

ShownPage::ShownPage() : m_shown(std::make_unique<FrameBuffer>()) {}

template <typename Changed>
void ShownPage::take(FrameBuffer const& page, Changed&& changed) {
    bool const whole = m_wholeDue;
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

std::vector<RowSpan> const& ShownPage::showRows(FrameBuffer const& page) {
    m_runs.clear();
    take(page, [&](int y) {
        if (!m_runs.empty() && m_runs.back().end() == y) ++m_runs.back().count;
        else m_runs.push_back({y, 1});
    });
    return m_runs;
}

std::optional<PixelBox> ShownPage::showBox(FrameBuffer const& page) {
    if (m_wholeDue) {
        take(page, [](int) {});
        return PixelBox{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    }
    std::optional<PixelBox> box;
    take(page, [&](int y) {
        std::uint8_t const* a = page.row(y).data();
        std::uint8_t const* b = m_shown->row(y).data();
        int left = 0, right = kScreenWidth - 1;
        while (a[left] == b[left]) ++left;
        while (a[right] == b[right]) --right;
        if (!box) box = PixelBox{left, y, right, y};
        box->left = std::min(box->left, left);
        box->right = std::max(box->right, right);
        box->bottom = y;
    });
    return box;
}

}  // namespace pl

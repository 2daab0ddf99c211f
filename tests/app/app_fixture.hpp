// app_fixture.hpp -- what the title, menu and flow tests share: reading the
// page cell by cell, and a record of the service calls a run made.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.hpp"
#include "platform/platform.hpp"
#include "platform/service_call.hpp"

namespace pl::test {

// The colours found in the 8x16 pixels of one text cell.
inline std::set<int> cellColours(FrameBuffer const& page, int row, int column) {
    std::set<int> colours;
    for (int y = 16 * (row - 1); y < 16 * row; ++y)
        for (int x = 8 * (column - 1); x < 8 * column; ++x) colours.insert(page.at(x, y));
    return colours;
}

// True when the cells of `text` (CP866), printed from (row, column), show its
// glyphs in `colour` on black: blanks all black, every other cell black and
// `colour` with some of each.
inline bool textStands(FrameBuffer const& page, int row, int column, std::string_view text, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const colours = cellColours(page, row, column + static_cast<int>(i));
        bool const blank = text[i] == ' ';
        if (blank ? colours != std::set<int>{0} : colours != std::set<int>{0, colour}) return false;
    }
    return true;
}

// Keeps every service call with its text copied, so that the calls can be read
// after the run.
class CallLog : public CallObserver {
public:
    struct Entry {
        ServiceCall call;
        std::string text;
    };
    void serviceCalled(ServiceCall const& call) override { m_entries.push_back({call, std::string(call.text)}); }
    std::vector<Entry> const& entries() const { return m_entries; }

    std::vector<std::string> printed() const {
        std::vector<std::string> texts;
        for (auto const& e : m_entries)
            if (e.call.op == ServiceOp::printText) texts.push_back(e.text);
        return texts;
    }
    std::size_t count(ServiceOp op) const {
        std::size_t n = 0;
        for (auto const& e : m_entries) n += e.call.op == op;
        return n;
    }

private:
    std::vector<Entry> m_entries;
};

// Collects the pages of the script's "@name" tokens.
struct Snapshots {
    std::vector<std::pair<std::string, FrameBuffer>> pages;
    void attach(HeadlessBackend& backend) {
        backend.setSnapshotHandler([this](std::string const& name, FrameBuffer const& page) {
            pages.emplace_back(name, page);
        });
    }
    FrameBuffer const& operator[](std::string const& name) const {
        for (auto const& [n, page] : pages)
            if (n == name) return page;
        throw std::out_of_range("no snapshot " + name);
    }
};

}  // namespace pl::test

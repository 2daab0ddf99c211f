// calls.hpp -- the one record of service calls the tests read: each call with
// its text copied, the program time it was made at, and the text cursor and
// foreground colour in force then.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/service_call.hpp"

namespace pl::testing {

struct LoggedCall {
    ServiceCall call;
    std::string text;    // a copy of the printed text or the tune (call.text is only a view)
    ProgramTime at = 0;  // the program clock when the call was made
    TextCell cursor{};   // where the text cursor stood then
    int foreground = 0;  // the foreground colour then
};

// Keeps every service call. Made with a Platform it attaches itself, notes the
// time, cursor and colour of each call, and detaches when it goes. `onCall`
// runs before each call is kept; a test uses it to look at the page at a
// chosen moment or to end the run there.
class CallLog : public CallObserver {
public:
    CallLog() = default;
    explicit CallLog(Platform& p) : m_platform(&p) { p.machine().setCallObserver(this); }
    ~CallLog() override {
        if (m_platform != nullptr) m_platform->machine().setCallObserver(nullptr);
    }
    CallLog(CallLog const&) = delete;
    CallLog& operator=(CallLog const&) = delete;

    void serviceCalled(ServiceCall const& call) override {
        if (onCall) onCall(call);
        LoggedCall entry{call, std::string(call.text)};
        if (m_platform != nullptr) {
            entry.at = m_platform->machine().now();
            entry.cursor = m_platform->screen.cursor();
            entry.foreground = m_platform->screen.foreground();
        }
        calls.push_back(std::move(entry));
    }

    // The texts printed, in order.
    std::vector<std::string> printed() const {
        std::vector<std::string> texts;
        for (auto const& e : calls)
            if (e.call.op == ServiceOp::printText) texts.push_back(e.text);
        return texts;
    }
    std::size_t count(ServiceOp op) const {
        std::size_t n = 0;
        for (auto const& e : calls) n += e.call.op == op;
        return n;
    }

    std::function<void(ServiceCall const&)> onCall;
    std::vector<LoggedCall> calls;

private:
    Platform* m_platform = nullptr;
};

}  // namespace pl::testing

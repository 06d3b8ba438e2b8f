#pragma once
// The longest time the GUI thread's event loop went without handling an
// event while work ran: a 10 ms timer on the GUI thread notes the gap between
// its ticks (a window that answers ticks every 10 ms; a stalled one leaves a
// gap as long as the stall). Needs a running event loop (wxEventLoop::Run or
// the application's main loop) while measuring.

#include <wx/timer.h>

#include <algorithm>
#include <chrono>

namespace bench {

class EventLoopStall : public wxTimer {
public:
    /// Starts ticking every 10 ms and forgets earlier gaps.
    void begin() {
        m_last = Clock::now();
        m_longest = 0;
        Start(10);
    }
    /// Stops ticking; the gap from the last tick until now counts too.
    void end() {
        Stop();
        note();
    }
    /// The longest gap in milliseconds between begin() and end().
    double longestMs() const { return m_longest; }

    void Notify() override { note(); }

private:
    using Clock = std::chrono::steady_clock;
    void note() {
        const Clock::time_point now = Clock::now();
        m_longest =
            std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
    }
    Clock::time_point m_last = Clock::now();
    double m_longest = 0;
};

} // namespace bench

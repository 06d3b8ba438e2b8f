#include "Progress.h"

namespace {
thread_local const Progress* t_stopWatch = nullptr;
// Whether t_stopWatch already asked to stop: a stop is for good, so it is
// not asked again while its scope lasts.
thread_local bool t_stopSeen = false;
} // namespace

StopScope::StopScope(const Progress* progress)
    : m_previous(t_stopWatch), m_previousSeen(t_stopSeen) {
    if (progress) {
        t_stopWatch = progress;
        t_stopSeen = false;
    }
}

StopScope::~StopScope() {
    t_stopWatch = m_previous;
    t_stopSeen = m_previousSeen;
}

bool stopRequested() {
    if (t_stopSeen) return true;
    const Progress* p = t_stopWatch;
    if (!p || !p->stopRequested()) return false;
    t_stopSeen = true;
    return true;
}

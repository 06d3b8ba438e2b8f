#include "RefCount.h"

#include <cassert>

void RefCount::release() {
    // A release without a holder is a double release somewhere: the object is
    // already gone or about to be deleted twice.
    const int32_t before = m_refCount.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release of an object that has no holder");
    if (before <= 1) delete this;
}

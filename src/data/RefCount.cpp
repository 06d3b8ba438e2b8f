#include "RefCount.h"

#include <cassert>

void RefCount::release() {
    // A release without a holder is a double release somewhere: the object is
    // already gone or about to be deleted twice.
    assert(m_refCount > 0 && "release of an object that has no holder");
    if (--m_refCount <= 0) delete this;
}

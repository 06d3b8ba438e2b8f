#include "RefCount.h"

void RefCount::release() {
    if (--m_refCount <= 0) delete this;
}

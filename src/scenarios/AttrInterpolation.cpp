#include "AttrInterpolation.h"

#include "AttrValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool isInstant(const AttrValue& v) {
    return v.kind() == AttrValue::Date || v.kind() == AttrValue::Time;
}

} // namespace

bool interpolateAttrValues(const AttrValue& a, const AttrValue& b, double t, AttrValue& out) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case AttrValue::Integer:
        out.setInt(static_cast<int>((1 - t) * a.intValue() + t * b.intValue()));
        return true;
    case AttrValue::Real:
        out.setReal(static_cast<float>((1 - t) * a.realValue() + t * b.realValue()));
        return true;
    case AttrValue::Handle:
        out.setHandle(static_cast<uint64_t>((1 - t) * static_cast<double>(a.handleValue()) +
                                            t * static_cast<double>(b.handleValue())));
        return true;
    case AttrValue::Date:
    case AttrValue::Time: {
        const double mixed =
            (1 - t) * static_cast<double>(a.instant()) + t * static_cast<double>(b.instant());
        out.setInstant(static_cast<int64_t>(std::trunc(mixed)), a.kind());
        return true;
    }
    default:
        return false;
    }
}

int instantPercent(const AttrValue& value, const AttrValue& low, const AttrValue& high,
                   int fallback) {
    if (!isInstant(value) || value.kind() != low.kind() || low.kind() != high.kind())
        return fallback;
    const double span = static_cast<double>(high.instant()) - static_cast<double>(low.instant());
    if (!(span > 0)) return fallback;
    const double percent =
        (static_cast<double>(value.instant()) - static_cast<double>(low.instant())) / span * 100.0;
    return static_cast<int>(std::clamp(std::trunc(percent), 0.0, 100.0));
}

#include "AttrInterpolation.h"

#include "AttrValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

__extension__ typedef __int128 Int128; // exact differences of 64-bit values

bool isInstant(const AttrValue& v) {
    return v.kind() == AttrValue::Date || v.kind() == AttrValue::Time;
}

/// (1 - t) a + t b for 64-bit integers without going through a double (which
/// keeps only 53 bits): a plus the truncated fraction t of the exact
/// difference, saturated at the 64-bit limits. t = 0 gives a and t = 1 gives
/// b exactly; a NaN fraction gives a.
int64_t mixIntegers(int64_t a, int64_t b, double t) {
    if (std::isnan(t)) return a;
    const Int128 diff = static_cast<Int128>(b) - static_cast<Int128>(a);
    const long double offset =
        std::trunc(static_cast<long double>(t) * static_cast<long double>(diff));
    constexpr long double limit = 1.8446744073709551616e19L; // 2^64, beyond any offset that fits
    if (offset >= limit) return std::numeric_limits<int64_t>::max();
    if (offset <= -limit) return std::numeric_limits<int64_t>::min();
    const Int128 mixed = static_cast<Int128>(a) + static_cast<Int128>(offset);
    if (mixed > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (mixed < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(mixed);
}

} // namespace

bool interpolateAttrValues(const AttrValue& a, const AttrValue& b, double t, AttrValue& out) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case AttrValue::Integer:
        out.setInt(mixIntegers(a.intValue(), b.intValue(), t));
        return true;
    case AttrValue::Real:
        out.setReal((1 - t) * a.realValue() + t * b.realValue());
        return true;
    case AttrValue::Handle:
        out.setHandle(static_cast<uint64_t>((1 - t) * static_cast<double>(a.handleValue()) +
                                            t * static_cast<double>(b.handleValue())));
        return true;
    case AttrValue::Date:
    case AttrValue::Time:
        out.setInstant(mixIntegers(a.instant(), b.instant(), t), a.kind());
        return true;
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

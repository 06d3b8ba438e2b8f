#pragma once
// Blending two values of a column, and placing a value between two others,
// for the sliders of the quick settings (date windows of the market maps).

class AttrValue;

/// The value at fraction t between a and b ((1 - t) * a + t * b): integers
/// and the instants of dates and times in full 64 bits (a plus the fraction t
/// of the exact difference, truncated towards a and saturated at the 64-bit
/// limits, so t = 0 and t = 1 give a and b exactly), reals in double
/// precision, handles through a double truncated to 64 bits (the result keeps
/// the kind). Returns false and leaves `out` unchanged for strings, vectors,
/// empty values and values of different kinds.
bool interpolateAttrValues(const AttrValue& a, const AttrValue& b, double t, AttrValue& out);

/// Where `value` lies between `low` and `high`, in percent, rounded towards
/// zero and clamped to 0..100. Returns `fallback` when the three are not all
/// dates or all times, or when high is not after low (an empty range or a
/// single instant), so no division by zero can happen.
int instantPercent(const AttrValue& value, const AttrValue& low, const AttrValue& high,
                   int fallback);

#pragma once
// Blending two values of a column, and placing a value between two others,
// for the sliders of the quick settings (date windows of the market maps).

class AttrValue;

/// The value at fraction t between a and b ((1 - t) * a + t * b): integers
/// truncated, reals in single precision, handles truncated to 64 bits, dates
/// and times on their instants truncated to whole seconds (the result keeps
/// the kind). Returns false and leaves `out` unchanged for strings, vectors,
/// empty values and values of different kinds.
bool interpolateAttrValues(const AttrValue& a, const AttrValue& b, double t, AttrValue& out);

/// Where `value` lies between `low` and `high`, in percent, rounded towards
/// zero and clamped to 0..100. Returns `fallback` when the three are not all
/// dates or all times, or when high is not after low (an empty range or a
/// single instant), so no division by zero can happen.
int instantPercent(const AttrValue& value, const AttrValue& low, const AttrValue& high,
                   int fallback);

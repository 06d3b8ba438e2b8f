#pragma once
// The difference of two typed values, used to place a value between a
// column's minimum and maximum (value bars, cushion clusters) and wherever two
// values of a column are measured against each other.

#include "AttrValue.h"

/// a - b by the kind of a:
/// - integer: b integer or real (truncated) subtracted; b string: its leading
///   integer (atoi); any other b: a itself;
/// - real: a minus b as a number (integer, real, string read with atof, date
///   or time as its seconds count; other kinds 0);
/// - handle: the unsigned 32-bit difference of the low words (0 .. 2^32 - 1)
///   when b is a handle, else the low word of a;
/// - string: a distance, never negative: the texts of a and of b (b formatted
///   when it is not a string) are walked in step, a text that has ended
///   counting as character 0, and |lower(a[i]) - lower(b[i])| * 96^-i is summed
///   over the positions (ASCII lower case), so the first differing character
///   dominates;
/// - date, time: the difference in seconds when b has the same kind, else 0;
/// - vector and empty: 0.
/// The result is finite for every pair of finite values.
double ValueDifference(const AttrValue& a, const AttrValue& b);

#pragma once
// The one-line summary every benchmark program prints per figure, which
// bench/run.sh gathers into its table:
//   @figure<TAB>name<TAB>ours<TAB>floor<TAB>ratio<TAB>goal<TAB>met
// ours and floor carry their unit ("12.3 ms"); "-" stands for a field that
// does not apply.

#include <cmath>
#include <cstdio>
#include <string>

namespace bench {

/// v with unit, to about three significant digits ("0.215 ns/px", "12.3 ms",
/// "1234 ms"; an empty unit gives the bare number); "-" when v is not finite.
inline std::string withUnit(double v, const char* unit) {
    if (!std::isfinite(v)) return "-";
    const double a = std::fabs(v);
    const int decimals = a >= 100 ? 0 : a >= 10 ? 1 : a >= 1 ? 2 : 3;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f%s%s", decimals, v, *unit ? " " : "", unit);
    return buf;
}

/// Prints one figure line. ratio is ours / floor (not finite: "-"); goal is
/// the text of the goal ("<= 10", "-" for none) and met "yes", "no" or "-".
inline void figure(const std::string& name, const std::string& ours, const std::string& floor,
                   double ratio, const std::string& goal, const char* met) {
    char r[32] = "-";
    if (std::isfinite(ratio)) std::snprintf(r, sizeof r, ratio < 0.1 ? "%.3f" : "%.2f", ratio);
    std::printf("@figure\t%s\t%s\t%s\t%s\t%s\t%s\n", name.c_str(), ours.c_str(), floor.c_str(), r,
                goal.c_str(), met);
    std::fflush(stdout);
}

/// A figure whose ratio to the floor should stay at most `goal`.
inline void figureAtMost(const std::string& name, double ours, double floor, const char* unit,
                         double goal) {
    const double ratio = ours / floor;
    char g[32];
    std::snprintf(g, sizeof g, "<= %g", goal);
    figure(name, withUnit(ours, unit), withUnit(floor, unit), ratio, g,
           std::isfinite(ratio) ? (ratio <= goal ? "yes" : "no") : "-");
}

/// A figure printed beside its floor for information, with no goal.
inline void figureInfo(const std::string& name, double ours, double floor, const char* unit) {
    figure(name, withUnit(ours, unit), withUnit(floor, unit), ours / floor, "-", "-");
}

} // namespace bench

/*
 * Sorts a column's tuples into labelled groups by one rule: distinct values, the most frequent
 * values, equal-width or equal-count numeric ranges, or the year, month or day of dates.
 * computeClusters labels the rest cluster, reads the values once and hands off to one rule method.
 * Each rule method records a group per tuple in one pass, appends clusters in value order with
 * labels, then adds every tuple, sending those without a usable value to the rest cluster.
 */
#include "CsmClusterAlgorithm_Group.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

const char* const kRuleNames[] = {"values", "top", "ranges", "quantiles", "year", "month", "day"};

/// A number as groups show it: integers without decimals, others with up to
/// four significant digits after the point.
std::string numberText(double v) {
    char buf[64];
    // Whole numbers below 1e15 in magnitude print exactly with no decimals, 3.0 as 3; others use
    // %.4g, 0.123456 as 0.1235 and 2e20 as 2e+20.
    if (std::fabs(v) < 1e15 && v == std::floor(v))
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

bool isNumber(const AttrValue& v) {
    return v.kind() == AttrValue::Integer || v.kind() == AttrValue::Real;
}

} // namespace

const char* groupRuleName(int rule) {
    return rule >= 0 && rule <= GroupDay ? kRuleNames[rule] : "";
}

// count is clamped to at least 1, so top and the range rules never work with zero groups.
CsmClusterAlgorithm_Group::CsmClusterAlgorithm_Group(const std::string& attribute, int rule,
                                                     int count)
    : CsmClusterAlgorithm(AllValues, DistinctValues, attribute), rule_(rule),
      count_(std::max(1, count)) {
    setDescription(std::string("Group by ") + groupRuleName(rule) + " of " + attribute);
    // The general one-tuple shortcut would make an unlabelled cluster.
    setMethod(Intervals);
}

std::string CsmClusterAlgorithm_Group::rangeLabel(double low, double high) {
    return numberText(low) + " \xE2\x80\x93 " + numberText(high);
}

int CsmClusterAlgorithm_Group::computeClusters() {
    // Index 0 is the rest cluster that run() added before this call; it gathers tuples without a
    // usable value and is dropped when it stays empty.
    setClusterLabel(0, "(no value)");
    const ReadOutcome outcome = readValues();
    if (outcome == ReadError) {
        for (int i = 0, n = inputSize(); i < n; ++i)
            addToCluster(rowidAt(i), 0);
        return 1;
    }
    switch (rule_) {
    case GroupTop:
        return groupDistinct(true);
    case GroupEqualWidth:
        return groupRanges(false);
    case GroupEqualCount:
        return groupRanges(true);
    case GroupYear:
    case GroupMonth:
    case GroupDay:
        return groupDates();
    default:
        return groupDistinct(false);
    }
}

// One pass numbers the distinct values (by text for texts, by number for
// numbers, by instant for dates and times: no value is formatted per tuple),
// then the groups are made in value order and filled.
int CsmClusterAlgorithm_Group::groupDistinct(bool top) {
    const int n = inputSize();
    // Separate maps keep texts, numbers and dates apart; numbers are keyed by toReal, so an
    // integer 3 and a real 3.0 share a group.
    std::unordered_map<std::string_view, int> texts;
    std::unordered_map<double, int> numbers;
    std::unordered_map<int64_t, int> instants;
    std::vector<const AttrValue*> first; // a value of each distinct number
    std::vector<int> tally;
    std::vector<int> group(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        stopPoint(i);
        const AttrValue* v = valueAt(i);
        if (!v) continue;
        // next is the number a new value would get; emplace keeps an existing number, so found ==
        // next marks a first appearance.
        int next = static_cast<int>(first.size());
        int found;
        if (const char* s = v->stringValue()) {
            found = texts.emplace(std::string_view(s), next).first->second;
        } else if (isNumber(*v)) {
            found = numbers.emplace(v->toReal(), next).first->second;
        } else if (v->kind() == AttrValue::Date || v->kind() == AttrValue::Time) {
            // The kind is mixed into the key so that a date and a time with the same instant stay
            // in different groups.
            found = instants.emplace(v->instant() * 8 + v->kind(), next).first->second;
        } else {
            continue;
        }
        if (found == next) {
            first.push_back(v);
            tally.push_back(0);
        }
        ++tally[static_cast<size_t>(found)];
        group[static_cast<size_t>(i)] = found;
    }
    std::vector<int> order(first.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int>(k);
    std::vector<int> kept = order;
    // Tallies a 5, b 2, c 5 with count 2 keep a and c; the stable sort keeps tied values in
    // first-seen order, and the later sort puts the kept ones in value order.
    if (top && static_cast<int>(order.size()) > count_) {
        // The most frequent values; ties go to the value seen first.
        std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
            return tally[static_cast<size_t>(a)] > tally[static_cast<size_t>(b)];
        });
        kept.resize(static_cast<size_t>(count_));
    }
    std::sort(kept.begin(), kept.end(), [&](int a, int b) {
        return orderCompare(*first[static_cast<size_t>(a)], *first[static_cast<size_t>(b)]) < 0;
    });
    // Cluster index of each distinct number: 1.. for kept values, the
    // "Other" group after them for the rest.
    std::vector<int> index(first.size(), -1);
    char buf[64];
    for (size_t k = 0; k < kept.size(); ++k) {
        // Clusters are appended after the rest cluster, so the k-th kept value gets index k + 1.
        addCluster(0);
        const int c = static_cast<int>(k) + 1;
        index[static_cast<size_t>(kept[k])] = c;
        const AttrValue* v = first[static_cast<size_t>(kept[k])];
        setClusterLabel(c, v->stringValue() ? std::string(v->stringValue())
                           : isNumber(*v)   ? numberText(v->toReal())
                                            : std::string(v->formatTo(buf, sizeof buf)));
    }
    // Only top with dropped values makes the Other cluster, placed last; every unkept distinct
    // value maps to it.
    if (kept.size() < first.size()) {
        addCluster(0);
        const int other = static_cast<int>(kept.size()) + 1;
        setClusterLabel(other, "Other");
        for (int& c : index)
            if (c < 0) c = other;
    }
    for (int i = 0; i < n; ++i) {
        const int g = group[static_cast<size_t>(i)];
        addToCluster(rowidAt(i), g < 0 ? 0 : index[static_cast<size_t>(g)]);
    }
    return 0;
}

int CsmClusterAlgorithm_Group::groupRanges(bool equalCount) {
    const int n = inputSize();
    // NaN marks tuples without a finite number; they end up in the rest cluster.
    std::vector<double> values(static_cast<size_t>(n), NAN);
    std::vector<double> sorted;
    sorted.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        stopPoint(i);
        const AttrValue* v = valueAt(i);
        if (!v || !isNumber(*v)) continue;
        const double x = v->toReal();
        if (!std::isfinite(x)) continue;
        values[static_cast<size_t>(i)] = x;
        sorted.push_back(x);
    }
    std::sort(sorted.begin(), sorted.end());
    // Inner boundaries: a tuple goes to the range of the first boundary
    // above its value.
    std::vector<double> bounds;
    if (!sorted.empty()) {
        const double lo = sorted.front(), hi = sorted.back();
        // Boundaries are kept only when above lo and the last kept one, so they rise strictly:
        // sorted 1, 1, 1, 2, 9 with equal count and count 2 picks 1, which is dropped, leaving the
        // one range 1 to 9.
        for (int k = 1; k < count_; ++k) {
            // Equal width with lo 0, hi 10 and count 4 gives 2.5, 5 and 7.5; equal count takes the
            // sorted value at position size * k / count.
            double b =
                equalCount
                    ? sorted[sorted.size() * static_cast<size_t>(k) / static_cast<size_t>(count_)]
                    : lo + (hi - lo) * k / count_;
            // Equal values cannot be told apart: no empty ranges between them.
            if (b > lo && (bounds.empty() || b > bounds.back())) bounds.push_back(b);
        }
        // bounds.size() + 1 ranges, each labelled from the previous boundary (lo for the first) to
        // the next (hi for the last).
        for (size_t k = 0; k <= bounds.size(); ++k) {
            addCluster(0);
            const double from = k == 0 ? lo : bounds[k - 1];
            const double to = k == bounds.size() ? hi : bounds[k];
            setClusterLabel(static_cast<int>(k) + 1, rangeLabel(from, to));
        }
    }
    for (int i = 0; i < n; ++i) {
        const double x = values[static_cast<size_t>(i)];
        int c = 0;
        // upper_bound finds the first boundary above x, so a value equal to a boundary starts that
        // range: with 2.5, 5, 7.5, x = 5 goes to index 3.
        if (!std::isnan(x))
            c = static_cast<int>(std::upper_bound(bounds.begin(), bounds.end(), x) -
                                 bounds.begin()) +
                1;
        addToCluster(rowidAt(i), c);
    }
    return 0;
}

int CsmClusterAlgorithm_Group::groupDates() {
    const int n = inputSize();
    // Calendar fields cost a local-time conversion: once per distinct day.
    std::unordered_map<int64_t, int> periodOfInstant;
    std::unordered_map<int, int> clusterOfPeriod;
    std::vector<int> periods;
    std::vector<int> period(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        stopPoint(i);
        const AttrValue* v = valueAt(i);
        // Only Date values are grouped; times and other kinds go to the rest cluster.
        if (!v || v->kind() != AttrValue::Date) continue;
        auto it = periodOfInstant.find(v->instant());
        if (it == periodOfInstant.end()) {
            int y = 0, m = 0, d = 0;
            v->dateParts(y, m, d);
            const int p = rule_ == GroupYear    ? y * 10000
                          : rule_ == GroupMonth ? y * 10000 + m * 100
                                                : y * 10000 + m * 100 + d;
            it = periodOfInstant.emplace(v->instant(), p).first;
            // The first instant of a period records it once in periods; 0 is a placeholder until
            // its cluster index is known.
            if (clusterOfPeriod.emplace(p, 0).second) periods.push_back(p);
        }
        period[static_cast<size_t>(i)] = it->second;
    }
    std::sort(periods.begin(), periods.end());
    char buf[32];
    for (size_t k = 0; k < periods.size(); ++k) {
        addCluster(0);
        const int p = periods[k];
        const int c = static_cast<int>(k) + 1;
        // The labels decode the code: p / 10000 is the year, p / 100 % 100 the month, p % 100 the
        // day.
        clusterOfPeriod[p] = c;
        if (rule_ == GroupYear)
            std::snprintf(buf, sizeof buf, "%04d", p / 10000);
        else if (rule_ == GroupMonth)
            std::snprintf(buf, sizeof buf, "%04d-%02d", p / 10000, p / 100 % 100);
        else
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p / 10000, p / 100 % 100, p % 100);
        setClusterLabel(c, buf);
    }
    for (int i = 0; i < n; ++i) {
        const int p = period[static_cast<size_t>(i)];
        addToCluster(rowidAt(i), p < 0 ? 0 : clusterOfPeriod[p]);
    }
    return 0;
}

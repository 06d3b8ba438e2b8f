/*
 * Reads one column of a selection into arrays indexed by rowid. numbers_ holds each numeric value
 * and stays NaN elsewhere, and cats_ holds a category index for each non-numeric value. Numbers
 * also feed a count and a minimum and maximum that skip NaN. Other values are turned into text and
 * counted per distinct text. The categories are then renumbered by descending count, ties kept in
 * first-seen order, and names_ is reordered to match, so category 0 is the most common text.
 */
#include "RowidValues.h"

#include "CsmSelection.h"

#include <algorithm>
#include <numeric>

RowidValues::RowidValues(CsmSelection* selection, const std::string& column) : column_(column) {
    if (!selection) return;
    std::vector<const AttrValue*> values;
    if (!selection->columnValues(column, values)) return;
    const int n = selection->size();
    int maxRowid = -1;
    for (int i = 0; i < n; ++i)
        maxRowid = std::max(maxRowid, selection->tupleAt(i));
    // With no rowid found, numbers_ and cats_ stay as they were.
    if (maxRowid < 0) return;
    numbers_.assign(static_cast<size_t>(maxRowid) + 1, NAN);
    std::unordered_map<std::string, int> seen;
    std::vector<int> tally;
    std::vector<int> rawCats(numbers_.size(), -1);
    char buf[64];
    for (int i = 0; i < n && static_cast<size_t>(i) < values.size(); ++i) {
        const AttrValue* v = values[static_cast<size_t>(i)];
        const int rowid = selection->tupleAt(i);
        // tuples_ counts every tuple visited, empty ones included.
        ++tuples_;
        if (!v || v->isEmpty()) continue;
        if (v->kind() == AttrValue::Integer || v->kind() == AttrValue::Real) {
            const double x = v->toReal();
            numbers_[static_cast<size_t>(rowid)] = x;
            if (std::isnan(x)) continue;
            // The first non-NaN number sets both min_ and max_.
            if (withNumber_++ == 0) min_ = max_ = x;
            min_ = std::min(min_, x);
            max_ = std::max(max_, x);
            continue;
        }
        // Values that are not strings are formatted into buf, which holds 64 bytes.
        const char* text = v->stringValue() ? v->stringValue() : v->formatTo(buf, sizeof buf);
        auto it = seen.find(text);
        if (it == seen.end()) {
            it = seen.emplace(text, static_cast<int>(names_.size())).first;
            names_.emplace_back(text);
            tally.push_back(0);
        }
        ++tally[static_cast<size_t>(it->second)];
        rawCats[static_cast<size_t>(rowid)] = it->second;
    }
    if (names_.empty()) return;
    // Most frequent first, so the palette's colours go to the values that
    // cover most of the picture.
    std::vector<int> order(names_.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps texts with equal counts in the order they were first seen.
    std::stable_sort(order.begin(), order.end(), [&tally](int a, int b) {
        return tally[static_cast<size_t>(a)] > tally[static_cast<size_t>(b)];
    });
    std::vector<int> rank(names_.size());
    std::vector<std::string> sorted;
    for (size_t r = 0; r < order.size(); ++r) {
        rank[static_cast<size_t>(order[r])] = static_cast<int>(r);
        sorted.push_back(names_[static_cast<size_t>(order[r])]);
    }
    names_.swap(sorted);
    // Rowids with no text keep -1, and the others get their category's new rank.
    for (int& c : rawCats)
        if (c >= 0) c = rank[static_cast<size_t>(c)];
    cats_.swap(rawCats);
}

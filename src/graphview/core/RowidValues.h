#pragma once
// One column of a selection's tuples, read once and looked up by rowid: the
// size and colour of a built view read a value per tuple node, and a tree of
// a million tuples must not ask the table a million times.

#include "RefCount.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

class CsmSelection;

class RowidValues : public RefCount {
public:
    /// Reads `column` for every tuple of `selection` (may be null: no
    /// values). Numbers (integers, reals) keep their value; texts, dates and
    /// times get a category number (texts by frequency, most frequent first;
    /// see categories()). SQL NULL and unknown columns give no value.
    RowidValues(CsmSelection* selection, const std::string& column);

    const std::string& column() const { return column_; }
    /// The number of rowid, NaN when it has none (or is not a number).
    double number(int rowid) const {
        const size_t i = static_cast<size_t>(rowid);
        return rowid >= 0 && i < numbers_.size() ? numbers_[i] : NAN;
    }
    /// The category of rowid (index into categories()), -1 when none.
    int category(int rowid) const {
        const size_t i = static_cast<size_t>(rowid);
        return rowid >= 0 && i < cats_.size() ? cats_[i] : -1;
    }
    /// Distinct non-number values, most frequent first (ties: first seen).
    const std::vector<std::string>& categories() const { return names_; }
    /// How many tuples were read, how many had a number, and the smallest
    /// and largest number (NaN without numbers).
    int tuples() const { return tuples_; }
    int withNumber() const { return withNumber_; }
    double minimum() const { return min_; }
    double maximum() const { return max_; }

private:
    std::string column_;
    std::vector<double> numbers_; // by rowid
    std::vector<int> cats_;       // by rowid
    std::vector<std::string> names_;
    int tuples_ = 0, withNumber_ = 0;
    double min_ = NAN, max_ = NAN;
};

#pragma once
// A column's values reduced, once per table, to what its clustering reads:
// whether two rows hold equal values and where a value lies in the column's
// range. Neither depends on the rows' order, so a label click that reorders
// the rows builds every column's cushion tree from these codes
// (CushionTree::BuildFromCodes) instead of reading, comparing and normalising
// the values again through the row cache.
//
// Each rowid gets a code: equal values get the same code, a missing value
// (SQL NULL, unreadable) code 0. Each code has its value normalised as
// CushionTree::BuildFromRows normalises it. The codes stand for equality only
// when it is one: a column holding values of more than one kind (where a
// number and a text can compare equal one way and not the other), reals that
// are not numbers, handles or vectors, or rowids too sparse to index by are
// not coded, and the caller builds from the values instead.

#include "AttrValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CsmSelection;

/// How a column's values are placed in its range: (value - minimum) / range by
/// ValueDifference, kept finite; every value at 0 when the range is 0 or not
/// finite. The cushion trees and the codes normalise through this one rule,
/// so a tree built from codes holds the very floats one built from values
/// does.
class ValueScale {
public:
    ValueScale(const AttrValue& minimum, const AttrValue& maximum);
    /// The normalised place of a defined value (not clamped to 0..1).
    float operator()(const AttrValue& value) const;
    /// The range in the column's own units, or 1 when the range is 0 or not
    /// finite: the distance of a missing value from a defined one.
    float missingPenalty() const { return m_penalty; }

private:
    const AttrValue& m_minimum;
    double m_range;
    bool m_normalised;
    float m_penalty;
};

struct ColumnCodes {
    /// The code of each rowid (index: rowid); 0 for a missing value and for
    /// rowids that are not rows of the table. Kept in 16 bits while the codes
    /// fit (byRowid16, byRowid empty), as they do for most columns: a column
    /// of ten million rows then costs 20 MB, not 40.
    std::vector<uint16_t> byRowid16;
    std::vector<uint32_t> byRowid;
    /// The code of rowid (0 beyond the rowids known).
    uint32_t codeOf(size_t rowid) const {
        if (!byRowid.empty()) return rowid < byRowid.size() ? byRowid[rowid] : 0;
        return rowid < byRowid16.size() ? byRowid16[rowid] : 0;
    }
    /// The normalised value of each code (index: code); NaN for code 0.
    std::vector<float> normalised;
    /// The distance of a missing value from a defined one, as the tree built
    /// from the values would have it (CushionTree::missingPenalty).
    float missingPenalty = 1;

    /// Codes column for the tuples rows (rowids of selection's table). False,
    /// leaving the codes empty, when selection is null, the column is unknown
    /// or its values cannot be coded (see above); true for an empty table.
    /// Inside a work that asked to stop (stopRequested in Progress.h) it ends
    /// within a few thousand rows, also with false and empty codes: the
    /// caller tells that apart by asking stopRequested() itself.
    bool Build(CsmSelection* selection, const std::vector<int>& rows, const std::string& column);
    /// True when Build succeeded and nothing was cleared since.
    bool IsValid() const { return !normalised.empty(); }
    void Clear();
    /// Heap bytes held.
    size_t memoryBytes() const {
        return byRowid16.capacity() * sizeof(uint16_t) + byRowid.capacity() * sizeof(uint32_t) +
               normalised.capacity() * sizeof(float);
    }
};

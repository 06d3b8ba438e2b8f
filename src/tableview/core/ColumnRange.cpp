#include "ColumnRange.h"

#include "ColumnType.h"
#include "CsmSelection.h"
#include "Progress.h"
#include "RowCache.h"
#include "SqlTable.h"

#include <cstdint>
#include <vector>

bool columnRange(const CsmSelection& selection, const std::string& column, AttrValue& minimum,
                 AttrValue& maximum) {
    int status = ReadOk;
    const ColumnType type = selection.columnType(column, &status);
    if (status != ReadOk) return false;
    const int kind = attrKindForColumnType(type);
    minimum.resetToDefault(kind);
    maximum.resetToDefault(kind);
    const int index = selection.columnIndex(column, &status);
    if (index < 0) return false;
    selection.prepareColumns({column});

    const AttrValue* lo = nullptr;
    const AttrValue* hi = nullptr;
    auto consider = [&](const AttrValue* v) {
        if (v->isEmpty()) return;
        if (!lo) {
            lo = hi = v;
            return;
        }
        if (orderCompare(*hi, *v) < 0) hi = v;
        if (orderCompare(*v, *lo) < 0) lo = v;
    };
    auto result = [&] {
        if (!lo) return false;
        // Converted to the column's kind, numbers kept exactly.
        minimum.assignRangeEnd(*lo);
        maximum.assignRangeEnd(*hi);
        return true;
    };

    // A column loaded in rowid order is read from its arrays. The tuples in
    // ascending rowid order (no order of their own) meet the values in the
    // order the loop below would; a coded column holds its distinct values
    // in the order of their first row, so the whole table's extremes are
    // those of its few distinct values, without a look at any row.
    RowCache::ColumnView view;
    const IdList& ids = selection.ids();
    SqlTable* table = selection.tableHandle();
    if (table && selection.order().empty() && !ids.empty() && ids.front() >= 1 &&
        table->cache().columnView(index, view) && static_cast<size_t>(ids.back()) <= view.slots) {
        const size_t n = ids.size();
        if (view.codes && n == view.slots) { // ascending distinct rowids 1..slots: every row
            for (size_t c = 0; c < view.distinct; ++c)
                consider(view.values + c);
            return result();
        }
        std::vector<bool> seenCode(view.codes ? view.distinct : 0, false);
        for (size_t i = 0; i < n; ++i) {
            if ((i & 4095) == 4095 && stopRequested()) return false;
            const size_t slot = static_cast<size_t>(ids[i]) - 1;
            if (view.codes) {
                const uint16_t code = view.codes[slot];
                if (seenCode[code]) continue;
                seenCode[code] = true;
                consider(view.values + code);
            } else {
                consider(view.values + slot);
            }
        }
        return result();
    }

    // Addresses already compared, by address: a loaded column of few
    // distinct values hands out one address per value, so most of its rows
    // cost a look into this table and no comparison. A miss only costs a
    // comparison that would have been made anyway.
    constexpr size_t SeenSlots = size_t(1) << 16;
    std::vector<const AttrValue*> seen(SeenSlots, nullptr);
    const int n = selection.size();
    for (int i = 0; i < n; ++i) {
        if ((i & 4095) == 4095 && stopRequested()) return false;
        const AttrValue* v = selection.cachedValue(selection.tupleAt(i), index, &status);
        if (status != ReadOk) continue;
        const size_t slot = (reinterpret_cast<uintptr_t>(v) / sizeof(AttrValue)) & (SeenSlots - 1);
        if (seen[slot] == v) continue;
        seen[slot] = v;
        consider(v);
    }
    return result();
}

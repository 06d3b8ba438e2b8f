#include "ColumnRange.h"

#include "ColumnType.h"
#include "CsmSelection.h"
#include "Progress.h"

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

    // Addresses already compared, by address: a loaded column of few
    // distinct values hands out one address per value, so most of its rows
    // cost a look into this table and no comparison. A miss only costs a
    // comparison that would have been made anyway.
    constexpr size_t SeenSlots = size_t(1) << 16;
    std::vector<const AttrValue*> seen(SeenSlots, nullptr);
    const AttrValue* lo = nullptr;
    const AttrValue* hi = nullptr;
    const int n = selection.size();
    for (int i = 0; i < n; ++i) {
        if ((i & 4095) == 4095 && stopRequested()) return false;
        const AttrValue* v = selection.cachedValue(selection.tupleAt(i), index, &status);
        if (status != ReadOk) continue;
        const size_t slot = (reinterpret_cast<uintptr_t>(v) / sizeof(AttrValue)) & (SeenSlots - 1);
        if (seen[slot] == v) continue;
        seen[slot] = v;
        if (v->isEmpty()) continue;
        if (!lo) {
            lo = hi = v;
            continue;
        }
        if (orderCompare(*hi, *v) < 0) hi = v;
        if (orderCompare(*v, *lo) < 0) lo = v;
    }
    if (!lo) return false;
    // Converted to the column's kind, numbers kept exactly.
    minimum.assignRangeEnd(*lo);
    maximum.assignRangeEnd(*hi);
    return true;
}

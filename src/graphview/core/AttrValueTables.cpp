/*
 * Both tables are function-local statics, built on the first call and shared by every later
 * caller.
 */
#include "AttrValueTables.h"

AttrValueColumn* attrValueTable() {
    static AttrValueColumn table[kAttrTableEntries];
    return table;
}

AttrValidColumn* attrValidTable() {
    static AttrValidColumn table[kAttrTableEntries];
    return table;
}

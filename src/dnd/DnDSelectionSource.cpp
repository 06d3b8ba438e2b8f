/*
 * Clears this source from every in-flight entry when its window goes away.
 */
#include "DnDSelectionSource.h"

#include "DnDTokenTable.h"

DnDSelectionSource::~DnDSelectionSource() {
    DnDTokenTable::instance().forgetSource(this);
}

#pragma once
// The extremes of one column over a selection's tuples, as
// CsmSelection::range gives them, read straight from the table's row cache:
// no list of value pointers is made (80 MB a column at ten million rows),
// and a value met again at the same address (a loaded column of few
// distinct values keeps one copy of each) is compared only once. A column
// loaded in rowid order is read from the cache's arrays (RowCache::
// columnView) when the tuples have no order of their own; the whole table's
// range of a coded column then comes from its distinct values alone.

#include "AttrValue.h"

#include <string>

class CsmSelection;

/// Smallest and largest value of column over selection's tuples by
/// orderCompare, converted to the column's kind except that a number in a
/// column of numbers stays what it is; among values that compare equal the
/// first in tuple order is taken. False without a database, for an unknown
/// column, when no tuple has a value or when the calling work was asked to
/// stop (stopRequested); both outputs then hold the default of the column's
/// kind. Loads the column for the whole table first when the selection is
/// large, as CsmSelection::columnValues does. Does not use or fill the
/// selection's own range cache.
bool columnRange(const CsmSelection& selection, const std::string& column, AttrValue& minimum,
                 AttrValue& maximum);

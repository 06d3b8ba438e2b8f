#pragma once
// The value tables the attribute renderers share: for the node being drawn,
// entry i holds the value of attribute i in every tuple (selection order)
// and one flag per tuple telling whether it could be read. One set for the
// whole process; a renderer fills the entries it uses just before it draws.

#include "AttrValue.h"

#include <vector>

/// Number of entries (attribute positions) of the value tables.
constexpr int kAttrTableEntries = 10;

/// Values of one attribute for every tuple of a node.
using AttrValueColumn = std::vector<AttrValue>;
/// Read flags of one attribute for every tuple of a node.
using AttrValidColumn = std::vector<bool>;

/// The process-wide value table (kAttrTableEntries entries), owned by the
/// process. Only for use on the GUI thread.
AttrValueColumn* attrValueTable();
/// The process-wide validity table (kAttrTableEntries entries).
AttrValidColumn* attrValidTable();

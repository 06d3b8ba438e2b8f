#pragma once
// Rows a view hands out (Copy, Export rows): which tuples, in the order the
// view shows them, which columns, and the texts written for them.

#include "CsmSelection.h"
#include "RefCount.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

/// The tuples of one table a view gives out, in the view's order.
struct ViewRows {
    /// Values are read through it (counted); null for no rows.
    Ref<CsmSelection> table;
    /// Column names, in table order.
    std::vector<std::string> columns;
    /// Rowids, in the order the view shows them.
    std::vector<int> rowids;
    /// What the rows are, for messages: "the zoomed group", "the picked
    /// rows", "the whole table".
    std::string what;
};

/// One field as CSV writes it (RFC 4180): enclosed in double quotes, with
/// every quote doubled, when it holds a comma, a quote, a carriage return or
/// a line feed (or starts or ends with a blank); otherwise as it is.
std::string csvField(const std::string& text);

/// One field of tab-separated text as spreadsheets paste it: quoted like a
/// CSV field when it holds a tab, a quote, a carriage return or a line feed.
std::string tsvField(const std::string& text);

/// Writes a header line of `columns`, then `rowCount` lines of
/// value(row, column) for every column, fields separated by `separator`
/// (',' for CSV, '\t' for TSV) and quoted as csvField / tsvField do; every
/// line ends with CR LF (RFC 4180) for CSV and with LF for TSV.
void writeDelimitedRows(std::ostream& out, char separator, const std::vector<std::string>& columns,
                        size_t rowCount, const std::function<std::string(size_t, size_t)>& value);

/// writeDelimitedRows for the tuples of `rows`: each value formatted as text
/// (empty for NULL or a value that cannot be read).
void writeViewRows(std::ostream& out, char separator, const ViewRows& rows);

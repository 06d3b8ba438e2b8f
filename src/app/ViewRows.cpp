/*
 * Writes rows as delimited text. csvField and tsvField quote single fields. writeDelimitedRows
 * lays out a header line and the rows through a value callback. writeViewRows feeds that callback
 * the formatted values of a view's tuples, reading each row from the table's cache once per rowid
 * change.
 */
#include "ViewRows.h"

#include "AttrValue.h"
#include "CsmSelection.h"

namespace {

// Doubles each quote and wraps the whole text in quotes: a"b gives "a""b".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

std::string csvField(const std::string& text) {
    // A blank at either edge also forces quoting; an empty text stays empty and unquoted.
    const bool edgeBlank = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    if (edgeBlank || text.find_first_of(",\"\r\n") != std::string::npos) return quoted(text);
    return text;
}

std::string tsvField(const std::string& text) {
    if (text.find_first_of("\t\"\r\n") != std::string::npos) return quoted(text);
    return text;
}

void writeDelimitedRows(std::ostream& out, char separator, const std::vector<std::string>& columns,
                        size_t rowCount, const std::function<std::string(size_t, size_t)>& value) {
    // Any separator but a tab counts as CSV, with CR LF line ends and CSV quoting.
    const bool csv = separator != '\t';
    const char* end = csv ? "\r\n" : "\n";
    auto field = [csv](const std::string& text) { return csv ? csvField(text) : tsvField(text); };
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c) out << separator;
        out << field(columns[c]);
    }
    out << end;
    for (size_t r = 0; r < rowCount; ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c) out << separator;
            out << field(value(r, c));
        }
        out << end;
    }
}

void writeViewRows(std::ostream& out, char separator, const ViewRows& rows) {
    const CsmSelection* table = rows.table.get();
    std::vector<int> index;
    for (const std::string& column : rows.columns)
        index.push_back(table ? table->columnIndex(column) : -1);
    // Consecutive columns of one row share one cache lookup; the pointer is kept until the rowid
    // changes.
    int cachedRowid = -1;
    const AttrValue* cached = nullptr;
    // Without a table the row count is zero, so the callback never touches the null table and only
    // the header is written.
    writeDelimitedRows(out, separator, rows.columns, table ? rows.rowids.size() : 0,
                       [&](size_t r, size_t c) -> std::string {
                           const int rowid = rows.rowids[r];
                           if (rowid != cachedRowid) {
                               cached = table->cachedRow(rowid);
                               cachedRowid = rowid;
                           }
                           // A row the cache does not give or a column the table lacks becomes an
                           // empty field.
                           if (!cached || index[c] < 0) return std::string();
                           return cached[index[c]].format();
                       });
}

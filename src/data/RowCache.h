#pragma once
// Typed rows of one table, fetched on demand and kept for the life of the
// database (the in-memory copy never changes after loading, so cached rows
// stay valid).
//
// A single read fetches its whole row with one query (a prepared statement
// rebound per row); every further value of that row is a lookup. Whole-table
// work (sorts, ranges, scans of large selections) instead loads one column of
// every row with one SELECT, so it costs about one table scan instead of one
// query per tuple; so does a long run of single reads through value(), which
// switches to loading the column it reads. A loaded column is kept as one
// array of values (a cold scan touches only that column's memory); a row read
// on its own is kept as one contiguous array of values. In the usual table of
// rowids 1..n a column is read in rowid order without its rowids, and the
// value of rowid r is simply entry r - 1 of that array. Nothing moves once
// made, so pointers returned here stay valid while the cache lives.
//
// Threads: not guarded; one thread at a time uses a cache (see
// SqlTable::cache). A load in rowid order of a big table of a loaded file
// reads half of the rows on a second thread of its own, through a second
// read-only connection on the same in-memory image (see setSplitRows). That
// thread only writes what the load made for it (its half of the new codes or
// values, a pool of texts of its own), never the cache's members, and has
// ended (joined, even when the load throws) before the load returns.

#include "AttrValue.h"
#include "ColumnType.h"
#include "TextPool.h"
#include "ValueChunks.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class RowCache {
public:
    /// A cache for table of the connection db (not owned; may be null, then
    /// every read reports status 1).
    RowCache(sqlite3* db, const std::string& table);
    ~RowCache();
    RowCache(const RowCache&) = delete;
    RowCache& operator=(const RowCache&) = delete;

    /// Column names of the table as seen on its first row (a table without
    /// rows has none). Status: 1 without a connection, 3 when the statement
    /// failed, else 0. Read once; later calls answer from memory.
    const std::vector<std::string>& columnNames(int* status = nullptr);
    /// Position of a column in columnNames, or -1 when absent. Status: 2 for
    /// an absent name, 1/3 as columnNames, else 0.
    int columnIndex(const std::string& name, int* status = nullptr) {
        // Scans ask for the same column over and over: the last answer first.
        if (m_lastIndex >= 0 && sameName(name, m_lastName)) {
            if (status) *status = ReadOk;
            return m_lastIndex;
        }
        return lookUpColumn(name, status);
    }
    /// Number of column names (0 for a table without rows).
    int columnCount();

    /// Kind of a column from its first row (ColumnUnknown for no row, SQL
    /// NULL or no such column). Remembered per name.
    ColumnType columnType(const std::string& name, int* status = nullptr);

    /// The whole row of rowid (columnCount() values in column order), fetched
    /// with one query when not yet complete; null when the table has no such
    /// row or the statement failed. Owned by the cache.
    const AttrValue* row(int rowid);
    /// The value of column (a columnIndex) of rowid, without fetching the rest
    /// of the row when that column is already loaded for every row. Status 0
    /// with the value (an empty value for SQL NULL or the text "NULL"), 2 for
    /// a bad column index, 1 when there is no such row. Never null: a failed
    /// read points at a shared empty value. Owned by the cache. Inside a work
    /// that asked to stop (stopRequested in Progress.h) a value that is not
    /// in memory yet is not fetched: the read fails with status 1 at once, so
    /// a loop over a column whose load stopped ends quickly (the work drops
    /// what it made).
    const AttrValue* value(int rowid, int column, int* status = nullptr) {
        if (column >= 0 && column < m_cols) {
            const size_t c = static_cast<size_t>(column);
            // The scan case first: rowids 1..n in one flat array per column.
            if (m_identity) {
                const size_t slot = static_cast<size_t>(static_cast<int64_t>(rowid) - 1);
                if (slot < m_flatSlots[c]) {
                    if (status) *status = ReadOk;
                    return m_flatValues[c] + slot;
                }
                if (slot < m_codedSlots[c]) {
                    if (status) *status = ReadOk;
                    return m_codeValues[c] + m_codes[c][slot];
                }
            }
            const int slot = quickSlot(rowid);
            if (slot >= 0) {
                if (slot < m_columnSlots[c]) {
                    if (status) *status = ReadOk;
                    return loadedValue(c, static_cast<size_t>(slot));
                }
                const int r = rowOf(slot);
                if (r >= 0) {
                    if (status) *status = ReadOk;
                    return m_rows->at(static_cast<size_t>(r)) + column;
                }
            }
        }
        return readValue(rowid, column, status);
    }

    /// Loads column of every row with one SELECT (no-op when already loaded).
    /// Returns false when the statement failed, or when the work asked to
    /// stop (stopRequested in Progress.h, asked every few thousand rows): the
    /// column is then left not loaded, and later reads and loads work as if
    /// it had never been tried. The loads below stop the same way.
    bool loadColumn(int column);
    /// Loads every column of `columns` (indexes; repeats and loaded ones are
    /// skipped) for every row, several of them with one SELECT where the
    /// table's rows can be read in rowid order, else one by one. Returns false
    /// when an index is bad or a statement failed.
    bool loadColumns(const std::vector<int>& columns);
    /// Loads every column of every row with one SELECT.
    bool loadAll();
    /// Whether column has been loaded for every row.
    bool columnLoaded(int column) const;
    /// Tables of at least this many rows (default kSplitRows) whose rows are
    /// read in rowid order are loaded in two halves at once, one on a second
    /// thread (see loadInOrder); smaller ones in one scan. Tests lower it to
    /// load small tables both ways.
    void setSplitRows(size_t rows) { m_splitRows = rows; }
    static constexpr size_t kSplitRows = size_t{1} << 21;

    /// Before the first read: the table's last column is the loader's key
    /// column of that name (see SqlDatabase::hiddenKey). It serves as the
    /// rowid and is not one of the column names.
    void setHiddenKey(const std::string& key);
    /// The name under which this table's rowid is selected ("rowid", or
    /// "_rowid_" / "oid" when a real column hides it, or the hidden key).
    const std::string& rowidName() {
        ensureColumns();
        return m_rowidName;
    }

    /// Approximate heap bytes used by cached values, strings and indexes.
    size_t memoryBytes() const;
    /// A loaded column's values straight from its arrays, for drawings that
    /// read a few columns of a million tuples: the value of rowid r (with
    /// 1 <= r <= slots) is values[codes[r - 1]] when codes is set (a coded
    /// column: `distinct` values), else values[r - 1]. The same values as
    /// value(); valid until the cache changes (a load, a row read out of
    /// rowid order).
    struct ColumnView {
        const uint16_t* codes = nullptr;
        const AttrValue* values = nullptr;
        size_t slots = 0;
        size_t distinct = 0;
    };
    /// Fills view for column and returns true when the column is loaded for
    /// rowids 1..n in order as one array (or coded); false otherwise (read
    /// through value() then).
    bool columnView(int column, ColumnView& view) const {
        if (!m_identity || column < 0 || column >= m_cols) return false;
        const size_t c = static_cast<size_t>(column);
        if (m_codedSlots[c] > 0 && m_codes[c]) {
            view = ColumnView{m_codes[c], m_codeValues[c], m_codedSlots[c], m_codeCounts[c]};
            return true;
        }
        if (m_flatSlots[c] > 0) {
            view = ColumnView{nullptr, m_flatValues[c], m_flatSlots[c], 0};
            return true;
        }
        return false;
    }
    /// Whether a loaded column is kept as codes into a table of its distinct
    /// values (see m_codes); for tests and memory figures.
    bool columnCoded(int column) const {
        return column >= 0 && column < m_cols && m_codes[static_cast<size_t>(column)];
    }

private:
    // A column's codes: a big array is mapped as a large block (few page
    // faults on its first touch), a small one comes from the heap.
    struct FreeCodes {
        size_t mapped = 0; // bytes mapped, 0 for a heap array
        void operator()(uint16_t* codes) const;
    };
    using Codes = std::unique_ptr<uint16_t[], FreeCodes>;
    static Codes newCodes(size_t count);
    // Column names are short: a plain loop beats a library call here.
    static bool sameName(const std::string& a, const std::string& b) {
        size_t n = a.size();
        if (n != b.size()) return false;
        const char* x = a.data();
        const char* y = b.data();
        for (size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return false;
        return true;
    }
    int lookUpColumn(const std::string& name, int* status);
    const AttrValue* readValue(int rowid, int column, int* status);
    // Single-row fetches after which a read of a column not yet loaded loads
    // that column for every row (a scan through value() costs one query).
    static constexpr int kScanFetches = 2048;
    void ensureColumns();
    // The slot of rowid without the map of scattered rowids (-1 there too).
    int quickSlot(int rowid) const {
        if (m_identity) return rowid >= 1 && rowid <= m_slotCount ? rowid - 1 : -1;
        return rowid >= 0 && static_cast<size_t>(rowid) < m_dense.size()
                   ? m_dense[static_cast<size_t>(rowid)]
                   : -1;
    }
    int findSlot(int rowid) const;
    int makeSlot(int rowid);
    void leaveIdentity();
    bool identityRestorable() const;
    void restoreIdentity(int rows);
    // code: try keeping it as codes first (see codeColumn).
    void installColumn(size_t column, std::unique_ptr<ValueChunks> values, bool code = true);
    static void setBits(AttrValue& to, uint64_t payload, int32_t kind);
    // Keeps the first slots values of a loaded column as codes when it has
    // few distinct values; false (nothing changed) otherwise.
    bool codeColumn(size_t column, const ValueChunks& values, size_t slots);
    // The value of slot of a loaded column (slot < m_columnSlots[column]).
    const AttrValue* loadedValue(size_t column, size_t slot) const {
        if (const uint16_t* codes = m_codes[column]) return m_codeValues[column] + codes[slot];
        return m_columnValues[column]->at(slot);
    }
    // 1 loaded, 0 failed, -1 when the general load must do it (rowids not
    // 1..max in order, or no such statement).
    int loadInOrder(const std::vector<size_t>& columns);
    // A load in rowid order reads its rows in parts (see loadInOrder).
    struct PartColumn;
    static int scanPart(sqlite3_stmt* stmt, int result, size_t rows, std::vector<PartColumn>& cols,
                        TextPool& pool, const std::function<bool()>& stop);
    // Joins the second part of a column to its first; false when it made
    // the column values and installed them, true when the first part's
    // codes now serve both.
    // moved: the second part's texts and their addresses in m_text.
    bool joinParts(size_t column, PartColumn& a, PartColumn& b, size_t split, size_t rows,
                   const std::unordered_map<const char*, const char*>& moved);
    // The row-store index of a slot, -1 when its row was not fetched on its own.
    int rowOf(int slot) const {
        return static_cast<size_t>(slot) < m_rowOf.size() ? m_rowOf[static_cast<size_t>(slot)] : -1;
    }
    void reserveSlots();
    size_t slotEstimate() const;
    bool fetchRow(int rowid, int slot);
    void storeColumn(sqlite3_stmt* stmt, int resultColumn, AttrValue& out) {
        m_text.store(stmt, resultColumn, out);
    }

    sqlite3* m_db;
    std::string m_table;
    std::string m_quoted;
    std::string m_rowidName = "rowid";
    std::string m_hiddenKey;
    bool m_columnsRead = false;
    int m_columnsStatus = 0;
    std::vector<std::string> m_names;
    std::unordered_map<std::string, int> m_index;
    std::unordered_map<std::string, ColumnType> m_types;
    int m_cols = 0;
    std::string m_lastName;
    int m_lastIndex = -1;
    long long m_rowFetches = 0;
    size_t m_splitRows = kSplitRows;

    // rowid -> slot. Rows usually arrive as rowids 1, 2, 3, ... (a table read
    // from its start, a full scan in rowid order): while they do, slot s holds
    // rowid s + 1 and no index is kept at all (m_identity). The first rowid out
    // of that order builds the index: a dense array for compact rowids, a map
    // for the rest.
    bool m_identity = true;
    std::vector<int32_t> m_dense;
    std::unordered_map<int, int32_t> m_sparse;
    int m_slotCount = 0;
    bool m_slotsReserved = false;
    size_t m_denseWanted = 0;       // dense index size for the whole table, 0 when unknown
    bool m_inOrder = false;         // the table's rowids may be exactly 1..m_denseWanted - 1
    bool m_firstRowidKnown = false; // the smallest rowid was checked to be 1
    // Whole rows fetched one by one (for the table view and single reads),
    // in fetch order: m_rowOf maps a slot to its row, -1 when not fetched (it
    // only grows as far as the slots of such rows, so full scans skip it).
    std::vector<int32_t> m_rowOf;
    std::unique_ptr<ValueChunks> m_rows;
    int m_rowCount = 0;
    // Columns loaded for every row by one SELECT, indexed by slot; a loaded
    // column serves the slots below its m_columnSlots (0 when not loaded).
    std::vector<std::unique_ptr<ValueChunks>> m_columnValues;
    std::vector<int32_t> m_columnSlots;
    // A loaded column held in one array: its values for slots below
    // m_flatSlots (0 when the column is not one array).
    std::vector<const AttrValue*> m_flatValues;
    std::vector<size_t> m_flatSlots;
    // A loaded column of at most 65536 distinct values, and at most three in
    // four of its values distinct (labels, dates, times, prices of a few
    // decimals: most columns of a big table), is kept as one
    // 16-bit code per slot into an array of its distinct values, 2 bytes a
    // value instead of 16. Null codes for a column kept as values. The
    // distinct values are bit copies (strings borrowed from the pool), so
    // every value of the column keeps one address for the cache's life.
    std::vector<Codes> m_codeStore;
    std::vector<std::unique_ptr<AttrValue[]>> m_codeValueStore;
    std::vector<const uint16_t*> m_codes;
    std::vector<const AttrValue*> m_codeValues;
    std::vector<size_t> m_codedSlots;
    std::vector<size_t> m_codeCounts;
    std::vector<uint8_t> m_loadedColumns;

    sqlite3_stmt* m_rowStmt = nullptr;

    // Interned texts of string values and remembered date/time texts.
    TextPool m_text;
};

/// Number of SQL statements the data layer has run so far (row fetches, bulk
/// loads, column listings, counts, ...). Tests take differences of it.
long long dataQueryCount();

#pragma once
// A set of tuples of one table of one loaded database, held as SQLite rowids,
// with an optional explicit order, a label and a cached column range. It is
// both the whole table (as handed out by SqlDatabase::getTable) and every
// subset made from it (clusters, tree nodes, picked tuples). Selections are
// shared by reference count (hold them through Ref<CsmSelection>).
//
// The tuple order of a selection - used by every walk over its tuples - is the
// explicit order when there is one, else ascending rowid.
//
// Every tree node holds its own one-tuple selection, so the object is kept
// small: table name, database and row cache are reached through one shared
// per-table object, and the explicit order, the label and the range cache
// are allocated only when used (a label alone as a pooled string).

#include "AttrSet.h"
#include "AttrValue.h"
#include "ColumnType.h"
#include "IdList.h"
#include "RefCount.h"
#include "SqlTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SqlDatabase;
class SqlTable;

class CsmSelection : public RefCount {
public:
    /// All rowids of table in database db; with db null the current database
    /// (findDatabase()) is used. Without any database the selection is empty
    /// and has no table. The selection counts its database (open count + 1)
    /// and releases it when destroyed. A table that does not exist gives an
    /// empty selection on that name.
    CsmSelection(const std::string& table, SqlDatabase* db = nullptr);
    /// Sibling: an EMPTY selection on the same table and database as sibling
    /// (the database is counted again); label and range empty. This is not a
    /// copy of the tuples - use copyTuples() for that. Used wherever a new
    /// subset of a table is built.
    explicit CsmSelection(const CsmSelection& sibling);
    /// The one tuple rowid of table (counted; null gives an empty selection
    /// without a table): what a sibling of a selection on table holds after
    /// add(rowid).
    CsmSelection(SqlTable* table, int rowid);
    CsmSelection& operator=(const CsmSelection&) = delete;
    ~CsmSelection() override;

    /// Selections come from large blocks (see SlotPool): a big tree holds one
    /// per tuple.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
    /// Bytes of the blocks the selections currently come from (0 in
    /// sanitizer builds), for measuring memory.
    static size_t pooledBytes();

    // ---- content ----

    /// Number of tuples.
    int size() const { return static_cast<int>(m_ids.size()); }
    /// Inserts rowid (once); always drops the explicit order and cached range.
    void add(int rowid);
    /// Empties ids and order; drops the cached range.
    void clear();
    /// Replaces the tuples in bulk. ids must be ascending without duplicates
    /// (checked; unsorted input is sorted and deduplicated). Drops order and
    /// cached range. The fast way to fill a subset selection.
    void setIds(std::vector<int> ids);
    /// setIds for the n ids at ids (same rules), without a vector for a
    /// selection of one or two tuples.
    void setIds(const int* ids, size_t n);
    /// Takes the tuples (and explicit order) of other; both must be on the same
    /// table. Drops the cached range.
    void copyTuples(const CsmSelection& other);
    /// The tuples as ascending rowids (compares with and converts to a
    /// std::vector<int>).
    const IdList& ids() const { return m_ids; }
    /// The explicit order (a permutation of ids), or empty for ascending rowid.
    const std::vector<int>& order() const;
    /// Sets the explicit order; it must be a permutation of ids (else nothing
    /// changes and false is returned). An empty vector removes the order.
    bool setOrder(std::vector<int> order);
    /// Rowid at position i (0 <= i < size) of the tuple order.
    int tupleAt(int i) const {
        const Extras* e = extrasIfAny();
        return e && !e->order.empty() ? e->order[static_cast<size_t>(i)]
                                      : m_ids[static_cast<size_t>(i)];
    }
    /// Whether rowid is one of the tuples (binary search).
    bool contains(int rowid) const;

    /// Text shown for the selection by renderers (empty at creation).
    const std::string& label() const;
    void setLabel(std::string_view text);
    /// Table name (empty without a database) and database (not counted for
    /// the caller; null without one).
    const std::string& tableName() const;
    SqlDatabase* database() const;
    /// The shared per-table object (not counted for the caller; null without
    /// a database).
    SqlTable* tableHandle() const { return m_table.get(); }

    // ---- table access (concerns the table, not the chosen tuples) ----

    /// Names of the table's columns as seen on its first row (none for a table
    /// without rows). Status 1 without a database, 3 when the statement
    /// failed, else 0.
    std::vector<std::string> columnNames(int* status = nullptr) const;
    /// Kind of column from the table's first row. Status 1 and ColumnUnknown
    /// without a database; otherwise 0.
    ColumnType columnType(const std::string& column, int* status = nullptr) const;
    /// Typed value of column for the tuple rowid (any rowid of the table, not
    /// only chosen ones). Status 0 with the value (empty for SQL NULL or the
    /// text "NULL"); 2 and an empty value for an unknown column; 1 and an empty
    /// value for a missing row or without a database.
    AttrValue value(int rowid, const std::string& column, int* status = nullptr) const {
        // Inline for scans: a cached value of a known column is a few lookups.
        if (m_table) {
            RowCache& cache = m_table->cache();
            int st = ReadOk;
            int idx = cache.columnIndex(column, &st);
            if (idx >= 0) {
                const AttrValue* v = cache.value(rowid, idx, &st);
                if (status) *status = st;
                return st == ReadOk ? *v : AttrValue();
            }
        }
        return readValue(rowid, column, status);
    }
    /// The cached value of column (a columnIndex()) for the tuple rowid,
    /// without copying it: status and value as value(). Never null (a failed
    /// read gives an empty value). Owned by the table's cache.
    const AttrValue* cachedValue(int rowid, int column, int* status = nullptr) const {
        // Inline: drawings read a few values of every one of a million tuples.
        if (m_table) return m_table->cache().value(rowid, column, status);
        return noValue(status);
    }
    /// Several values of one tuple: values gets one entry per name (empty) and
    /// valid one flag per name (false); each known column is then filled and
    /// flagged. Without a database nothing is filled.
    void tupleValues(int rowid, const std::vector<std::string>& columns,
                     std::vector<AttrValue>& values, std::vector<bool>& valid) const;

    // ---- fast access for whole-selection work ----

    /// Position of column in the table's columns, or -1 (status as value()).
    int columnIndex(const std::string& column, int* status = nullptr) const;
    /// The cached values of one tuple (columnNames().size() of them, in column
    /// order), fetched with one query if needed; null for a missing row or
    /// without a database. Owned by the table's cache, valid while the
    /// database lives.
    const AttrValue* cachedRow(int rowid) const;
    /// Pointers to the values of column for every tuple, in tuple order (out
    /// is resized to size()). For a large selection (at least 256 tuples and
    /// an eighth of its table, or 65536 tuples) the column is first loaded for
    /// the whole table with one SELECT; smaller ones fetch their rows.
    /// Missing rows give a pointer to an empty value. Returns false (out
    /// emptied, *status set to 1, 2 or 3) when the column cannot be read. The
    /// values are owned by the table's cache and valid while the database
    /// lives.
    bool columnValues(const std::string& column, std::vector<const AttrValue*>& out,
                      int* status = nullptr) const;
    /// Loads the named columns for the whole table, several with one SELECT,
    /// when this selection is large by the rule of columnValues; unknown
    /// names are skipped. Work that will read several columns of many tuples
    /// calls it first: one scan of the table instead of one per column.
    void prepareColumns(const std::vector<std::string>& columns) const;

    // ---- ordering and scanning ----

    /// Orders the tuples by one column: direction 0 removes the order, 1
    /// ascending, anything else descending. Unreadable keys come first in
    /// either direction; ties keep ascending rowid order (stable). Values are
    /// ordered by orderCompare: integers and reals of a mixed column by value,
    /// kinds that cannot be compared by kind.
    void sortBy(const std::string& column, int direction);
    /// Orders by several columns, the first deciding first (same directions
    /// and tie rule as sortBy).
    void sortByKeys(const std::vector<std::string>& columns, int direction);
    /// Smallest and largest value of column over the tuples by orderCompare,
    /// converted to the column's kind - but a number in a column of numbers
    /// is kept as it is (integer or real), so a mixed column gives its exact
    /// extremes. False without a database or when no tuple has a value;
    /// then both outputs hold the default of the column's kind. The result is
    /// cached per selection for the last column asked for.
    bool range(const std::string& column, AttrValue& minimum, AttrValue& maximum);
    /// Whether every tuple has, for every attribute of set, a value that
    /// equals the set's value (the read value's kind decides). True for an
    /// empty set or a selection without tuples; false when a value cannot be
    /// read.
    bool matchesAll(const AttrSet& set) const;

    /// Approximate heap bytes owned by this selection (ids, order, extras).
    size_t memoryBytes() const;

private:
    friend class SelectionCursor;
    // What most selections never use (the one-tuple selections of a big
    // tree): an explicit order, the label and the cached range.
    struct Extras {
        std::vector<int> order;
        std::string label;
        bool hasRange = false;
        bool rangeFound = false;
        std::string rangeColumn;
        AttrValue rangeMin;
        AttrValue rangeMax;
    };
    Extras& extras();
    void clearOrder() {
        if (Extras* e = extrasIfAny()) e->order.clear();
    }
    void dropRange();
    // Values of column in tuple order with a validity flag each (false for
    // a missing row); false when the column cannot be read.
    bool readColumn(const std::string& column, std::vector<const AttrValue*>& out,
                    std::vector<uint8_t>& valid, int* status = nullptr) const;
    // cachedValue() without a table: status 1 and a shared empty value.
    static const AttrValue* noValue(int* status);
    // value() for an unknown column, a failed column listing or no database.
    AttrValue readValue(int rowid, const std::string& column, int* status) const;
    // Loads column for the whole table when this selection is large.
    void prepareColumn(const std::string& column) const;

    IdList m_ids;
    // Holds the table and, through it, the database for as long as the
    // selection lives.
    Ref<SqlTable> m_table;
    // Null, the extras, or (low bit set) a label on its own: the clusters of
    // a big tree are labelled and keep nothing else, so a label alone is a
    // string from a pool rather than a whole Extras.
    uintptr_t m_more = 0;
    Extras* extrasIfAny() const { return m_more & 1 ? nullptr : reinterpret_cast<Extras*>(m_more); }
    std::string* loneLabel() const {
        return m_more & 1 ? reinterpret_cast<std::string*>(m_more & ~uintptr_t{1}) : nullptr;
    }
    void setLoneLabel(std::string_view text);
    void dropLoneLabel();
};

/// Walks a selection in its tuple order. Does not hold the selection: the
/// caller keeps it alive (and unchanged) during the walk.
class SelectionCursor {
public:
    SelectionCursor() = default;
    explicit SelectionCursor(const CsmSelection* selection) { start(selection); }
    /// Positions on the first tuple; null or a selection without tuples gives
    /// a finished cursor.
    void start(const CsmSelection* selection);
    bool atEnd() const { return m_selection == nullptr; }
    /// Current rowid; -1 when finished.
    int rowid() const { return m_selection ? m_selection->tupleAt(m_index) : -1; }
    /// The selection's value(rowid(), column, status); status 1 when finished.
    /// On the first tuple of a large selection it first loads column for the
    /// whole table with one SELECT, so a walk costs about one table scan.
    AttrValue value(const std::string& column, int* status = nullptr) const;
    /// Advances; after the last tuple the cursor is finished.
    void next();

private:
    const CsmSelection* m_selection = nullptr;
    int m_index = 0;
};

/*
 * Implements the rowid set behind a selection, kept as ascending rowids without duplicates in
 * m_ids, with an optional explicit order, label and cached range reached through the tagged word
 * m_more. The table constructor fills m_ids with one rowid query. Every call that changes the
 * tuples clears the explicit order and the cached range. Reads go through the table's row cache.
 * Whole-selection reads first decide whether to load a column for the whole table. Sorting reads
 * each key column once, picks a comparison per column and stores the result as a permutation of
 * m_ids. Selections and lone labels are carved from pools that are never freed.
 */
#include "CsmSelection.h"

#include "LargeBlock.h"
#include "Progress.h"
#include "SlotPool.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "SqlText.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Shared empty string that label() and tableName() return by reference when there is nothing to
// show. It is static so the reference outlives every call.
const std::string kNoText;

// Whole-selection work on a selection at least this large (or covering an
// eighth of its table) loads the column for the whole table with one SELECT
// instead of one query per tuple.
constexpr int kBulkMinimum = 256;
// Example: 300 tuples of a 2000-row table load in bulk, because 300*8 = 2400 >= 2000. In a
// 10000-row table they are fetched row by row. At 65536 tuples or more the table size no longer
// matters.
constexpr int kBulkAlways = 65536;

// The keys of one sort column, read once before sorting.
struct SortColumn {
    // Numeric compares numbers, Text compares texts, and General compares the AttrValues through
    // orderCompare.
    enum Type { Numeric, Text, General };
    Type type = General;
    // Pointers into the row cache, one per tuple position in ascending rowid order.
    std::vector<const AttrValue*> values;
    // One flag per position; a position that is 0 is never compared by value.
    std::vector<uint8_t> valid;
    std::vector<double> numbers;
    std::vector<const char*> texts;
};

// Whether an integer converts to a double without rounding.
bool exactInDouble(int64_t v) {
    // 2^53 = 9007199254740992. Past it, neighbouring integers map to the same double, so comparing
    // as doubles could tie distinct values.
    return v >= -(int64_t{1} << 53) && v <= (int64_t{1} << 53);
}

// Decides how a key column is compared. Numbers of one column (integers,
// reals or both), dates and times sort as doubles when that is exact; texts
// by their characters; anything else (mixed kinds, empty values, integers
// beyond 2^53 beside reals, NaN) through orderCompare, whose kind order
// keeps the sort a strict weak order.
void classify(SortColumn& col) {
    // -1 means no readable value has been seen yet.
    int kind = -1;
    bool same = true;
    for (size_t i = 0; i < col.values.size(); ++i) {
        if (!col.valid[i]) continue;
        int k = col.values[i]->kind();
        // Folding Integer into Real lets a column holding both still take the numeric path.
        if (k == AttrValue::Integer) k = AttrValue::Real; // numbers compare by value
        if (kind == -1)
            kind = k;
        else if (k != kind)
            same = false;
    }
    size_t n = col.values.size();
    // A column with no readable value (kind -1) becomes General, but its positions are all
    // invalid, so orderCompare is never reached for it.
    if (!same || kind == -1 || kind == AttrValue::Empty || kind == AttrValue::Handle ||
        kind == AttrValue::Vector) {
        col.type = SortColumn::General;
        return;
    }
    if (kind == AttrValue::String) {
        col.type = SortColumn::Text;
        col.texts.resize(n);
        for (size_t i = 0; i < n; ++i)
            col.texts[i] = col.valid[i] ? col.values[i]->stringValue() : "";
        return;
    }
    col.numbers.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const AttrValue* v = col.values[i];
        double d = 0;
        if (col.valid[i]) {
            switch (v->kind()) {
            case AttrValue::Integer:
                // One integer that is too large sends the whole column to General. The partly
                // filled numbers are then unused.
                if (!exactInDouble(v->intValue())) {
                    col.type = SortColumn::General;
                    return;
                }
                d = static_cast<double>(v->intValue());
                break;
            case AttrValue::Real:
                d = v->realValue();
                if (std::isnan(d)) {
                    col.type = SortColumn::General;
                    return;
                }
                break;
            // Any kind left after the checks above is compared through its instant().
            default:
                d = static_cast<double>(v->instant());
                break;
            }
        }
        // Unreadable positions keep 0, which the comparator never looks at.
        col.numbers[i] = d;
    }
    col.type = SortColumn::Numeric;
}

// The same order as the general comparison for up to three numeric key
// columns, sorting the keys themselves (contiguous records) instead of
// positions that look their keys up: far fewer cache misses on big tables.
template <int N> std::vector<int> sortNumeric(const std::vector<SortColumn>& keys, bool ascending) {
    // Keys are stored inline, so the sort moves whole contiguous records and does not index back
    // into the key columns.
    struct Item {
        double key[N];
        uint8_t invalid[N];
        int pos;
    };
    const size_t n = keys[0].values.size();
    std::vector<Item> items(n);
    for (size_t i = 0; i < n; ++i) {
        Item& it = items[i];
        it.pos = static_cast<int>(i);
        for (int k = 0; k < N; ++k) {
            it.invalid[k] = keys[static_cast<size_t>(k)].valid[i] ? 0 : 1;
            it.key[k] = keys[static_cast<size_t>(k)].numbers[i];
        }
    }
    std::sort(items.begin(), items.end(), [ascending](const Item& a, const Item& b) {
        for (int k = 0; k < N; ++k) {
            // Follows the general comparator exactly. An unreadable key sorts first, and two
            // unreadable keys fall back to position without consulting later keys, so both paths
            // give the same order.
            if (a.invalid[k] || b.invalid[k]) {
                if (a.invalid[k] != b.invalid[k])
                    return a.invalid[k] > b.invalid[k]; // unreadable keys first
                return a.pos < b.pos;
            }
            // classify rejected NaN for numeric columns, so != and < form a strict weak order
            // here.
            if (a.key[k] != b.key[k]) return ascending ? a.key[k] < b.key[k] : a.key[k] > b.key[k];
        }
        // pos is the rowid rank, so ties are broken deterministically even though std::sort is not
        // stable.
        return a.pos < b.pos;
    });
    std::vector<int> pos(n);
    for (size_t i = 0; i < n; ++i)
        pos[i] = items[i].pos;
    return pos;
}

} // namespace

CsmSelection::CsmSelection(const std::string& table, SqlDatabase* db) {
    if (!db) db = findDatabase();
    if (!db) return;
    m_table = db->tableHandle(table);
    // The rowid column name comes from the row cache, and the table name is quoted as an
    // identifier.
    std::string sql = "SELECT " + m_table->cache().rowidName() + " FROM " + quoteIdentifier(table);
    sqlite3_stmt* stmt = nullptr;
    noteDataQuery();
    std::vector<int> ids;
    // A big table's rowids fill one buffer of huge pages, never regrown.
    const long long rows = m_table->rowCount();
    // The buffer is reserved only for a count that is positive and fits an int. Otherwise
    // push_back grows it.
    if (rows > 0 && rows < INT_MAX) {
        ids.reserve(static_cast<size_t>(rows));
        adviseHugePages(ids.data(), ids.capacity() * sizeof(int));
    }
    if (sqlite3_prepare_v2(db->connection(), sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        // The loop stops at the first result that is not a row, an error included, and keeps the
        // rowids read so far.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int(stmt, 0));
    }
    // sqlite3_finalize accepts a null statement, so a failed prepare needs no separate branch.
    sqlite3_finalize(stmt);
    // Establishes the m_ids invariant (ascending, unique). The check skips the sort when rows
    // already arrive ascending.
    if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Releases whatever the reserve left beyond the rows actually read.
    ids.shrink_to_fit();
    m_ids.assign(std::move(ids));
}

// Only the table reference is shared: m_ids starts empty, m_more is 0, and the reference count
// starts fresh.
CsmSelection::CsmSelection(const CsmSelection& sibling) : RefCount(), m_table(sibling.m_table) {}

CsmSelection::CsmSelection(SqlTable* table, int rowid) : m_table(table) {
    // A null table leaves the selection without tuples.
    if (table) m_ids.assign(&rowid, 1);
}

CsmSelection::~CsmSelection() {
    // m_more is either an Extras, deleted here, or a pooled lone label, destroyed and returned.
    // When it is 0, neither branch does anything.
    if (Extras* e = extrasIfAny())
        delete e;
    else
        dropLoneLabel();
}

const std::vector<int>& CsmSelection::order() const {
    // Static, so order() can return a reference when no Extras exists.
    static const std::vector<int> kNoOrder;
    const Extras* e = extrasIfAny();
    return e ? e->order : kNoOrder;
}

namespace {

SlotPool& labelPool() {
    // Never destroyed: selections may be released during exit.
    static SlotPool* pool = new SlotPool(sizeof(std::string), alignof(std::string));
    return *pool;
}

} // namespace

// On first use, any lone label is moved into a new Extras and its pool slot is released. Only then
// is m_more overwritten, since dropping the label after the overwrite would lose the slot.
CsmSelection::Extras& CsmSelection::extras() {
    if (Extras* e = extrasIfAny()) return *e;
    auto* e = new Extras;
    if (std::string* lone = loneLabel()) {
        e->label = std::move(*lone);
        dropLoneLabel();
    }
    m_more = reinterpret_cast<uintptr_t>(e);
    return *e;
}

void CsmSelection::setLoneLabel(std::string_view text) {
    if (std::string* lone = loneLabel()) {
        lone->assign(text.data(), text.size());
        return;
    }
    // The pooled string is aligned, so its low address bit is free to serve as the tag that tells
    // it apart from an Extras pointer.
    static_assert(alignof(std::string) > 1, "the low bit marks a lone label");
    auto* lone = new (labelPool().take()) std::string(text);
    m_more = reinterpret_cast<uintptr_t>(lone) | 1;
}

void CsmSelection::dropLoneLabel() {
    if (std::string* lone = loneLabel()) {
        lone->~basic_string();
        // The string was placement-constructed in a pool slot, so it is destroyed by hand before
        // the slot goes back.
        labelPool().give(lone);
        m_more = 0;
    }
}

namespace {

SlotPool& selectionPool() {
    // Never destroyed: selections may be released during exit.
    static SlotPool* pool = new SlotPool(sizeof(CsmSelection), alignof(CsmSelection));
    return *pool;
}

} // namespace

// Only objects of exactly this size use the pool. Any other size goes to the global allocator.
void* CsmSelection::operator new(size_t size) {
    if (size != sizeof(CsmSelection)) return ::operator new(size);
    return selectionPool().take();
}

size_t CsmSelection::pooledBytes() {
    return selectionPool().blockBytes() + labelPool().blockBytes();
}

// Uses the same size test as operator new, so each block returns to the allocator it came from.
void CsmSelection::operator delete(void* p, size_t size) {
    if (!p) return;
    if (size != sizeof(CsmSelection)) {
        ::operator delete(p);
        return;
    }
    selectionPool().give(p);
}

// Clearing hasRange makes the next range() call scan again. The strings and values are cleared to
// release their contents.
void CsmSelection::dropRange() {
    Extras* e = extrasIfAny();
    if (e && e->hasRange) {
        e->hasRange = false;
        e->rangeColumn.clear();
        e->rangeMin.clear();
        e->rangeMax.clear();
    }
}

// lower_bound keeps m_ids ascending. An existing rowid is not inserted again, but order and range
// are still dropped.
void CsmSelection::add(int rowid) {
    auto it = std::lower_bound(m_ids.begin(), m_ids.end(), rowid);
    if (it == m_ids.end() || *it != rowid)
        m_ids.insert(static_cast<size_t>(it - m_ids.begin()), rowid);
    clearOrder();
    dropRange();
}

void CsmSelection::clear() {
    m_ids.clear();
    clearOrder();
    dropRange();
}

// Example: {5, 3, 5} becomes {3, 5}.
void CsmSelection::setIds(std::vector<int> ids) {
    if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    m_ids.assign(std::move(ids));
    clearOrder();
    dropRange();
}

void CsmSelection::setIds(const int* ids, size_t n) {
    // Ascending without duplicates: taken as they are.
    bool ascending = true;
    // The strict < also rejects equal neighbours, so {2, 2} goes through the vector overload and
    // is deduplicated.
    for (size_t i = 1; i < n && ascending; ++i)
        ascending = ids[i - 1] < ids[i];
    if (!ascending) {
        setIds(std::vector<int>(ids, ids + n));
        return;
    }
    m_ids.assign(ids, n);
    clearOrder();
    dropRange();
}

void CsmSelection::copyTuples(const CsmSelection& other) {
    // Copying from itself would keep the ids but still drop the cached range, so the call returns
    // early.
    if (&other == this) return;
    m_ids = other.m_ids;
    // Extras is created only when there is an order to copy. Otherwise the existing order is
    // cleared.
    if (!other.order().empty())
        extras().order = other.order();
    else
        clearOrder();
    dropRange();
}

// An empty order removes any explicit order, and a non-empty one is accepted only as a permutation
// of m_ids. Because m_ids is ascending and unique, a sorted copy equal to it proves a permutation.
// Example: ids {1,4,7} accept {7,1,4} but reject {7,7,1}.
bool CsmSelection::setOrder(std::vector<int> order) {
    if (order.empty()) {
        clearOrder();
        return true;
    }
    // The size check rejects cheaply before the O(n log n) sort.
    if (order.size() != m_ids.size()) return false;
    std::vector<int> sorted(order);
    std::sort(sorted.begin(), sorted.end());
    if (sorted != m_ids) return false;
    extras().order = std::move(order);
    return true;
}

bool CsmSelection::contains(int rowid) const {
    return std::binary_search(m_ids.begin(), m_ids.end(), rowid);
}

// A lone label is checked first, then the Extras label, then the shared empty string.
const std::string& CsmSelection::label() const {
    if (const std::string* lone = loneLabel()) return *lone;
    const Extras* e = extrasIfAny();
    return e ? e->label : kNoText;
}

// With an Extras present, even empty text is stored there. Without one, empty text releases the
// lone label's pool slot instead of keeping an empty string.
void CsmSelection::setLabel(std::string_view text) {
    if (Extras* e = extrasIfAny()) {
        e->label.assign(text.data(), text.size());
    } else if (text.empty()) {
        dropLoneLabel();
    } else {
        setLoneLabel(text);
    }
}

const std::string& CsmSelection::tableName() const {
    return m_table ? m_table->name() : kNoText;
}

SqlDatabase* CsmSelection::database() const {
    return m_table ? m_table->database() : nullptr;
}

// ---- table access ------------------------------------------------------------

std::vector<std::string> CsmSelection::columnNames(int* status) const {
    if (!m_table) {
        if (status) *status = ReadNoRow;
        return {};
    }
    return m_table->cache().columnNames(status);
}

ColumnType CsmSelection::columnType(const std::string& column, int* status) const {
    if (!m_table) {
        if (status) *status = ReadNoRow;
        return ColumnUnknown;
    }
    return m_table->cache().columnType(column, status);
}

int CsmSelection::columnIndex(const std::string& column, int* status) const {
    if (!m_table) {
        if (status) *status = ReadNoRow;
        return -1;
    }
    int st = ReadOk;
    int idx = m_table->cache().columnIndex(column, &st);
    // A failed column listing leaves no column names: the name is unknown.
    if (st == ReadColumnsFailed) st = ReadNoColumn;
    if (status) *status = st;
    return idx;
}

// Fallback for value(). When columnIndex returns an index of 0 or more, m_table is set, so the
// cache lookup is reached only with a table.
AttrValue CsmSelection::readValue(int rowid, const std::string& column, int* status) const {
    int st = ReadOk;
    int idx = columnIndex(column, &st);
    if (idx < 0) {
        if (status) *status = st;
        return AttrValue();
    }
    const AttrValue* v = m_table->cache().value(rowid, idx, &st);
    if (status) *status = st;
    return st == ReadOk ? *v : AttrValue();
}

// Unknown columns and failed reads leave their entry empty and false. The status of each read is
// used only to set its flag.
void CsmSelection::tupleValues(int rowid, const std::vector<std::string>& columns,
                               std::vector<AttrValue>& values, std::vector<bool>& valid) const {
    values.assign(columns.size(), AttrValue());
    valid.assign(columns.size(), false);
    if (!m_table) return;
    RowCache& cache = m_table->cache();
    for (size_t i = 0; i < columns.size(); ++i) {
        int st = ReadOk;
        int idx = cache.columnIndex(columns[i], &st);
        if (idx < 0) continue;
        const AttrValue* v = cache.value(rowid, idx, &st);
        if (st == ReadOk) {
            values[i] = *v;
            valid[i] = true;
        }
    }
}

// A static value, so the returned pointer stays valid for every caller.
const AttrValue* CsmSelection::noValue(int* status) {
    static const AttrValue empty;
    if (status) *status = ReadNoRow;
    return &empty;
}

const AttrValue* CsmSelection::cachedRow(int rowid) const {
    return m_table ? m_table->cache().row(rowid) : nullptr;
}

bool CsmSelection::columnValues(const std::string& column, std::vector<const AttrValue*>& out,
                                int* status) const {
    std::vector<uint8_t> valid;
    return readColumn(column, out, valid, status);
}

// Fills out and valid in tuple order through tupleAt, so an explicit order is respected.
bool CsmSelection::readColumn(const std::string& column, std::vector<const AttrValue*>& out,
                              std::vector<uint8_t>& valid, int* status) const {
    out.clear();
    valid.clear();
    int st = ReadOk;
    int idx = columnIndex(column, &st);
    if (idx < 0) {
        if (status) *status = st;
        return false;
    }
    RowCache& cache = m_table->cache();
    int n = size();
    // The bulk rule behind kBulkMinimum and kBulkAlways. A column already loaded is not loaded
    // again.
    if (n >= kBulkMinimum && !cache.columnLoaded(idx) &&
        (n >= kBulkAlways || static_cast<long long>(n) * 8 >= m_table->rowCount()))
        cache.loadColumn(idx);
    out.reserve(static_cast<size_t>(n));
    valid.reserve(static_cast<size_t>(n));
    // The advice covers the reserved buffers. resize then fills them in place because the capacity
    // already matches n.
    adviseHugePages(out.data(), out.capacity() * sizeof(out[0]));
    adviseHugePages(valid.data(), valid.capacity());
    out.resize(static_cast<size_t>(n));
    valid.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A load stopped by the work leaves row-by-row reads: stop too.
        if ((i & 4095) == 4095 && stopRequested()) {
            out.clear();
            valid.clear();
            if (status) *status = ReadNoRow;
            return false;
        }
        out[static_cast<size_t>(i)] = cache.value(tupleAt(i), idx, &st);
        // The cache returns a value pointer even for a failed read; the status alone decides
        // validity.
        valid[static_cast<size_t>(i)] = st == ReadOk;
    }
    if (status) *status = ReadOk;
    return true;
}

// Applies the same bulk rule as readColumn without reading any values.
void CsmSelection::prepareColumn(const std::string& column) const {
    int idx = columnIndex(column);
    if (idx < 0) return;
    int n = size();
    RowCache& cache = m_table->cache();
    if (n >= kBulkMinimum && !cache.columnLoaded(idx) &&
        (n >= kBulkAlways || static_cast<long long>(n) * 8 >= m_table->rowCount()))
        cache.loadColumn(idx);
}

// The size rule is tested first, so small selections skip the column-index lookups altogether.
void CsmSelection::prepareColumns(const std::vector<std::string>& columns) const {
    const int n = size();
    if (!m_table || n < kBulkMinimum ||
        (n < kBulkAlways && static_cast<long long>(n) * 8 < m_table->rowCount()))
        return;
    std::vector<int> wanted;
    for (const std::string& column : columns) {
        const int idx = columnIndex(column);
        if (idx >= 0) wanted.push_back(idx);
    }
    if (!wanted.empty()) m_table->cache().loadColumns(wanted);
}

// ---- ordering ------------------------------------------------------------------

void CsmSelection::sortBy(const std::string& column, int direction) {
    // As sortByKeys for up to one tuple, without making a list of one key for
    // each of the many one-tuple selections of a big tree.
    if (m_ids.size() <= 1) {
        clearOrder();
        return;
    }
    sortByKeys(std::vector<std::string>{column}, direction);
}

void CsmSelection::sortByKeys(const std::vector<std::string>& columns, int direction) {
    const size_t n = m_ids.size();
    if (n == 0) return;
    // Clearing the order first makes readColumn return keys in ascending rowid order, so a
    // position equals a rowid rank.
    clearOrder();
    // One tuple is in order whatever the keys (a big tree sorts a one-tuple
    // selection per tuple).
    if (direction == 0 || columns.empty() || n == 1) return;

    // Read every key once, in ascending rowid order (the order was just dropped).
    std::vector<SortColumn> keys(columns.size());
    for (size_t k = 0; k < columns.size(); ++k) {
        SortColumn& col = keys[k];
        // An unreadable column gets all-invalid keys. As the first key, it leaves the tuples in
        // ascending rowid order, because later keys are never consulted.
        if (!readColumn(columns[k], col.values, col.valid)) {
            col.values.assign(n, nullptr);
            col.valid.assign(n, 0);
        }
        classify(col);
    }
    // Any direction other than 0 or 1 sorts descending.
    const bool ascending = direction == 1;

    // Positions are rowid ranks, so breaking ties by position keeps equal keys
    // in ascending rowid order: the same data always gives the same order.
    auto before = [&](int a, int b) {
        for (const SortColumn& col : keys) {
            bool va = col.valid[static_cast<size_t>(a)], vb = col.valid[static_cast<size_t>(b)];
            if (!va || !vb) {
                if (va != vb) return !va; // unreadable keys first, in either direction
                return a < b;             // both unreadable: later columns are not consulted
            }
            int c;
            switch (col.type) {
            case SortColumn::Numeric: {
                double x = col.numbers[static_cast<size_t>(a)];
                double y = col.numbers[static_cast<size_t>(b)];
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case SortColumn::Text:
                c = std::strcmp(col.texts[static_cast<size_t>(a)],
                                col.texts[static_cast<size_t>(b)]);
                break;
            default:
                c = orderCompare(*col.values[static_cast<size_t>(a)],
                                 *col.values[static_cast<size_t>(b)]);
                break;
            }
            if (c != 0) return ascending ? c < 0 : c > 0;
        }
        return a < b;
    };
    std::vector<int> pos;
    // The record sort is used only for one to three keys that are all Numeric. A Text or General
    // key, or a fourth key, sends the sort to the position comparator.
    bool numeric = keys.size() <= 3;
    for (const SortColumn& col : keys)
        numeric = numeric && col.type == SortColumn::Numeric;
    if (numeric && keys.size() == 1)
        pos = sortNumeric<1>(keys, ascending);
    else if (numeric && keys.size() == 2)
        pos = sortNumeric<2>(keys, ascending);
    else if (numeric && keys.size() == 3)
        pos = sortNumeric<3>(keys, ascending);
    else {
        pos.resize(n);
        for (size_t i = 0; i < n; ++i)
            pos[i] = static_cast<int>(i);
        std::sort(pos.begin(), pos.end(), before);
    }
    // Maps rank to rowid. Example: ids {10,20,30} with keys {5,1,3} ascending give pos {1,2,0},
    // hence order {20,30,10}.
    std::vector<int>& order = extras().order;
    order.resize(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = m_ids[static_cast<size_t>(pos[i])];
}

// ---- scanning ------------------------------------------------------------------

bool CsmSelection::range(const std::string& column, AttrValue& minimum, AttrValue& maximum) {
    // Only the last column asked for is cached. Its found flag is returned together with the
    // cached ends.
    const Extras* cached = extrasIfAny();
    if (cached && cached->hasRange && cached->rangeColumn == column) {
        minimum = cached->rangeMin;
        maximum = cached->rangeMax;
        return cached->rangeFound;
    }
    int st = ReadOk;
    ColumnType t = columnType(column, &st);
    // Without a readable column type, the call returns before the outputs are reset or anything is
    // cached.
    if (st != ReadOk) return false;
    int kind = attrKindForColumnType(t);
    minimum.resetToDefault(kind);
    maximum.resetToDefault(kind);
    // The extremes by the order of sorts: numbers of a mixed column by value.
    const AttrValue* lo = nullptr;
    const AttrValue* hi = nullptr;
    std::vector<const AttrValue*> values;
    std::vector<uint8_t> valid;
    // If the column cannot be read, lo stays null. The result is then "not found" with the kind
    // defaults, and that result is cached as well.
    if (readColumn(column, values, valid)) {
        for (size_t i = 0; i < values.size(); ++i) {
            const AttrValue* v = values[i];
            if (!valid[i] || v->isEmpty()) continue;
            if (!lo) {
                lo = hi = v;
                continue;
            }
            // orderCompare ranks all kinds, so a mixed column still yields one minimum and one
            // maximum.
            if (orderCompare(*hi, *v) < 0) hi = v;
            if (orderCompare(*v, *lo) < 0) lo = v;
        }
    }
    const bool found = lo != nullptr;
    if (found) {
        // Converted to the column's kind, numbers kept exactly.
        minimum.assignRangeEnd(*lo);
        maximum.assignRangeEnd(*hi);
    }
    // Written even when nothing was found, so repeated calls skip the scan until add, clear,
    // setIds or copyTuples drops the cache.
    Extras& e = extras();
    e.hasRange = true;
    e.rangeFound = found;
    e.rangeColumn = column;
    e.rangeMin = minimum;
    e.rangeMax = maximum;
    return found;
}

// Each attribute reads its whole column, so the bulk-load rule applies. The two buffers are reused
// across attributes.
bool CsmSelection::matchesAll(const AttrSet& set) const {
    std::vector<const AttrValue*> values;
    std::vector<uint8_t> valid;
    for (const AttrSet::Entry& e : set.attrs()) {
        // Checked inside the loop, so an empty set returns true without this test and an empty
        // selection returns true at the first attribute.
        if (m_ids.empty()) return true;
        if (!readColumn(e.first, values, valid)) return false;
        for (size_t i = 0; i < values.size(); ++i) {
            if (!valid[i] || !values[i]->equals(e.second)) return false;
        }
    }
    return true;
}

// Counts the id storage, plus either the Extras with its order, label and range-column capacities,
// or the lone label.
size_t CsmSelection::memoryBytes() const {
    size_t bytes = m_ids.heapBytes();
    if (const Extras* e = extrasIfAny())
        bytes += sizeof(Extras) + e->order.capacity() * sizeof(int) + e->label.capacity() +
                 e->rangeColumn.capacity();
    else if (const std::string* lone = loneLabel())
        bytes += sizeof(std::string) + (lone->capacity() > 15 ? lone->capacity() + 1 : 0);
    return bytes;
}

// ---- cursor ----------------------------------------------------------------------

void SelectionCursor::start(const CsmSelection* selection) {
    // Null or a selection without tuples leaves the cursor finished at once.
    m_selection = selection && selection->size() > 0 ? selection : nullptr;
    m_index = 0;
}

AttrValue SelectionCursor::value(const std::string& column, int* status) const {
    if (!m_selection) {
        if (status) *status = ReadNoRow;
        return AttrValue();
    }
    // A walk over a large selection reads its columns with one query each.
    if (m_index == 0) m_selection->prepareColumn(column);
    return m_selection->value(m_selection->tupleAt(m_index), column, status);
}

void SelectionCursor::next() {
    if (!m_selection) return;
    // Moving past the last tuple finishes the cursor and resets the index, so rowid() then returns
    // -1.
    if (++m_index >= m_selection->size()) {
        m_selection = nullptr;
        m_index = 0;
    }
}

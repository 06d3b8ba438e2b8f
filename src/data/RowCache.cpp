#include "RowCache.h"

#include "LargeBlock.h"
#include "Progress.h"
#include "SqlText.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

namespace {
const AttrValue kEmptyValue;
// Rows between two questions whether the work loading a column should stop
// (see stopRequested in Progress.h); a power of two.
constexpr size_t kStopRows = 4096;
} // namespace

RowCache::RowCache(sqlite3* db, const std::string& table)
    : m_db(db), m_table(table), m_quoted(quoteIdentifier(table)) {}

RowCache::~RowCache() {
    sqlite3_finalize(m_rowStmt);
}

void RowCache::ensureColumns() {
    if (m_columnsRead) return;
    m_columnsRead = true;
    if (!m_db) {
        m_columnsStatus = ReadNoRow;
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "SELECT * FROM " + m_quoted + " LIMIT 1";
    noteDataQuery();
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        m_columnsStatus = ReadColumnsFailed;
        return;
    }
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        int n = sqlite3_column_count(stmt);
        // The loader's key column (always the last) is no column of the table.
        if (!m_hiddenKey.empty() && n > 0) --n;
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(stmt, i);
            m_names.push_back(name ? name : "");
            m_index.emplace(m_names.back(), i); // a repeated name keeps its first position
        }
    } else if (rc != SQLITE_DONE) {
        m_columnsStatus = ReadColumnsFailed;
    }
    sqlite3_finalize(stmt);
    m_cols = static_cast<int>(m_names.size());
    m_loadedColumns.assign(static_cast<size_t>(m_cols), 0);
    m_columnSlots.assign(static_cast<size_t>(m_cols), 0);
    m_columnValues.resize(static_cast<size_t>(m_cols));
    m_flatValues.assign(static_cast<size_t>(m_cols), nullptr);
    m_flatSlots.assign(static_cast<size_t>(m_cols), 0);
    m_codeStore.resize(static_cast<size_t>(m_cols));
    m_codeValueStore.resize(static_cast<size_t>(m_cols));
    m_codes.assign(static_cast<size_t>(m_cols), nullptr);
    m_codeValues.assign(static_cast<size_t>(m_cols), nullptr);
    m_codedSlots.assign(static_cast<size_t>(m_cols), 0);
    m_codeCounts.assign(static_cast<size_t>(m_cols), 0);
    if (m_cols > 0) m_rows.reset(new ValueChunks(m_cols));

    // The rowid under a name that no real column hides (names are compared
    // as SQL compares them, without case).
    if (!m_hiddenKey.empty()) {
        m_rowidName = m_hiddenKey;
        return;
    }
    for (const char* alias : {"rowid", "_rowid_", "oid"}) {
        bool hidden = false;
        for (const std::string& n : m_names)
            hidden = hidden || sqlite3_stricmp(n.c_str(), alias) == 0;
        if (!hidden) {
            m_rowidName = alias;
            break;
        }
    }
}

void RowCache::setHiddenKey(const std::string& key) {
    m_hiddenKey = key;
}

const std::vector<std::string>& RowCache::columnNames(int* status) {
    ensureColumns();
    if (status) *status = m_columnsStatus;
    return m_names;
}

int RowCache::lookUpColumn(const std::string& name, int* status) {
    ensureColumns();
    if (m_columnsStatus != ReadOk) {
        if (status) *status = m_columnsStatus;
        return -1;
    }
    auto it = m_index.find(name);
    if (it == m_index.end()) {
        if (status) *status = ReadNoColumn;
        return -1;
    }
    m_lastName = name;
    m_lastIndex = it->second;
    if (status) *status = ReadOk;
    return it->second;
}

int RowCache::columnCount() {
    ensureColumns();
    return m_cols;
}

ColumnType RowCache::columnType(const std::string& name, int* status) {
    if (!m_db) {
        if (status) *status = ReadNoRow;
        return ColumnUnknown;
    }
    if (status) *status = ReadOk;
    auto it = m_types.find(name);
    if (it != m_types.end()) return it->second;
    ColumnType type = ColumnUnknown;
    // Only a real column has a kind: an unknown name in double quotes would
    // otherwise be read as a text literal.
    ensureColumns();
    if (!m_index.count(name)) return type;
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "SELECT " + quoteIdentifier(name) + " FROM " + m_quoted + " LIMIT 1";
    noteDataQuery();
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER:
            type = ColumnInteger;
            break;
        case SQLITE_FLOAT:
            type = ColumnReal;
            break;
        case SQLITE_BLOB:
            type = ColumnBlob;
            break;
        case SQLITE_TEXT:
            type = columnTypeOfText(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            break;
        default:
            type = ColumnUnknown;
            break;
        }
    }
    sqlite3_finalize(stmt);
    m_types.emplace(name, type);
    return type;
}

int RowCache::findSlot(int rowid) const {
    if (m_identity) return rowid >= 1 && rowid <= m_slotCount ? rowid - 1 : -1;
    if (rowid >= 0 && static_cast<size_t>(rowid) < m_dense.size())
        return m_dense[static_cast<size_t>(rowid)];
    auto it = m_sparse.find(rowid);
    return it == m_sparse.end() ? -1 : it->second;
}

int RowCache::makeSlot(int rowid) {
    if (m_identity) {
        if (static_cast<int64_t>(rowid) == static_cast<int64_t>(m_slotCount) + 1)
            return m_slotCount++;
        leaveIdentity();
    }
    int slot = m_slotCount++;
    // Rowids are usually compact (1..n): index them directly while the array
    // stays within a small multiple of the rows held.
    size_t limit = 65536 + 4 * static_cast<size_t>(m_slotCount);
    if (rowid >= 0 && static_cast<size_t>(rowid) < limit) {
        if (static_cast<size_t>(rowid) >= m_dense.size())
            m_dense.resize(static_cast<size_t>(rowid) + 1, -1);
        m_dense[static_cast<size_t>(rowid)] = slot;
    } else {
        m_sparse.emplace(rowid, slot);
    }
    return slot;
}

void RowCache::leaveIdentity() {
    m_identity = false;
    // Rowids 1..m_slotCount are within the dense limit of makeSlot.
    size_t size = static_cast<size_t>(m_slotCount) + 1;
    if (m_denseWanted > size) size = m_denseWanted;
    m_dense.assign(size, -1);
    for (int s = 0; s < m_slotCount; ++s)
        m_dense[static_cast<size_t>(s) + 1] = s;
}

bool RowCache::identityRestorable() const {
    // Rows read on their own out of order (a view scrolled to the middle of a
    // table) built an index; before the first column load of a table of
    // rowids 1..max it can still be given up for slot = rowid - 1.
    for (uint8_t loaded : m_loadedColumns)
        if (loaded) return false;
    if (!m_dense.empty() && m_dense[0] >= 0) return false;
    for (const auto& entry : m_sparse)
        if (entry.first < 1) return false;
    return true;
}

void RowCache::restoreIdentity(int rows) {
    // Every rowid 1..rows exists: each row read on its own moves to slot
    // rowid - 1, and the other slots get their first value from the load.
    std::vector<int32_t> rowOf;
    auto move = [&](int id, int slot) {
        const int r = this->rowOf(slot);
        if (slot < 0 || r < 0 || id < 1 || id > rows) return;
        if (rowOf.size() < static_cast<size_t>(id)) rowOf.resize(static_cast<size_t>(id), -1);
        rowOf[static_cast<size_t>(id) - 1] = r;
    };
    for (size_t id = 1; id < m_dense.size(); ++id)
        move(static_cast<int>(id), m_dense[id]);
    for (const auto& entry : m_sparse)
        move(entry.first, entry.second);
    m_rowOf.swap(rowOf);
    std::vector<int32_t>().swap(m_dense);
    m_sparse.clear();
    m_slotCount = rows;
    m_identity = true;
}

size_t RowCache::slotEstimate() const {
    // With compact rowids every row gets a slot below the index size.
    size_t n = static_cast<size_t>(m_slotCount);
    if (m_dense.size() > n) n = m_dense.size();
    if (m_denseWanted > n) n = m_denseWanted;
    return n + m_sparse.size();
}

void RowCache::reserveSlots() {
    if (m_slotsReserved) return;
    m_slotsReserved = true;
    // Size the rowid index once for the whole table instead of growing it
    // row by row during the first full scan. Each statement alone is cheap
    // (a lone max() reads one page, count(*) counts pages).
    auto single = [this](const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        long long v = -1;
        noteDataQuery();
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            v = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return v;
    };
    long long maxId = single("SELECT max(" + m_rowidName + ") FROM " + m_quoted);
    if (maxId < 0 || static_cast<size_t>(maxId) < m_dense.size()) return;
    long long count = maxId < 65536 ? maxId : single("SELECT count(*) FROM " + m_quoted);
    if (count > 0 && static_cast<unsigned long long>(maxId) < 65536 + 4ULL * count) {
        // Without an index yet the size is only remembered: rowids 1..n in
        // order never need one.
        m_denseWanted = static_cast<size_t>(maxId) + 1;
        // Only a table of rowids 1..max can be read without rowids: it starts
        // at 1 and has max rows. A small one is counted by its scan, which
        // also reads its first rowid (no extra statement for it).
        m_firstRowidKnown = maxId >= 65536;
        m_inOrder =
            maxId >= 1 && maxId < INT_MAX &&
            (maxId < 65536 ||
             (count == maxId && single("SELECT min(" + m_rowidName + ") FROM " + m_quoted) == 1));
        // A load in rowid order gives up the index (see restoreIdentity).
        if (!m_identity && !m_inOrder) m_dense.resize(m_denseWanted, -1);
    }
}

bool RowCache::fetchRow(int rowid, int slot) {
    if (!m_db || m_cols == 0) return false;
    if (!m_rowStmt) {
        std::string sql = "SELECT * FROM " + m_quoted + " WHERE " + m_rowidName + "=?";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_rowStmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_rowStmt);
            m_rowStmt = nullptr;
            return false;
        }
    }
    noteDataQuery();
    ++m_rowFetches;
    sqlite3_reset(m_rowStmt);
    sqlite3_bind_int(m_rowStmt, 1, rowid);
    bool ok = sqlite3_step(m_rowStmt) == SQLITE_ROW;
    if (ok) {
        if (slot < 0) slot = makeSlot(rowid);
        int r = m_rowCount;
        m_rows->ensure(static_cast<size_t>(r));
        AttrValue* row = m_rows->at(static_cast<size_t>(r));
        int n = sqlite3_column_count(m_rowStmt);
        for (int p = 0; p < m_cols && p < n; ++p)
            storeColumn(m_rowStmt, p, row[p]);
        if (static_cast<size_t>(slot) >= m_rowOf.size())
            m_rowOf.resize(static_cast<size_t>(slot) + 1, -1);
        m_rowOf[static_cast<size_t>(slot)] = r;
        ++m_rowCount;
    }
    sqlite3_reset(m_rowStmt);
    return ok;
}

const AttrValue* RowCache::row(int rowid) {
    ensureColumns();
    if (m_cols == 0) return nullptr;
    int slot = findSlot(rowid);
    if (slot < 0 || rowOf(slot) < 0) {
        if (!fetchRow(rowid, slot)) return nullptr;
        slot = findSlot(rowid);
    }
    return m_rows->at(static_cast<size_t>(rowOf(slot)));
}

const AttrValue* RowCache::readValue(int rowid, int column, int* status) {
    ensureColumns();
    int st = m_columnsStatus;
    const AttrValue* v = &kEmptyValue;
    if (st == ReadOk) {
        if (column < 0 || column >= m_cols) {
            st = ReadNoColumn;
        } else {
            const size_t c = static_cast<size_t>(column);
            int slot = findSlot(rowid);
            const bool stopping = !m_loadedColumns[c] && stopRequested();
            if (!m_loadedColumns[c] && m_rowFetches >= kScanFetches &&
                (slot < 0 || rowOf(slot) < 0) && !stopping) {
                // Many single-row reads: this is a scan. Read the column for
                // every row at once instead of going on one query per row.
                loadColumn(column);
                slot = findSlot(rowid);
            }
            if (slot >= 0 && slot < m_columnSlots[c]) {
                v = loadedValue(c, static_cast<size_t>(slot));
            } else if (slot >= 0 && rowOf(slot) >= 0) {
                v = m_rows->at(static_cast<size_t>(rowOf(slot))) + column;
            } else if (!(m_loadedColumns[c] && slot < 0) && !stopping && fetchRow(rowid, slot)) {
                slot = findSlot(rowid);
                v = m_rows->at(static_cast<size_t>(rowOf(slot))) + column;
            } else {
                // A loaded column has a slot for every row: no slot, no row.
                st = ReadNoRow;
            }
        }
    }
    if (status) *status = st;
    return v;
}

bool RowCache::columnLoaded(int column) const {
    return column >= 0 && column < m_cols && m_loadedColumns[static_cast<size_t>(column)];
}

bool RowCache::loadColumn(int column) {
    ensureColumns();
    if (!m_db || column < 0 || column >= m_cols) return false;
    const size_t c = static_cast<size_t>(column);
    if (m_loadedColumns[c]) return true;
    if (stopRequested()) return false;
    reserveSlots();
    if (m_inOrder && (m_identity || identityRestorable())) {
        int done = loadInOrder(std::vector<size_t>{c});
        if (done >= 0) return done == 1;
    }
    std::string sql =
        "SELECT " + m_rowidName + ", " + quoteIdentifier(m_names[c]) + " FROM " + m_quoted;
    sqlite3_stmt* stmt = nullptr;
    noteDataQuery();
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    std::unique_ptr<ValueChunks> values(new ValueChunks(1));
    values->reserve(slotEstimate());
    int rc;
    size_t rows = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if ((++rows & (kStopRows - 1)) == 0 && stopRequested()) break;
        int rowid = sqlite3_column_int(stmt, 0);
        int slot = findSlot(rowid);
        if (slot < 0) slot = makeSlot(rowid);
        values->ensure(static_cast<size_t>(slot));
        storeColumn(stmt, 1, *values->at(static_cast<size_t>(slot)));
    }
    // Slots made for rows met here stay (a slot without a loaded value reads
    // its row on its own).
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return false;
    installColumn(c, std::move(values));
    return true;
}

bool RowCache::loadColumns(const std::vector<int>& columns) {
    ensureColumns();
    if (!m_db) return false;
    std::vector<size_t> wanted;
    bool ok = true;
    for (int column : columns) {
        if (column < 0 || column >= m_cols) {
            ok = false;
            continue;
        }
        const size_t c = static_cast<size_t>(column);
        if (m_loadedColumns[c]) continue;
        bool repeated = false;
        for (size_t w : wanted)
            repeated = repeated || w == c;
        if (!repeated) wanted.push_back(c);
    }
    if (wanted.size() > 1) {
        reserveSlots();
        if (m_inOrder && (m_identity || identityRestorable())) {
            int done = loadInOrder(wanted);
            if (done >= 0) return done == 1 && ok;
        }
    }
    // One at a time: a single column, or a table whose rows are not read in
    // rowid order.
    for (size_t c : wanted)
        ok = loadColumn(static_cast<int>(c)) && ok;
    return ok;
}

namespace {

// Distinct values of one column while it is coded: an open-addressing table
// keyed by a value's bits (payload and kind). Pooled strings have one
// address per text and dates one value per text, so equal bits are equal
// values; values that are equal by other rules (0.0 and -0.0) merely get two
// codes. Each slot holds its key and its code together (one cache line per
// probe), and the table starts small and doubles as values arrive, so a
// column of a few hundred labels probes a table that stays in the nearest
// cache. Values are coded a batch at a time: the slots of a whole batch are
// computed and fetched before any of them is probed, so the misses of a
// column of many values overlap instead of following one another.
class DistinctValues {
public:
    static constexpr size_t kMost = 65536;
    // Values coded per call of codeBatch.
    static constexpr size_t kBatch = 256;
    struct Key {
        uint64_t payload;
        int32_t kind;
    };
    // For a column of n values. Coding pays while the table of distinct
    // values stays well below the values themselves: at most three distinct
    // values in four.
    explicit DistinctValues(size_t n) : m_most(std::min(n - n / 4, kMost)) { resize(10); }
    // Codes keys[0..count) into codes; returns how many were coded (count,
    // or fewer when the next value would be one distinct value too many).
    size_t codeBatch(const Key* keys, size_t count, uint16_t* codes) {
        size_t at[kBatch];
        size_t done = 0;
        while (done < count) {
            const size_t n = std::min(count - done, kBatch);
            // Room for every value of the batch being new: no growth inside it.
            while (2 * (m_firsts.size() + n) > m_slots.size() && m_bits < kMostBits)
                resize(m_bits + 1);
            for (size_t i = 0; i < n; ++i) {
                at[i] = home(keys[done + i]);
                __builtin_prefetch(&m_slots[at[i]]);
            }
            for (size_t i = 0; i < n; ++i) {
                const int c = code(keys[done + i], at[i]);
                if (c < 0) return done + i;
                codes[done + i] = static_cast<uint16_t>(c);
            }
            done += n;
        }
        return done;
    }
    size_t count() const { return m_firsts.size(); }
    // The value of each code, in code order.
    const std::vector<Key>& firsts() const { return m_firsts; }

private:
    static constexpr int kMostBits = 17; // 2 * kMost slots
    struct Slot {
        uint64_t payload;
        int32_t kind;
        int32_t code; // -1: free
    };
    size_t home(const Key& k) const {
        const uint64_t h =
            (k.payload ^ (static_cast<uint64_t>(static_cast<uint32_t>(k.kind)) << 56)) *
            0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> (64 - m_bits));
    }
    int code(const Key& k, size_t i) {
        const size_t mask = m_slots.size() - 1;
        for (;;) {
            Slot& s = m_slots[i];
            if (s.code < 0) break;
            if (s.payload == k.payload && s.kind == k.kind) return s.code;
            i = (i + 1) & mask;
        }
        if (m_firsts.size() == m_most) return -1;
        const int32_t c = static_cast<int32_t>(m_firsts.size());
        m_slots[i] = Slot{k.payload, k.kind, c};
        m_firsts.push_back(k);
        return c;
    }
    void resize(int bits) {
        m_bits = bits;
        m_slots.assign(size_t{1} << bits, Slot{0, 0, -1});
        const size_t mask = m_slots.size() - 1;
        for (size_t c = 0; c < m_firsts.size(); ++c) {
            size_t i = home(m_firsts[c]);
            while (m_slots[i].code >= 0)
                i = (i + 1) & mask;
            m_slots[i] = Slot{m_firsts[c].payload, m_firsts[c].kind, static_cast<int32_t>(c)};
        }
    }
    int m_bits = 0;
    std::vector<Slot> m_slots;
    std::vector<Key> m_firsts;
    size_t m_most;
};

} // namespace

void RowCache::FreeCodes::operator()(uint16_t* codes) const {
    if (mapped)
        unmapLargeBlock(codes, mapped);
    else
        delete[] codes;
}

RowCache::Codes RowCache::newCodes(size_t count) {
    const size_t bytes = count * sizeof(uint16_t);
    if (bytes >= (size_t{1} << 20)) {
        size_t mapped = 0;
        if (void* block = mapLargeBlock(bytes, &mapped))
            return Codes(static_cast<uint16_t*>(block), FreeCodes{mapped});
    }
    return Codes(new uint16_t[count], FreeCodes{0});
}

namespace {

// A second read-only connection on the same in-memory image as db (a database
// loaded from a file is one image SQLite reads in place), for a second thread
// reading the table while db's own thread reads it too; null when db is not
// such an image (a script's or a delimited file's database) or the
// connection cannot be made. Nothing writes the image once it is loaded, so
// both connections read the same bytes without copying them.
sqlite3* openSecondReader(sqlite3* db) {
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(db, "main", &size, SQLITE_SERIALIZE_NOCOPY);
    if (!image || size <= 0) return nullptr;
    sqlite3* reader = nullptr;
    if (sqlite3_open_v2(":memory:", &reader, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(reader);
        return nullptr;
    }
    if (sqlite3_deserialize(reader, "main", image, size, size, SQLITE_DESERIALIZE_READONLY) !=
        SQLITE_OK) {
        sqlite3_close(reader);
        return nullptr;
    }
    const std::string mapped = "PRAGMA main.mmap_size=" + std::to_string(size);
    sqlite3_exec(reader, mapped.c_str(), nullptr, nullptr, nullptr);
    return reader;
}

} // namespace

// One column of one part of a load in rowid order (see loadInOrder). Each
// column is coded as it is read (see m_codes), never held as values of 16
// bytes, until it turns out to hold too many distinct values; from then on
// the part keeps it as values. Values wait in a short list and are coded a
// list at a time (see DistinctValues).
struct RowCache::PartColumn {
    using Key = DistinctValues::Key;
    static constexpr size_t kWaiting = 1024;
    // tableRows: rows of the whole table (the limit of distinct values is
    // the whole column's); rows: this part's; codes: the part's first code
    // (the part writes rows codes[0..rows)), null for a table without rows;
    // room: rows a values array made here reserves.
    PartColumn(size_t tableRows, uint16_t* partCodes, size_t partRoom)
        : codes(partCodes), room(partRoom) {
        if (codes) {
            distinct.reset(new DistinctValues(tableRows));
            waiting.reset(new Key[kWaiting]);
        } else {
            values.reset(new ValueChunks(1));
        }
    }
    // The part read so far becomes values: rows below from + coded from
    // their codes, the rest of the waiting ones from their bits.
    void toValues(size_t coded) {
        const std::vector<Key>& firsts = distinct->firsts();
        values.reset(new ValueChunks(1));
        values->reserve(room);
        const size_t end = from + count;
        for (size_t j = 0; j < end; ++j) {
            values->ensure(j);
            const Key& key = j < from + coded ? firsts[codes[j]] : waiting[j - from];
            setBits(*values->at(j), key.payload, key.kind);
        }
        distinct.reset();
        waiting.reset();
        count = 0;
    }
    // Codes the waiting values; a column with one distinct value too many
    // becomes values.
    void codeWaiting() {
        const size_t coded = distinct->codeBatch(waiting.get(), count, codes + from);
        if (coded < count) {
            toValues(coded);
            return;
        }
        from += coded;
        count = 0;
    }

    std::unique_ptr<DistinctValues> distinct;
    uint16_t* codes;
    size_t room;
    std::unique_ptr<Key[]> waiting; // values of rows from.., not coded yet
    size_t count = 0;               // how many are waiting
    size_t from = 0;
    std::unique_ptr<ValueChunks> values; // indexes are the part's rows
};

int RowCache::scanPart(sqlite3_stmt* stmt, int result, size_t rows, std::vector<PartColumn>& cols,
                       TextPool& pool, const std::function<bool()>& stop) {
    using Key = DistinctValues::Key;
    const size_t k = cols.size();
    AttrValue scratch;
    size_t n = 0;
    bool fits = true;
    bool stopped = false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (n == rows || (result && n == 0 && sqlite3_column_int64(stmt, 0) != 1)) {
            fits = false;
            break;
        }
        if ((n & (kStopRows - 1)) == kStopRows - 1 && stop()) {
            stopped = true;
            break;
        }
        for (size_t i = 0; i < k; ++i) {
            PartColumn& c = cols[i];
            const int resultColumn = result + static_cast<int>(i);
            if (c.values) {
                c.values->ensure(n);
                pool.store(stmt, resultColumn, *c.values->at(n));
                continue;
            }
            // Numbers and NULL go straight to the list as bits (as
            // storeColumn would make them); texts are classified there.
            Key& key = c.waiting[c.count];
            sqlite3_value* value = sqlite3_column_value(stmt, resultColumn);
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER:
                key.payload = static_cast<uint64_t>(sqlite3_value_int64(value));
                key.kind = AttrValue::Integer;
                break;
            case SQLITE_FLOAT: {
                const double d = sqlite3_value_double(value);
                std::memcpy(&key.payload, &d, sizeof d);
                key.kind = AttrValue::Real;
                break;
            }
            case SQLITE_NULL:
                key.payload = 0;
                key.kind = AttrValue::Empty;
                break;
            default:
                pool.store(stmt, resultColumn, scratch);
                // Owned payloads (never made by a load) cannot be bit copies.
                if (scratch.m_kind == AttrValue::String || scratch.m_kind == AttrValue::Vector) {
                    c.codeWaiting();
                    if (!c.values) c.toValues(0);
                    c.values->ensure(n);
                    *c.values->at(n) = scratch;
                    continue;
                }
                key.payload = scratch.m_u.bits;
                key.kind = scratch.m_kind;
                break;
            }
            if (++c.count == PartColumn::kWaiting) c.codeWaiting();
        }
        ++n;
    }
    for (PartColumn& c : cols)
        if (!c.values && c.count > 0) c.codeWaiting();
    if (stopped || (fits && rc != SQLITE_DONE)) return 0;
    if (!fits || n != rows) return -1;
    return 1;
}

int RowCache::loadInOrder(const std::vector<size_t>& columns) {
    // When every slot holds (or can be moved to hold) rowid slot + 1, a table
    // whose rowids run 1..max without a gap needs no rowid per row: the n-th
    // row in rowid order is slot n - 1. Rowids are distinct, the smallest is 1
    // (checked by reserveSlots, or on the first row here), so the scan
    // yielding max rows proves there is no gap; any other table is loaded the
    // general way. Several columns share one scan of the table.
    //
    // A big table of a loaded file is read in two halves at once: rowids up
    // to the middle on this thread, the rest on a second thread through a
    // second connection on the same image. Each half codes its values with
    // its own table of distinct values and its own texts; the second half's
    // are then renumbered into the first's (its borrowed texts moved to this
    // cache's pool), so the result is exactly that of one scan.
    const size_t capacity = m_denseWanted - 1;
    const int result = m_firstRowidKnown ? 0 : 1;
    std::string names;
    for (size_t i = 0; i < columns.size(); ++i)
        names += (i ? ", " : "") + quoteIdentifier(m_names[columns[i]]);
    const std::string order = " ORDER BY " + m_rowidName;
    const size_t split = capacity >= 2 && capacity >= m_splitRows ? capacity / 2 : 0;
    sqlite3* reader = split ? openSecondReader(m_db) : nullptr;
    sqlite3_stmt* second = nullptr;
    if (reader) {
        const std::string sql = "SELECT " + names + " FROM " + m_quoted + " WHERE " + m_rowidName +
                                " > " + std::to_string(split) + order;
        noteDataQuery();
        if (sqlite3_prepare_v2(reader, sql.c_str(), -1, &second, nullptr) != SQLITE_OK) {
            sqlite3_finalize(second);
            second = nullptr;
            sqlite3_close(reader);
            reader = nullptr;
        }
    }
    // Finalizes the second statement and closes its connection however the
    // load ends (the second thread has ended by then).
    struct Reader {
        sqlite3* db;
        sqlite3_stmt*& stmt;
        ~Reader() {
            sqlite3_finalize(stmt);
            sqlite3_close(db);
        }
    } readerHold{reader, second};
    const size_t firstRows = reader ? split : capacity;
    std::string sql =
        "SELECT " + std::string(result ? m_rowidName + ", " : "") + names + " FROM " + m_quoted;
    if (reader) sql += " WHERE " + m_rowidName + " <= " + std::to_string(split);
    sql += order;
    sqlite3_stmt* stmt = nullptr;
    noteDataQuery();
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        m_inOrder = false; // let the general load try (and report) it
        return -1;
    }
    struct Statement {
        sqlite3_stmt* stmt;
        ~Statement() { sqlite3_finalize(stmt); }
    } stmtHold{stmt};

    const size_t k = columns.size();
    std::vector<Codes> codes(k);
    std::vector<PartColumn> first, rest;
    first.reserve(k);
    rest.reserve(k);
    for (size_t i = 0; i < k; ++i) {
        if (capacity > 0) codes[i] = newCodes(capacity);
        uint16_t* base = codes[i].get();
        first.emplace_back(capacity, base, capacity);
        if (reader) rest.emplace_back(capacity, base + split, capacity - split);
    }

    // The second half runs while this thread reads the first; it stops at
    // its next stop point once `stop` is set (this thread's work asked to
    // stop, or the load ended early), and is always joined before the load
    // returns or throws.
    std::atomic<bool> stop{false};
    std::atomic<bool> restDone{false};
    int restResult = 1;
    std::exception_ptr restError;
    TextPool restTexts;
    std::thread restThread;
    struct Join {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Join() {
            stop.store(true, std::memory_order_relaxed);
            if (thread.joinable()) thread.join();
        }
    } join{stop, restThread};
    if (reader) {
        restThread = std::thread([&] {
            try {
                restResult = scanPart(second, 0, capacity - split, rest, restTexts,
                                      [&] { return stop.load(std::memory_order_relaxed); });
            } catch (...) {
                restError = std::current_exception();
                restResult = 0;
            }
            restDone.store(true, std::memory_order_release);
        });
    }
    int done = scanPart(stmt, result, firstRows, first, m_text, [&] {
        if (stopRequested()) stop.store(true, std::memory_order_relaxed);
        return stop.load(std::memory_order_relaxed);
    });
    if (reader) {
        if (done != 1) stop.store(true, std::memory_order_relaxed);
        // The halves take about as long: the wait is short, but a work that
        // asks to stop meanwhile is still answered at once.
        while (!restDone.load(std::memory_order_acquire)) {
            if (stopRequested()) stop.store(true, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        restThread.join();
        if (restError) std::rethrow_exception(restError);
        // A first half that did not fit sends the load the general way,
        // whatever the second half (told to stop) says.
        if (done == 1) done = restResult;
    }
    if (done == 0) return 0;
    if (done < 0 || capacity < static_cast<size_t>(m_slotCount)) {
        m_inOrder = false;
        return -1;
    }
    const size_t n = capacity;
    std::unordered_map<const char*, const char*> moved;
    if (reader) restTexts.moveInto(m_text, moved);
    if (m_identity)
        m_slotCount = static_cast<int>(n);
    else
        restoreIdentity(static_cast<int>(n));
    for (size_t i = 0; i < k; ++i) {
        const size_t column = columns[i];
        PartColumn& a = first[i];
        if (reader && !joinParts(column, a, rest[i], split, capacity - split, moved)) continue;
        if (a.values) {
            installColumn(column, std::move(a.values), false);
            continue;
        }
        const std::vector<DistinctValues::Key>& firsts = a.distinct->firsts();
        std::unique_ptr<AttrValue[]> table(new AttrValue[firsts.size()]);
        for (size_t j = 0; j < firsts.size(); ++j)
            setBits(table[j], firsts[j].payload, firsts[j].kind);
        m_codes[column] = codes[i].get();
        m_codeValues[column] = table.get();
        m_codedSlots[column] = n;
        m_codeCounts[column] = firsts.size();
        m_codeStore[column] = std::move(codes[i]);
        m_codeValueStore[column] = std::move(table);
        m_columnSlots[column] = m_slotCount;
        m_loadedColumns[column] = 1;
    }
    return 1;
}

bool RowCache::joinParts(size_t column, PartColumn& a, PartColumn& b, size_t split, size_t rows,
                         const std::unordered_map<const char*, const char*>& moved) {
    using Key = DistinctValues::Key;
    // The second half's strings borrow from its own pool: each moves to
    // this cache's pool (one address per text again).
    auto own = [&moved](Key key) {
        if (key.kind == (AttrValue::String | AttrValue::Borrowed)) {
            auto it =
                moved.find(reinterpret_cast<const char*>(static_cast<uintptr_t>(key.payload)));
            if (it != moved.end())
                key.payload = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(it->second));
        }
        return key;
    };
    std::vector<Key> bKeys;
    if (!b.values) {
        bKeys.reserve(b.distinct->count());
        for (const Key& key : b.distinct->firsts())
            bKeys.push_back(own(key));
    }
    if (!a.values && !b.values) {
        // Both halves coded: renumber the second half's codes into the
        // first half's table, unless together they hold too many values.
        std::vector<uint16_t> renumber(bKeys.size());
        if (a.distinct->codeBatch(bKeys.data(), bKeys.size(), renumber.data()) == bKeys.size()) {
            for (size_t r = 0; r < rows; ++r)
                b.codes[r] = renumber[b.codes[r]];
            return true; // the caller installs the first half's codes
        }
    }
    // The column becomes values: the first half's (made for the whole
    // table), then the second half's after them.
    if (!a.values) {
        const std::vector<Key>& firsts = a.distinct->firsts();
        std::unique_ptr<ValueChunks> values(new ValueChunks(1));
        values->reserve(split + rows);
        for (size_t r = 0; r < split; ++r) {
            values->ensure(r);
            setBits(*values->at(r), firsts[a.codes[r]].payload, firsts[a.codes[r]].kind);
        }
        a.values = std::move(values);
    }
    ValueChunks& to = *a.values;
    for (size_t r = 0; r < rows; ++r) {
        to.ensure(split + r);
        AttrValue& out = *to.at(split + r);
        if (!b.values) {
            const Key& key = bKeys[b.codes[r]];
            setBits(out, key.payload, key.kind);
            continue;
        }
        AttrValue& in = *b.values->at(r);
        if (in.m_kind == AttrValue::String || in.m_kind == AttrValue::Vector)
            out = std::move(in); // owned: moves as it is
        else {
            const Key key = own(Key{in.m_u.bits, in.m_kind});
            setBits(out, key.payload, key.kind);
        }
    }
    b.values.reset();
    installColumn(column, std::move(a.values), false);
    return false;
}

void RowCache::setBits(AttrValue& to, uint64_t payload, int32_t kind) {
    to.m_u.bits = payload; // to is empty: nothing to free
    to.m_kind = kind;
}

void RowCache::installColumn(size_t column, std::unique_ptr<ValueChunks> values, bool code) {
    const size_t slots = static_cast<size_t>(m_slotCount);
    if (slots > 0) // every slot below m_columnSlots must be addressable
        values->ensure(slots - 1);
    m_columnSlots[column] = m_slotCount;
    m_loadedColumns[column] = 1;
    if (code && slots > 0 && codeColumn(column, *values, slots)) return; // values freed here
    if (slots > 0 && values->reserved() >= slots) {
        m_flatValues[column] = values->at(0);
        m_flatSlots[column] = slots;
    }
    m_columnValues[column] = std::move(values);
}

bool RowCache::codeColumn(size_t column, const ValueChunks& values, size_t slots) {
    using Key = DistinctValues::Key;
    DistinctValues distinct(slots);
    Codes codes = newCodes(slots);
    Key keys[DistinctValues::kBatch];
    for (size_t s = 0; s < slots;) {
        // Walk the column chunk by chunk: contiguous runs of values (the
        // whole column when it was reserved in one block).
        const AttrValue* run = values.at(s);
        size_t end = s + 1;
        if (s < values.reserved())
            end = std::min(values.reserved(), slots);
        else
            while (end < slots && values.at(end) == run + (end - s))
                ++end;
        for (size_t i = s; i < end; i += DistinctValues::kBatch) {
            const size_t n = std::min(end - i, DistinctValues::kBatch);
            for (size_t j = 0; j < n; ++j) {
                const AttrValue& v = run[i + j - s];
                // Owned payloads (never made by a load) cannot be bit copies.
                if (v.m_kind == AttrValue::String || v.m_kind == AttrValue::Vector) return false;
                keys[j] = Key{v.m_u.bits, v.m_kind};
            }
            if (distinct.codeBatch(keys, n, codes.get() + i) < n) return false;
        }
        s = end;
    }
    const std::vector<Key>& firsts = distinct.firsts();
    std::unique_ptr<AttrValue[]> table(new AttrValue[firsts.size()]);
    for (size_t i = 0; i < firsts.size(); ++i) {
        table[i].m_u.bits = firsts[i].payload;
        table[i].m_kind = firsts[i].kind;
    }
    m_codes[column] = codes.get();
    m_codeValues[column] = table.get();
    m_codedSlots[column] = slots;
    m_codeCounts[column] = firsts.size();
    m_codeStore[column] = std::move(codes);
    m_codeValueStore[column] = std::move(table);
    return true;
}

bool RowCache::loadAll() {
    ensureColumns();
    if (!m_db || m_cols == 0) return false;
    std::vector<int> wanted;
    for (int c = 0; c < m_cols; ++c)
        if (!m_loadedColumns[static_cast<size_t>(c)]) wanted.push_back(c);
    if (wanted.empty()) return true;
    std::string sql = "SELECT " + m_rowidName;
    for (int c : wanted)
        sql += ", " + quoteIdentifier(m_names[static_cast<size_t>(c)]);
    sql += " FROM " + m_quoted;
    sqlite3_stmt* stmt = nullptr;
    noteDataQuery();
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    reserveSlots();
    std::vector<std::unique_ptr<ValueChunks>> values;
    for (size_t i = 0; i < wanted.size(); ++i) {
        values.emplace_back(new ValueChunks(1));
        values.back()->reserve(slotEstimate());
    }
    int rc;
    size_t rows = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if ((++rows & (kStopRows - 1)) == 0 && stopRequested()) break;
        int rowid = sqlite3_column_int(stmt, 0);
        int slot = findSlot(rowid);
        if (slot < 0) slot = makeSlot(rowid);
        for (size_t i = 0; i < wanted.size(); ++i) {
            values[i]->ensure(static_cast<size_t>(slot));
            storeColumn(stmt, static_cast<int>(i) + 1, *values[i]->at(static_cast<size_t>(slot)));
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return false;
    for (size_t i = 0; i < wanted.size(); ++i)
        installColumn(static_cast<size_t>(wanted[i]), std::move(values[i]));
    return true;
}

size_t RowCache::memoryBytes() const {
    size_t bytes = m_rows ? m_rows->memoryBytes() : 0;
    for (const auto& col : m_columnValues)
        if (col) bytes += col->memoryBytes();
    for (size_t c = 0; c < m_codes.size(); ++c)
        if (m_codes[c])
            bytes += m_codedSlots[c] * sizeof(uint16_t) + m_codeCounts[c] * sizeof(AttrValue);
    bytes += m_dense.capacity() * sizeof(int32_t) + m_rowOf.capacity() * sizeof(int32_t);
    bytes += m_sparse.size() * 32 + m_text.memoryBytes();
    return bytes;
}

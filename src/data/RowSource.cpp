/*
 * Copies the rows of any row source into a new table of a SQLite database. StatementRowSource
 * reads column names and declared types once, when it is built, then steps its statement and turns
 * each result row into typed values whose text points into the statement's own buffers. fillTable
 * builds a CREATE TABLE and a parameterised INSERT from those columns. Inside one transaction it
 * pulls rows, binds and inserts each one, rolls back on any failure or cancel, and commits
 * otherwise.
 */
#include "RowSource.h"

#include "SqlText.h"

#include <sqlite3.h>

StatementRowSource::StatementRowSource(sqlite3_stmt* statement) : m_stmt(statement) {
    for (int i = 0, n = sqlite3_column_count(m_stmt); i < n; ++i) {
        const char* name = sqlite3_column_name(m_stmt, i);
        const char* type = sqlite3_column_decltype(m_stmt, i);
        // Expression columns have no declared type, so the type can be null; it becomes empty, and
        // fillTable then declares the column without a type.
        m_columns.push_back({name ? name : "", type ? type : ""});
    }
}

bool StatementRowSource::next(std::vector<SourceValue>& row) {
    int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW) {
        // On SQLITE_DONE m_error stays empty, which callers read as a normal end of rows.
        if (rc != SQLITE_DONE) m_error = sqlite3_errmsg(sqlite3_db_handle(m_stmt));
        return false;
    }
    row.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        SourceValue& v = row[i];
        const int c = static_cast<int>(i);
        switch (sqlite3_column_type(m_stmt, c)) {
        case SQLITE_INTEGER:
            v.kind = SourceValue::Integer;
            v.integer = sqlite3_column_int64(m_stmt, c);
            break;
        case SQLITE_FLOAT:
            v.kind = SourceValue::Real;
            v.real = sqlite3_column_double(m_stmt, c);
            break;
        case SQLITE_NULL:
            v.kind = SourceValue::Null;
            break;
        default: // text, and blobs read as text
            v.kind = SourceValue::Text;
            // The text is fetched before its byte count so that the length matches the text form
            // of the value, blobs included.
            v.text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
            v.length = static_cast<size_t>(sqlite3_column_bytes(m_stmt, c));
            // A null text pointer is stored as Null, so fillTable never binds a null pointer as
            // text.
            if (!v.text) v.kind = SourceValue::Null;
            break;
        }
    }
    return true;
}

namespace {
bool failWith(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}
} // namespace

bool fillTable(sqlite3* db, const std::string& table, RowSource& source,
               const std::function<bool()>& tick, std::string* error, int64_t* rows) {
    if (rows) *rows = 0;
    const std::vector<SourceColumn>& columns = source.columns();
    if (columns.empty()) return failWith(error, "no columns");
    const std::string quoted = quoteIdentifier(table);
    std::string create = "CREATE TABLE " + quoted + "(";
    std::string insert = "INSERT INTO " + quoted + " VALUES(";
    for (size_t i = 0; i < columns.size(); ++i) {
        // For columns a INTEGER and b with no type, this gives one typed and one untyped column,
        // and the insert gets "?,?" with parameters 1 and 2.
        create += (i ? ", " : "") + quoteIdentifier(columns[i].name);
        if (!columns[i].type.empty()) create += " " + columns[i].type;
        insert += i ? ",?" : "?";
    }
    create += ")";
    insert += ")";
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failWith(error, sqlite3_errmsg(db));
    sqlite3_stmt* stmt = nullptr;
    std::string reason;
    // If the create or the prepare fails, reason is set, so the loop never runs and stmt may stay
    // null, which sqlite3_finalize accepts.
    if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, insert.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        reason = sqlite3_errmsg(db);
    std::vector<SourceValue> row;
    int64_t stored = 0;
    while (reason.empty()) {
        if (!source.next(row)) {
            reason = source.error();
            break;
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            const int p = static_cast<int>(i) + 1;
            // A row shorter than the column list binds NULL for the missing values.
            const SourceValue& v = i < row.size() ? row[i] : SourceValue();
            switch (v.kind) {
            case SourceValue::Integer:
                sqlite3_bind_int64(stmt, p, v.integer);
                break;
            case SourceValue::Real:
                sqlite3_bind_double(stmt, p, v.real);
                break;
            case SourceValue::Text:
                // SQLITE_STATIC holds because the text stays valid until the next call of
                // source.next, and the insert steps before that.
                sqlite3_bind_text64(stmt, p, v.text, v.length, SQLITE_STATIC, SQLITE_UTF8);
                break;
            default:
                sqlite3_bind_null(stmt, p);
                break;
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) reason = sqlite3_errmsg(db);
        // The reset lets the statement run again; the old bindings stay, but the next row
        // overwrites every one of them.
        sqlite3_reset(stmt);
        ++stored;
        // The tick runs at 4096, 8192 and so on rows.
        if ((stored & 4095) == 0 && tick && !tick()) reason = "loading was cancelled";
    }
    sqlite3_finalize(stmt);
    if (!reason.empty()) {
        // CREATE ran inside the transaction, so the rollback removes the table as well.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failWith(error, reason);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failWith(error, reason);
    }
    // On failure, *rows stays 0 from the start of the function.
    if (rows) *rows = stored;
    return true;
}

// Temporary placeholders so the library links while the data layer is built.
#include "AttrSet.h"
#include "AttrValue.h"
#include "ColumnType.h"
#include "CsmSelection.h"
#include "RowCache.h"
#include "SqlDatabase.h"
#include "SqlTable.h"

// Answers false for every text, so TextPool::store never takes its date branch for a text.
bool isDateText(const char*) {
    return false;
}
// Also false for every text: in TextPool::store every text other than "NULL" gets kind String, is
// pooled and is borrowed as a string.
bool isTimeText(const char*) {
    return false;
}
// Returns instant 0 for every year, month and day.
int64_t localDateInstant(int, int, int) {
    return 0;
}
// The copy and move constructors set the payload bits to zero and take nothing from the source;
// the assignments leave *this as it was.
AttrValue::AttrValue(const AttrValue&) {
    m_u.bits = 0;
}
AttrValue::AttrValue(AttrValue&&) noexcept {
    m_u.bits = 0;
}
AttrValue& AttrValue::operator=(const AttrValue&) {
    return *this;
}
AttrValue& AttrValue::operator=(AttrValue&&) noexcept {
    return *this;
}
// Each factory returns a default-constructed value whatever its argument.
AttrValue AttrValue::makeInt(int) {
    return {};
}
AttrValue AttrValue::makeReal(double) {
    return {};
}
AttrValue AttrValue::makeString(const char*) {
    return {};
}
AttrValue AttrValue::makeFromText(const char*, int) {
    return {};
}
// Setters, clear and the helpers below do nothing, so a value keeps what it held; in
// TextPool::store a setBorrowedString leaves out unchanged.
void AttrValue::setInt(int) {}
void AttrValue::setReal(double) {}
void AttrValue::setHandle(uint64_t) {}
void AttrValue::setString(const char*) {}
void AttrValue::setVector(const float*, int) {}
void AttrValue::setFromText(const char*, int) {}
void AttrValue::resetToDefault(int) {}
void AttrValue::assignConverted(const AttrValue&) {}
void AttrValue::clear() {}
// Conversions read as zero: toInt and toReal give 0 and format gives an empty string.
int AttrValue::toInt() const {
    return 0;
}
float AttrValue::toReal() const {
    return 0;
}
std::string AttrValue::format() const {
    return {};
}
// Writes nothing into buf and returns buf as given, so the caller sees whatever buf held before.
const char* AttrValue::formatTo(char* buf, size_t) const {
    return buf;
}
int AttrValue::vectorCount() const {
    return 0;
}
const float* AttrValue::vectorData() const {
    return nullptr;
}
void AttrValue::dateParts(int&, int&, int&) const {}
void AttrValue::timeParts(int&, int&) const {}
// For any pair equals and less are false and compare gives 0, so every two values compare as
// equal.
bool AttrValue::equals(const AttrValue&) const {
    return false;
}
bool AttrValue::less(const AttrValue&) const {
    return false;
}
int AttrValue::compare(const AttrValue&) const {
    return 0;
}
void AttrValue::setBorrowedString(const char*) {}
void AttrValue::freePayload() {}
void AttrValue::copyFrom(const AttrValue&) {}

// setAttr stores nothing, so findAttr gives null for every name and removeAttr reports false.
void AttrSet::setAttr(const std::string&, const AttrValue&) {}
const AttrValue* AttrSet::findAttr(const std::string&) const {
    return nullptr;
}
bool AttrSet::removeAttr(const std::string&) {
    return false;
}
// Gives 7 for every column type.
int attrKindForColumnType(int) {
    return 7;
}
// Every text is classed as ColumnText.
ColumnType columnTypeOfText(const char*) {
    return ColumnText;
}

// Keeps the handle and table name only; the cache reports no columns (index -1, count 0, type
// ColumnUnknown), null for every row and value, and false for every load.
RowCache::RowCache(sqlite3* db, const std::string& table) : m_db(db), m_table(table) {}
RowCache::~RowCache() {}
// Returns the member m_names, which nothing here fills.
const std::vector<std::string>& RowCache::columnNames(int*) {
    return m_names;
}
int RowCache::columnIndex(const std::string&, int*) {
    return -1;
}
int RowCache::columnCount() {
    return 0;
}
ColumnType RowCache::columnType(const std::string&, int*) {
    return ColumnUnknown;
}
const AttrValue* RowCache::row(int) {
    return nullptr;
}
const AttrValue* RowCache::value(int, int, int*) {
    return nullptr;
}
bool RowCache::loadColumn(int) {
    return false;
}
bool RowCache::loadAll() {
    return false;
}
bool RowCache::columnLoaded(int) const {
    return false;
}
size_t RowCache::memoryBytes() const {
    return 0;
}
// No query is counted: the answer is always 0.
long long dataQueryCount() {
    return 0;
}

// The cache gets a null database handle, which RowCache's constructor only stores.
SqlTable::SqlTable(SqlDatabase* db, const std::string& name)
    : m_db(db), m_name(name), m_cache(nullptr, name) {}

// An empty definition completes the Extras type the header declares.
struct CsmSelection::Extras {};
// Neither constructor keeps the label, table name or database it is given; the copy
// default-constructs its RefCount base instead of copying it.
CsmSelection::CsmSelection(const std::string&, SqlDatabase*) {}
CsmSelection::CsmSelection(const CsmSelection&) : RefCount() {}
CsmSelection::~CsmSelection() {}
void CsmSelection::add(int) {}
void CsmSelection::clear() {}
void CsmSelection::setIds(std::vector<int>) {}
void CsmSelection::copyTuples(const CsmSelection&) {}
// setOrder reports false for every order, and contains is false for every id.
bool CsmSelection::setOrder(std::vector<int>) {
    return false;
}
bool CsmSelection::contains(int) const {
    return false;
}
// A file-static empty string, so label() and tableName() return a reference that stays valid for
// the whole run.
static const std::string kEmpty;
const std::string& CsmSelection::label() const {
    return kEmpty;
}
void CsmSelection::setLabel(const std::string&) {}
const std::string& CsmSelection::tableName() const {
    return kEmpty;
}
SqlDatabase* CsmSelection::database() const {
    return nullptr;
}
std::vector<std::string> CsmSelection::columnNames(int*) const {
    return {};
}
ColumnType CsmSelection::columnType(const std::string&, int*) const {
    return ColumnUnknown;
}
AttrValue CsmSelection::value(int, const std::string&, int*) const {
    return {};
}
void CsmSelection::tupleValues(int, const std::vector<std::string>&, std::vector<AttrValue>&,
                               std::vector<bool>&) const {}
int CsmSelection::columnIndex(const std::string&, int*) const {
    return -1;
}
const AttrValue* CsmSelection::cachedRow(int) const {
    return nullptr;
}
bool CsmSelection::columnValues(const std::string&, std::vector<const AttrValue*>&, int*) const {
    return false;
}
void CsmSelection::sortBy(const std::string&, int) {}
void CsmSelection::sortByKeys(const std::vector<std::string>&, int) {}
bool CsmSelection::range(const std::string&, AttrValue&, AttrValue&) {
    return false;
}
// Any attribute set matches: the answer is true with nothing checked.
bool CsmSelection::matchesAll(const AttrSet&) const {
    return true;
}
size_t CsmSelection::memoryBytes() const {
    return 0;
}
// The cursor reads nothing: value gives a default AttrValue for every column.
void SelectionCursor::start(const CsmSelection*) {}
AttrValue SelectionCursor::value(const std::string&, int*) const {
    return {};
}
void SelectionCursor::next() {}

// The database reports no tables and zero counts; getTable and tableHandle give null.
std::vector<std::string> SqlDatabase::tableNames() const {
    return {};
}
int SqlDatabase::countTuples(const std::string&) const {
    return 0;
}
int SqlDatabase::countColumns(const std::string&) const {
    return 0;
}
int SqlDatabase::totalTuples() const {
    return 0;
}
CsmSelection* SqlDatabase::getTable(const std::string&) {
    return nullptr;
}
void SqlDatabase::release() {}
SqlTable* SqlDatabase::tableHandle(const std::string&) {
    return nullptr;
}
void SqlDatabase::releaseTables() {}
// Writes its reason into *error only when the caller passed a pointer, and returns null, so no
// database is opened.
SqlDatabase* openDatabase(const std::string&, std::string* error) {
    if (error) *error = "not implemented yet";
    return nullptr;
}
// No database is registered: both lookups give null and databaseNames is empty, so
// DatabaseUI::refresh lists no rows and titles the view "Database: <no tables>".
SqlDatabase* findDatabase() {
    return nullptr;
}
SqlDatabase* findDatabase(const std::string&) {
    return nullptr;
}
std::vector<std::string> databaseNames() {
    return {};
}
// Releasing and unloading do nothing, as nothing was loaded.
void releaseAllTables() {}
void unloadAllDatabases() {}

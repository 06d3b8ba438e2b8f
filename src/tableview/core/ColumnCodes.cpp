#include "ColumnCodes.h"

#include "ColumnRange.h"
#include "CsmSelection.h"
#include "Progress.h"
#include "RowCache.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "ValueDifference.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

ValueScale::ValueScale(const AttrValue& minimum, const AttrValue& maximum) : m_minimum(minimum) {
    // A column whose values are all equal has range 0: every value then
    // normalises to 0. The penalty of a missing value is the range in the
    // column's own units, kept positive so that missing values never join
    // defined ones as equal.
    m_range = ValueDifference(maximum, minimum);
    m_normalised = std::isfinite(m_range) && m_range > 0;
    m_penalty = m_normalised ? static_cast<float>(std::min(m_range, double(FLT_MAX))) : 1.0f;
}

float ValueScale::operator()(const AttrValue& value) const {
    if (!m_normalised) return 0;
    const double x = ValueDifference(value, m_minimum) / m_range;
    return std::isfinite(x) ? static_cast<float>(std::clamp<double>(x, -FLT_MAX, FLT_MAX)) : 0.0f;
}

void ColumnCodes::Clear() {
    std::vector<uint16_t>().swap(byRowid16);
    std::vector<uint32_t>().swap(byRowid);
    std::vector<float>().swap(normalised);
    missingPenalty = 1;
}

namespace {

// The key under which a value of one kind is coded: two values of the same
// kind are equal (AttrValue::equals) exactly when their keys are.
struct Coder {
    std::unordered_map<int64_t, uint32_t> numbers; // integers, date and time instants
    std::unordered_map<uint64_t, uint32_t> reals;  // bits, -0 taken as +0
    std::unordered_map<std::string_view, uint32_t> texts;
    std::vector<const AttrValue*> first; // by code: the value that made it
};

} // namespace

bool ColumnCodes::Build(CsmSelection* selection, const std::vector<int>& rows,
                        const std::string& column) {
    Clear();
    if (!selection) return false;
    SqlDatabase* db = selection->database();
    SqlTable* table = db ? db->tableHandle(selection->tableName()) : nullptr;
    if (!table) return false;
    RowCache& cache = table->cache();
    int status = 0;
    const int index = cache.columnIndex(column, &status);
    if (index < 0) return false;
    int maxRowid = 0;
    for (int rowid : rows) {
        if (rowid < 0) return false;
        maxRowid = std::max(maxRowid, rowid);
    }
    if (static_cast<size_t>(maxRowid) > 4 * rows.size() + 1024) return false; // too sparse
    if (rows.size() >= 256) cache.loadColumn(index);

    AttrValue minimum, maximum;
    columnRange(*selection, column, minimum, maximum);
    const ValueScale scale(minimum, maximum);

    // 16-bit codes until a code does not fit, then all of them in 32 bits.
    std::vector<uint16_t> narrow(static_cast<size_t>(maxRowid) + 1, 0);
    std::vector<uint32_t> wide;
    Coder coder;
    coder.first.push_back(nullptr); // code 0: missing
    int kind = AttrValue::Empty;
    size_t seen = 0;
    for (int rowid : rows) {
        // A work asked to stop ends here within a few thousand rows, its
        // half-made codes dropped (the column is not found uncodable).
        if ((++seen & 4095) == 0 && stopRequested()) {
            Clear();
            return false;
        }
        const AttrValue* v = cache.value(rowid, index, &status);
        if (status != ReadOk || !v || v->isEmpty()) continue;
        if (kind == AttrValue::Empty) kind = v->kind();
        if (v->kind() != kind) return false; // equality across kinds is no equivalence
        const uint32_t next = static_cast<uint32_t>(coder.first.size());
        uint32_t code = 0;
        switch (kind) {
        case AttrValue::Integer:
            code = coder.numbers.emplace(v->intValue(), next).first->second;
            break;
        case AttrValue::Date:
        case AttrValue::Time:
            code = coder.numbers.emplace(v->instant(), next).first->second;
            break;
        case AttrValue::Real: {
            const double r = v->realValue() + 0.0;
            if (std::isnan(r)) return false; // never equal to itself
            uint64_t bits;
            std::memcpy(&bits, &r, sizeof bits);
            code = coder.reals.emplace(bits, next).first->second;
            break;
        }
        case AttrValue::String:
            code = coder.texts.emplace(std::string_view(v->stringValue()), next).first->second;
            break;
        default:
            return false;
        }
        if (code == next) coder.first.push_back(v);
        if (wide.empty() && code > UINT16_MAX) {
            wide.assign(narrow.begin(), narrow.end());
            std::vector<uint16_t>().swap(narrow);
        }
        if (wide.empty())
            narrow[static_cast<size_t>(rowid)] = static_cast<uint16_t>(code);
        else
            wide[static_cast<size_t>(rowid)] = code;
    }
    std::vector<float> values(coder.first.size());
    values[0] = NAN;
    for (size_t c = 1; c < values.size(); ++c)
        values[c] = scale(*coder.first[c]);
    byRowid16 = std::move(narrow);
    byRowid = std::move(wide);
    normalised = std::move(values);
    missingPenalty = scale.missingPenalty();
    return true;
}

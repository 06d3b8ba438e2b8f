#include "AttrValue.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

struct AttrValue::VectorHolder {
    int count = 0;
    std::unique_ptr<float[]> data;
};

namespace {

// ---- text scanning -------------------------------------------------------

long long daysFromCivil(long long y, long long m, long long d);

const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    return p;
}

// Reads blanks, an optional sign and at least one digit (like "%lld" of
// scanf). Returns the position after the number, or null when there is none.
// The value saturates at the 64-bit limits instead of overflowing.
const char* scanInt(const char* p, long long* out) {
    p = skipBlanks(p);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9') return nullptr;
    // Magnitude up to 2^63 (the most negative value's), then it stays there.
    const unsigned long long limit = 9223372036854775808ull;
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        unsigned digit = static_cast<unsigned>(*p - '0');
        v = v > (limit - digit) / 10 ? limit : v * 10 + digit;
    }
    if (negative)
        *out = v >= limit ? LLONG_MIN : -static_cast<long long>(v);
    else
        *out = v >= limit ? LLONG_MAX : static_cast<long long>(v);
    return p;
}

int clampInt(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Two-digit years: 0-69 are 2000-2069, 70-99 are 1900-1999.
long long fullYear(long long y) {
    if (y < 70) return 2000 + y;
    if (y < 100) return 1900 + y;
    return y;
}

// A date text with a year and a month the calendar handles; *y receives the
// full year. The two-digit rule applies only to a year written with one or
// two digits and no sign ("05", "5"); "0000", "-1" and "-5000" are read as
// written. Days may run over into later (or, below 1, earlier) months, but
// the date they reach must still lie within the calendar's years.
bool parseDate(const char* text, long long* y, long long* m, long long* d) {
    if (!text) return false;
    const char* yearStart = skipBlanks(text);
    const char* p = scanInt(yearStart, y);
    if (!p || *p != '-') return false;
    const bool bare = *yearStart >= '0' && *yearStart <= '9';
    p = scanInt(p + 1, m);
    if (!p || *p != '-') return false;
    if (!scanInt(p + 1, d)) return false;
    if (bare && *y < 100) {
        // Count the digits the year was written with (up to its '-').
        const char* q = yearStart;
        while (*q >= '0' && *q <= '9')
            ++q;
        if (q - yearStart <= 2) *y = fullYear(*y);
    }
    if (*y < MinDateYear || *y > MaxDateYear || *m < 1 || *m > 12) return false;
    // About 27 years of days: enough for any run-over, small enough that the
    // day arithmetic below cannot overflow.
    constexpr long long kMaxDays = 10000;
    if (*d < -kMaxDays || *d > kMaxDays) return false;
    const long long days = daysFromCivil(*y, *m, 1) + *d - 1;
    return days >= daysFromCivil(MinDateYear, 1, 1) && days <= daysFromCivil(MaxDateYear, 12, 31);
}

bool parseTime(const char* text, long long* h, long long* n) {
    if (!text) return false;
    const char* p = scanInt(text, h);
    if (!p || *p != ':') return false;
    return scanInt(p + 1, n) != nullptr;
}

int64_t leadingInt(const char* text) {
    long long v = 0;
    return text && scanInt(text, &v) ? static_cast<int64_t>(v) : 0;
}

// The leading decimal number of a text: blanks, an optional sign, digits with
// an optional point and fraction, an optional exponent. Only that: "nan",
// "inf" and hexadecimal forms are no decimal numbers and give 0 like any other
// text without a number. An overflow gives the largest finite real.
double leadingReal(const char* text) {
    if (!text) return 0.0;
    const char* p = skipBlanks(text);
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    bool digits = false;
    while (*q >= '0' && *q <= '9') {
        ++q;
        digits = true;
    }
    if (*q == '.') {
        ++q;
        while (*q >= '0' && *q <= '9') {
            ++q;
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9')
                ++e;
            q = e;
        }
    }
    // strtod reads the checked span only (it would also take "0x1p4").
    std::string span(p, static_cast<size_t>(q - p));
    double v = std::strtod(span.c_str(), nullptr);
    if (std::isnan(v)) return 0.0;
    if (std::isinf(v)) return v > 0 ? DBL_MAX : -DBL_MAX;
    return v;
}

// ---- calendar ------------------------------------------------------------

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
long long daysFromCivil(long long y, long long m, long long d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int* y, int* m, int* d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = clampInt(yoe + era * 400 + (*m <= 2));
}

long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Seconds west of UTC of local standard time.
long long standardOffset() {
    tzset();
    return timezone;
}

// Local calendar fields of an instant. Falls back to standard-time
// arithmetic when the C library cannot convert it (far years), so no value
// is ever shown through an error instant.
void localFields(int64_t t, int* y, int* mo, int* d, int* h, int* mi) {
    time_t tt = static_cast<time_t>(t);
    struct tm tmv;
    if (static_cast<int64_t>(tt) == t && localtime_r(&tt, &tmv)) {
        *y = tmv.tm_year + 1900;
        *mo = tmv.tm_mon + 1;
        *d = tmv.tm_mday;
        *h = tmv.tm_hour;
        *mi = tmv.tm_min;
        return;
    }
    long long local = t - standardOffset();
    long long days = floorDiv(local, 86400);
    long long secs = local - days * 86400;
    civilFromDays(days, y, mo, d);
    *h = static_cast<int>(secs / 3600);
    *mi = static_cast<int>(secs % 3600 / 60);
}

int sign(double v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// The text of other as the string comparisons see it: its own text for a
// string, else its formatted text written into buf.
const char* comparisonText(const AttrValue& other, char* buf, size_t size) {
    if (other.kind() == AttrValue::String) return other.stringValue();
    return other.formatTo(buf, size);
}

int unsignedCompare(const char* a, const char* b) {
    int c = std::strcmp(a, b); // strcmp compares as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

bool isDateText(const char* text) {
    long long y, m, d;
    return parseDate(text, &y, &m, &d);
}

bool isTimeText(const char* text) {
    long long h, n;
    return parseTime(text, &h, &n);
}

int64_t localDateInstant(int year, int month, int day) {
    // Normalise the month into 1-12 first (in 64 bits: any int is safe), so
    // that the calendar fields below never overflow.
    long long m0 = static_cast<long long>(month) - 1;
    long long y = static_cast<long long>(year) + floorDiv(m0, 12);
    long long m = m0 - floorDiv(m0, 12) * 12 + 1;
    if (y > -100000 && y < 100000) {
        struct tm tmv;
        std::memset(&tmv, 0, sizeof tmv);
        tmv.tm_year = static_cast<int>(y - 1900);
        tmv.tm_mon = static_cast<int>(m - 1);
        tmv.tm_mday = day;
        tmv.tm_isdst = 0;
        errno = 0;
        time_t t = mktime(&tmv);
        if (t != static_cast<time_t>(-1) || errno == 0) return static_cast<int64_t>(t);
    }
    // Out of the C library's reach: standard time, proleptic calendar.
    long long days = daysFromCivil(y, m, 1) + day - 1;
    return days * 86400 + standardOffset();
}

// ---- construction ----------------------------------------------------------

AttrValue::AttrValue(AttrValue&& other) noexcept {
    if (other.m_kind == (String | Borrowed)) {
        m_u.bits = 0;
        copyFrom(other);
        return;
    }
    m_u = other.m_u;
    m_kind = other.m_kind;
    other.m_u.bits = 0;
    other.m_kind = Empty;
}

AttrValue& AttrValue::operator=(const AttrValue& other) {
    if (this != &other) {
        AttrValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AttrValue& AttrValue::operator=(AttrValue&& other) noexcept {
    if (this == &other) return *this;
    freePayload();
    if (other.m_kind == (String | Borrowed)) {
        copyFrom(other);
        return *this;
    }
    m_u = other.m_u;
    m_kind = other.m_kind;
    other.m_u.bits = 0;
    other.m_kind = Empty;
    return *this;
}

void AttrValue::copyFrom(const AttrValue& other) {
    // Called on an empty payload.
    switch (other.kind()) {
    case String:
        m_u.s = strdup(other.m_u.s ? other.m_u.s : "");
        m_kind = String;
        break;
    case Vector: {
        auto* h = new VectorHolder;
        h->count = other.m_u.v->count;
        h->data.reset(new float[static_cast<size_t>(h->count) + 1]);
        if (h->count > 0)
            std::memcpy(h->data.get(), other.m_u.v->data.get(),
                        sizeof(float) * static_cast<size_t>(h->count));
        m_u.v = h;
        m_kind = Vector;
        break;
    }
    default:
        m_u = other.m_u;
        m_kind = other.kind();
        break;
    }
}

void AttrValue::freePayload() {
    if (m_kind == String)
        std::free(m_u.s);
    else if (m_kind == Vector)
        delete m_u.v;
    m_u.bits = 0;
    m_kind = Empty;
}

AttrValue AttrValue::makeInt(int64_t v) {
    AttrValue a;
    a.setInt(v);
    return a;
}

AttrValue AttrValue::makeReal(double v) {
    AttrValue a;
    a.setReal(v);
    return a;
}

AttrValue AttrValue::makeString(const char* text) {
    AttrValue a;
    a.setString(text);
    return a;
}

AttrValue AttrValue::makeFromText(const char* text, int kind) {
    AttrValue a;
    a.setFromText(text, kind);
    return a;
}

void AttrValue::setInt(int64_t v) {
    freePayload();
    m_u.i = v;
    m_kind = Integer;
}

void AttrValue::setReal(double v) {
    freePayload();
    m_u.r = v;
    m_kind = Real;
}

void AttrValue::setHandle(uint64_t handle) {
    freePayload();
    m_u.h = handle;
    m_kind = Handle;
}

void AttrValue::setInstant(int64_t instant, int kind) {
    freePayload();
    if (kind != Date && kind != Time) {
        m_u.bits = 0;
        m_kind = Empty;
        return;
    }
    m_u.t = instant;
    m_kind = kind;
}

void AttrValue::setString(const char* text) {
    char* copy = strdup(text ? text : ""); // before freeing: text may be our own
    freePayload();
    m_u.s = copy;
    m_kind = String;
}

void AttrValue::setBorrowedString(const char* pooled) {
    freePayload();
    m_u.s = const_cast<char*>(pooled);
    m_kind = String | Borrowed;
}

void AttrValue::setVector(const float* values, int count) {
    auto* h = new VectorHolder;
    h->count = count > 0 ? count : 0;
    h->data.reset(new float[static_cast<size_t>(h->count) + 1]);
    if (h->count > 0 && values)
        std::memcpy(h->data.get(), values, sizeof(float) * static_cast<size_t>(h->count));
    else if (h->count > 0)
        std::memset(h->data.get(), 0, sizeof(float) * static_cast<size_t>(h->count));
    freePayload();
    m_u.v = h;
    m_kind = Vector;
}

void AttrValue::clear() {
    freePayload();
}

void AttrValue::setFromText(const char* text, int kind) {
    switch (kind) {
    case Integer:
        setInt(leadingInt(text));
        return;
    case Real:
        setReal(leadingReal(text));
        return;
    case String:
        setString(text);
        return;
    case Date: {
        long long y, m, d;
        if (!parseDate(text, &y, &m, &d)) {
            setString(text);
            return;
        }
        int64_t t = localDateInstant(static_cast<int>(y), static_cast<int>(m), clampInt(d));
        freePayload();
        m_u.t = t;
        m_kind = Date;
        return;
    }
    case Time: {
        long long h, n;
        if (!parseTime(text, &h, &n)) {
            setString(text);
            return;
        }
        // Hours and minutes may run over like days (25:00 is 01:00 of the
        // next day); saturated, so that no text can overflow the instant.
        int64_t t = localDateInstant(2005, 1, 1) + static_cast<int64_t>(clampInt(h)) * 3600 +
                    static_cast<int64_t>(clampInt(n)) * 60;
        freePayload();
        m_u.t = t;
        m_kind = Time;
        return;
    }
    default:
        freePayload();
        return;
    }
}

void AttrValue::resetToDefault(int kind) {
    switch (kind) {
    case Integer:
        setInt(0);
        break;
    case Real:
        setReal(0.0);
        break;
    case Handle:
        setHandle(0);
        break;
    case String:
        setString("");
        break;
    case Date:
        setFromText("1990-01-01", Date);
        break;
    case Time:
        setFromText("00:00", Time);
        break;
    default:
        freePayload();
        break;
    }
}

void AttrValue::assignRangeEnd(const AttrValue& source) {
    const bool numbers = (kind() == Integer || kind() == Real) &&
                         (source.kind() == Integer || source.kind() == Real);
    if (numbers)
        *this = source;
    else
        assignConverted(source);
}

void AttrValue::assignConverted(const AttrValue& source) {
    if (&source == this) return;
    switch (kind()) {
    case Integer:
        setInt(source.toInt());
        break;
    case Real:
        setReal(source.toReal());
        break;
    case Handle:
        setHandle(source.kind() == Handle ? source.m_u.h : 0);
        break;
    case String: {
        if (source.kind() == String) {
            setString(source.m_u.s);
        } else {
            char buf[FormatBufferSize];
            setString(source.formatTo(buf, sizeof buf));
        }
        break;
    }
    case Date:
    case Time:
        if (source.kind() == kind()) {
            m_u.t = source.m_u.t;
        }
        break;
    case Empty:
        *this = source;
        break;
    default: // vector: unchanged
        break;
    }
}

// ---- reading ---------------------------------------------------------------

int64_t AttrValue::toInt() const {
    switch (kind()) {
    case Integer:
        return m_u.i;
    case Real: {
        double r = m_u.r;
        if (std::isnan(r)) return 0;
        if (r >= 9223372036854775808.0) return INT64_MAX;
        if (r <= -9223372036854775808.0) return INT64_MIN;
        return static_cast<int64_t>(r);
    }
    case String:
        return leadingInt(m_u.s);
    default:
        return 0;
    }
}

double AttrValue::toReal() const {
    switch (kind()) {
    case Integer:
        return static_cast<double>(m_u.i);
    case Real:
        return m_u.r;
    case String:
        return leadingReal(m_u.s);
    case Date:
        return static_cast<double>(m_u.t);
    default:
        return 0.0;
    }
}

const char* AttrValue::formatTo(char* buf, size_t size) const {
    if (!buf || size == 0) return "";
    switch (kind()) {
    case Integer:
        std::snprintf(buf, size, "%lld", static_cast<long long>(m_u.i));
        break;
    case Real:
        std::snprintf(buf, size, "%f", m_u.r);
        break;
    case Handle:
        std::snprintf(buf, size, "%llx", static_cast<unsigned long long>(m_u.h));
        break;
    case String:
        std::snprintf(buf, size, "%s", m_u.s);
        break;
    case Date: {
        int y, mo, d, h, mi;
        localFields(m_u.t, &y, &mo, &d, &h, &mi);
        // A year before 1 is written with its sign and four digits
        // ("-0001-06-15"), which reads back as the same date.
        if (y < 0)
            std::snprintf(buf, size, "-%04d-%02d-%02d", -y, mo, d);
        else
            std::snprintf(buf, size, "%04d-%02d-%02d", y, mo, d);
        break;
    }
    case Time: {
        int y, mo, d, h, mi;
        localFields(m_u.t, &y, &mo, &d, &h, &mi);
        std::snprintf(buf, size, "%02d:%02d", h, mi);
        break;
    }
    default:
        buf[0] = 0;
        break;
    }
    return buf;
}

std::string AttrValue::format() const {
    if (kind() == String) return std::string(m_u.s);
    char buf[FormatBufferSize];
    return std::string(formatTo(buf, sizeof buf));
}

int AttrValue::vectorCount() const {
    return kind() == Vector ? m_u.v->count : 0;
}

const float* AttrValue::vectorData() const {
    return kind() == Vector ? m_u.v->data.get() : nullptr;
}

void AttrValue::dateParts(int& year, int& month, int& day) const {
    if (kind() != Date) return;
    int h, mi;
    localFields(m_u.t, &year, &month, &day, &h, &mi);
}

void AttrValue::timeParts(int& hour, int& minute) const {
    if (kind() != Time) return;
    int y, mo, d;
    localFields(m_u.t, &y, &mo, &d, &hour, &minute);
}

// ---- comparisons -------------------------------------------------------------

bool AttrValue::equals(const AttrValue& other) const {
    switch (kind()) {
    case Integer:
        // Other kinds than integer, real and string give toInt() 0.
        return m_u.i == other.toInt();
    case Real:
        return m_u.r == other.toReal();
    case Handle:
        return other.kind() == Handle ? m_u.h == other.m_u.h : m_u.h == 0;
    case String: {
        char buf[FormatBufferSize];
        return std::strcmp(m_u.s, comparisonText(other, buf, sizeof buf)) == 0;
    }
    case Date:
    case Time:
        return other.kind() == kind() && other.m_u.t == m_u.t;
    case Vector:
        return other.kind() == Vector && other.m_u.v->count == m_u.v->count &&
               (m_u.v->count == 0 ||
                std::memcmp(m_u.v->data.get(), other.m_u.v->data.get(),
                            sizeof(float) * static_cast<size_t>(m_u.v->count)) == 0);
    default:
        return other.kind() == Empty;
    }
}

bool AttrValue::less(const AttrValue& other) const {
    if (other.kind() == Empty) return false;
    switch (kind()) {
    case Integer:
        return m_u.i < other.toInt();
    case Real:
        return other.toReal() > m_u.r;
    case Handle:
        return other.kind() == Handle && m_u.h < other.m_u.h;
    case String: {
        char buf[FormatBufferSize];
        return std::strcmp(m_u.s, comparisonText(other, buf, sizeof buf)) < 0;
    }
    case Date:
    case Time:
        return other.kind() == kind() && m_u.t < other.m_u.t;
    case Vector: {
        if (other.kind() != Vector || other.m_u.v->count != m_u.v->count) return false;
        for (int i = 0; i < m_u.v->count; ++i)
            if (!(m_u.v->data[i] < other.m_u.v->data[i])) return false;
        return true;
    }
    default:
        return true;
    }
}

int AttrValue::compare(const AttrValue& other) const {
    switch (kind()) {
    case Integer: {
        // The difference, saturated so that it never overflows (and keeps its sign).
        __int128 d = static_cast<__int128>(m_u.i) - other.toInt();
        return d > INT_MAX ? INT_MAX : (d < INT_MIN ? INT_MIN : static_cast<int>(d));
    }
    case Real:
        return sign(m_u.r - other.toReal());
    case Handle: {
        if (other.kind() != Handle)
            return m_u.h == 0 ? 0 : (static_cast<int64_t>(m_u.h) < 0 ? -1 : 1);
        if (m_u.h == other.m_u.h) return 0;
        return m_u.h < other.m_u.h ? -1 : 1;
    }
    case String: {
        char buf[FormatBufferSize];
        return unsignedCompare(m_u.s, comparisonText(other, buf, sizeof buf));
    }
    case Date:
    case Time:
        if (other.kind() != kind()) return 1;
        return m_u.t < other.m_u.t ? -1 : (m_u.t > other.m_u.t ? 1 : 0);
    case Vector: {
        if (other.kind() != Vector || other.m_u.v->count != m_u.v->count) return 0;
        bool anyGreater = false, anyLess = false;
        for (int i = 0; i < m_u.v->count; ++i) {
            float a = m_u.v->data[i], b = other.m_u.v->data[i];
            if (a > b)
                anyGreater = true;
            else if (a < b)
                anyLess = true;
        }
        if (anyGreater && !anyLess) return 1;
        if (anyLess && !anyGreater) return -1;
        return 0;
    }
    default:
        return -1;
    }
}

// ---- order of sorts and value maps ---------------------------------------------

namespace {

// Rank of a kind in the order of kinds that cannot be compared with each
// other; integers and reals share one rank.
int kindRank(int kind) {
    switch (kind) {
    case AttrValue::Empty:
        return 0;
    case AttrValue::Integer:
    case AttrValue::Real:
        return 1;
    default:
        return kind + 1; // handle 3, string 4, date 5, time 6, vector 7
    }
}

// An integer against a real by exact value: -1, 0 or 1. NaN comes first.
int compareIntReal(int64_t i, double r) {
    if (std::isnan(r)) return 1;
    if (r >= 9223372036854775808.0) return -1;
    if (r < -9223372036854775808.0) return 1;
    double whole = std::trunc(r); // |whole| < 2^63: the conversion is exact
    int64_t w = static_cast<int64_t>(whole);
    if (i != w) return i < w ? -1 : 1;
    return r > whole ? -1 : (r < whole ? 1 : 0);
}

int compareReals(double a, double b) {
    bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

int orderCompareMixed(const AttrValue& a, const AttrValue& b) {
    const int ka = a.kind(), kb = b.kind();
    const int ra = kindRank(ka), rb = kindRank(kb);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1:
        if (ka == AttrValue::Integer && kb == AttrValue::Integer)
            return a.intValue() < b.intValue() ? -1 : (a.intValue() > b.intValue() ? 1 : 0);
        if (ka == AttrValue::Real && kb == AttrValue::Real)
            return compareReals(a.realValue(), b.realValue());
        if (ka == AttrValue::Integer) return compareIntReal(a.intValue(), b.realValue());
        return -compareIntReal(b.intValue(), a.realValue());
    default: {
        int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

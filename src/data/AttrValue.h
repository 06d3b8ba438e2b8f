#pragma once
// A typed value as read from a table: integer, real, string, date, time of day
// and two rarer kinds (handle, vector of reals). Values are compared, ordered,
// converted and formatted by the rules of this class; the receiving value's
// kind decides the rule of every comparison.
//
// The payload is kept inline (8 bytes) followed by the 32-bit kind, so rows and
// key columns are contiguous arrays of 16-byte values. Only strings and vectors
// allocate. Integers keep all 64 bits SQLite gives them and reals are doubles,
// so every number of a table reads back exactly as stored.

#include <cstdint>
#include <string>

/// Recognises a date text: an optionally signed integer, '-', an integer, '-',
/// an integer (blanks before each integer are skipped, anything after the third
/// integer is ignored). "05-1-3" and "2005-12-15" are dates, "2005/03/01" is not.
bool isDateText(const char* text);
/// Recognises a time text: an integer, ':', an integer; anything after is
/// ignored ("9:05", "10:30:45").
bool isTimeText(const char* text);

/// Instant (seconds since 1970-01-01 00:00 UTC) of local midnight at the start
/// of year-month-day, daylight saving time taken as not in effect. Month and
/// day may run over (day 32 of a month is a day of the next month; month 13
/// is January of the next year). Years before 1970 give negative instants;
/// there is no error value. Any int arguments are safe (no overflow).
int64_t localDateInstant(int year, int month, int day);

/// The years and months a date text may name: a year outside [-9999, 9999]
/// (after the two-digit rule) or a month outside 1-12 is not a date.
constexpr int MinDateYear = -9999;
constexpr int MaxDateYear = 9999;

class AttrValue {
public:
    /// Kinds of values. The numbers are part of the program's vocabulary
    /// (renderer conditions and column kinds map onto them).
    enum Kind : int32_t {
        Integer = 0, ///< signed 64-bit integer
        Real = 1,    ///< double-precision real
        Handle = 2,  ///< opaque 64-bit number, shown in hexadecimal, not owned
        String = 3,  ///< owned zero-terminated text
        Date = 4,    ///< instant of local midnight at the start of a date
        Time = 5,    ///< instant of hour:minute on 1 January 2005, local time
        Vector = 6,  ///< owned array of single-precision floats
        Empty = 7,   ///< no value
    };

    /// An empty value (kind 7).
    AttrValue() { m_u.bits = 0; }
    /// Deep copy: owned strings and vectors are duplicated.
    AttrValue(const AttrValue& other) {
        if (other.m_kind < String || (other.m_kind > String && other.m_kind < Vector) ||
            other.m_kind == Empty) {
            m_u = other.m_u;
            m_kind = other.m_kind;
        } else {
            m_u.bits = 0;
            copyFrom(other);
        }
    }
    AttrValue(AttrValue&& other) noexcept;
    AttrValue& operator=(const AttrValue& other);
    AttrValue& operator=(AttrValue&& other) noexcept;
    ~AttrValue() {
        if (m_kind == String || m_kind == Vector) freePayload();
    }

    /// Convenience makers for tests and callers that build values.
    static AttrValue makeInt(int64_t v);
    static AttrValue makeReal(double v);
    static AttrValue makeString(const char* text);
    static AttrValue makeFromText(const char* text, int kind);

    // Setters: each frees the old owned payload first.
    void setInt(int64_t v);
    /// Stored as given (double precision).
    void setReal(double v);
    void setHandle(uint64_t handle);
    /// A date (kind Date) or time (kind Time) at the given instant in seconds
    /// since 1970 UTC, taken as it is (not moved to midnight or to 1 January
    /// 2005); any other kind gives the empty value.
    void setInstant(int64_t instant, int kind);
    /// A private copy of text; null stores the empty text.
    void setString(const char* text);
    void setString(const std::string& text) { setString(text.c_str()); }
    /// A private copy of count floats (count 0 allowed; values may be null then).
    void setVector(const float* values, int count);
    /// Reads text as the given kind: 0 leading integer (0 when none, saturated
    /// at the 64-bit limits), 1 leading decimal number (digits, point,
    /// exponent; 0 when none, never infinite: an overflow gives the largest
    /// finite real of its sign), 3 a string copy, 4 a date when isDateText
    /// holds (years 0-69 mean 2000+y, 70-99 mean 1900+y, 100 and more as
    /// written) else a string, 5 a time hh:mm on 1 January 2005 when
    /// isTimeText holds else a string; any other kind gives the empty value.
    void setFromText(const char* text, int kind);
    /// The default of a kind: 0, 0.0, handle 0, "", date 1990-01-01, time
    /// 00:00, or empty (kind 7 and unknown kinds).
    void resetToDefault(int kind);
    /// Keeps this value's kind and takes source converted to it: integer and
    /// real through toInt/toReal, string through format, date/time/handle only
    /// from a source of the same kind (else unchanged), an empty value becomes
    /// a copy of source, a vector stays unchanged.
    void assignConverted(const AttrValue& source);
    /// An end of a column's range: assignConverted, except that a number
    /// stays exactly what it is when this value is a number too (7.25 in a
    /// column that starts with an integer is 7.25).
    void assignRangeEnd(const AttrValue& source);
    /// Makes the value empty (kind 7), freeing any owned payload.
    void clear();

    int kind() const { return m_kind & KindMask; }
    bool isEmpty() const { return kind() == Empty; }

    /// integer: itself; real: truncated towards zero (saturated at the 64-bit
    /// limits, 0 for NaN); string: leading decimal integer (0 when none);
    /// other kinds 0.
    int64_t toInt() const;
    /// integer converted (exact up to 2^53); real itself; string leading
    /// decimal number (0 when none); date: its instant in seconds; other kinds
    /// (a time of day included) 0.
    double toReal() const;
    /// The value as text: "%d", "%f" (six decimals), "%x" for handles, the
    /// string itself, "YYYY-MM-DD" for dates, "HH:MM" for times, "" for
    /// vectors and empty values. The result is owned by the caller.
    std::string format() const;
    /// Writes format() into buf (at most size bytes including the zero) and
    /// returns buf; strings are truncated to fit. No allocation. A buffer of
    /// FormatBufferSize holds the text of every kind but strings.
    const char* formatTo(char* buf, size_t size) const;
    /// Room for the formatted text of any number, date or time (the largest
    /// real prints with 309 digits before its six decimals).
    static constexpr size_t FormatBufferSize = 384;

    /// Raw payloads (meaningful for the matching kind only).
    int64_t intValue() const { return m_u.i; }
    double realValue() const { return m_u.r; }
    uint64_t handleValue() const { return m_u.h; }
    /// The text of a string value (never null for kind 3; null for others).
    /// Owned by the value: valid until the value changes or dies.
    const char* stringValue() const { return kind() == String ? m_u.s : nullptr; }
    /// The instant of a date or time value, in seconds since 1970 UTC.
    int64_t instant() const { return m_u.t; }
    /// Element count and elements of a vector value (0 and null otherwise).
    int vectorCount() const;
    const float* vectorData() const;

    /// Year, month 1-12 and day of a date value in local time; outputs are
    /// left unchanged for a value of another kind.
    void dateParts(int& year, int& month, int& day) const;
    /// Hour and minute of a time value in local time; outputs unchanged for
    /// other kinds.
    void timeParts(int& hour, int& minute) const;

    /// Equality by the rules of this value's kind (integer 0 equals an empty
    /// value, but an empty value equals only an empty value).
    bool equals(const AttrValue& other) const;
    /// Strict order by the rules of this value's kind; never true against an
    /// empty value, always true from an empty value to a non-empty one.
    bool less(const AttrValue& other) const;
    /// Negative, zero or positive by the rules of this value's kind (integers
    /// give their difference, saturated to the int range; an empty value
    /// gives -1 against anything).
    int compare(const AttrValue& other) const;

private:
    friend class RowCache;
    friend class TextPool;
    // A string payload the value does not own (bit set in m_kind): used only
    // inside the row cache, whose string pool outlives its values. Copies of
    // such a value always own their text.
    static constexpr int32_t Borrowed = 0x100;
    static constexpr int32_t KindMask = 0xff;
    void setBorrowedString(const char* pooled);
    void freePayload();
    void copyFrom(const AttrValue& other);

    struct VectorHolder;
    union {
        int64_t i;
        double r;
        uint64_t h;
        char* s;
        int64_t t;
        VectorHolder* v;
        uint64_t bits;
    } m_u;
    int32_t m_kind = Empty;
};

static_assert(sizeof(AttrValue) == 16, "a value is an 8-byte payload and a kind");

/// The order in which sorts, ranges and value maps arrange values: -1, 0 or
/// 1. Integers and reals compare with each other by their exact value (a
/// 64-bit integer against a real without rounding either); values of the
/// same other kind compare by AttrValue::compare. Kinds that cannot be
/// compared with each other are ordered by kind - empty values first, then
/// numbers, handles, strings, dates, times, vectors - so that the order is a
/// strict weak order over any mix of values (a real NaN comes before every
/// other number).
/// orderCompare for any two values (orderCompare handles the common case of
/// two numbers of one kind inline and calls this for the rest).
int orderCompareMixed(const AttrValue& a, const AttrValue& b);

inline int orderCompare(const AttrValue& a, const AttrValue& b) {
    // Scans compare values of one kind over and over: numbers inline.
    if (a.kind() == b.kind()) {
        if (a.kind() == AttrValue::Real) {
            double x = a.realValue(), y = b.realValue();
            if (x < y) return -1;
            if (x > y) return 1;
            if (x == y) return 0; // else a NaN: the general rule orders it
        } else if (a.kind() == AttrValue::Integer) {
            return a.intValue() < b.intValue() ? -1 : (a.intValue() > b.intValue() ? 1 : 0);
        }
    }
    return orderCompareMixed(a, b);
}

/// orderCompare as a less-than, for ordered containers and sorts.
struct AttrValueOrder {
    bool operator()(const AttrValue& a, const AttrValue& b) const { return orderCompare(a, b) < 0; }
};

#include "CsvReader.h"
#include "PlainFile.h"

#include <csv.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

constexpr size_t kSampleBytes = 64 * 1024;
constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kMaxField = 16u << 20;
constexpr size_t kMaxName = 64;
// The most columns a table can have (SQLite's default limit).
constexpr size_t kMaxColumns = 2000;

bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits s[0..n) as a number (n small, all digits).
int digitsValue(const char* s, size_t n) {
    int v = 0;
    for (size_t i = 0; i < n; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

bool allDigits(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!isDigit(s[i])) return false;
    return true;
}

// YYYY-MM-DD with a real month and day.
bool isIsoDate(const char* s, size_t n) {
    if (n != 10 || s[4] != '-' || s[7] != '-') return false;
    if (!allDigits(s, 4) || !allDigits(s + 5, 2) || !allDigits(s + 8, 2)) return false;
    const int y = digitsValue(s, 4), m = digitsValue(s + 5, 2), d = digitsValue(s + 8, 2);
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

// H:MM, HH:MM or HH:MM:SS of a real time of day.
bool isIsoTime(const char* s, size_t n) {
    size_t h = n >= 2 && s[1] == ':' ? 1 : 2;
    if (n != h + 3 && n != h + 6) return false;
    if (!allDigits(s, h) || s[h] != ':' || !allDigits(s + h + 1, 2)) return false;
    if (digitsValue(s, h) > 23 || digitsValue(s + h + 1, 2) > 59) return false;
    if (n == h + 6) {
        if (s[h + 3] != ':' || !allDigits(s + h + 4, 2) || digitsValue(s + h + 4, 2) > 59)
            return false;
    }
    return true;
}

bool isNullMarker(const char* s, size_t n) {
    switch (n) {
    case 0:
        return true;
    case 2:
        return std::memcmp(s, "NA", 2) == 0;
    case 3:
        return std::memcmp(s, "N/A", 3) == 0;
    case 4:
        return std::memcmp(s, "NULL", 4) == 0 || std::memcmp(s, "null", 4) == 0;
    default:
        return false;
    }
}

// The double nearest to a decimal number [-]digits[.digits][e...] (length n).
// Most values of data files have few digits: those are computed exactly here
// (mantissa and power of ten both exact as doubles, so one division rounds
// correctly); the others go through strtod.
double decimalToDouble(const char* s, size_t n) {
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = s[0] == '-' ? 1 : 0;
    uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    bool point = false, simple = true;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c == '.') {
            point = true;
        } else if (isDigit(c)) {
            if (mantissa == 0 && c == '0') { // leading zeros cost no precision
                if (point) ++scale;
                continue;
            }
            if (++digits > 15) {
                simple = false;
                break;
            }
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            if (point) ++scale;
        } else {
            simple = false; // an exponent
            break;
        }
    }
    if (simple && scale <= 22) {
        const double v = static_cast<double>(mantissa) / kPow10[scale];
        return s[0] == '-' ? -v : v;
    }
    char buf[512];
    if (n >= sizeof buf) return std::strtod(std::string(s, n).c_str(), nullptr);
    std::memcpy(buf, s, n);
    buf[n] = '\0';
    return std::strtod(buf, nullptr);
}

// The common case of a real column in one scan: [-]digits[.digits] with at
// most 15 significant digits and 22 decimals, no meaningless leading zero
// (which parseReal refuses too). False for anything else, which then takes
// the general way.
bool shortDecimal(const char* s, size_t n, double* out) {
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = s[0] == '-' ? 1 : 0;
    const size_t start = i;
    uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c == '.') {
            if (point) return false;
            point = true;
        } else if (isDigit(c)) {
            if (point) ++scale;
            if (mantissa == 0 && c == '0') continue;
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        } else {
            return false;
        }
    }
    const size_t intDigits = point ? std::strchr(s + start, '.') - (s + start) : n - start;
    if (!point || n == start + 1 || scale > 22 || (intDigits > 1 && s[start] == '0')) return false;
    const double v = static_cast<double>(mantissa) / kPow10[scale];
    *out = start ? -v : v;
    return true;
}

// A decimal integer of 64 bits: optional minus, no leading zero (but "0").
bool parseInteger(const char* s, size_t n, int64_t* out) {
    size_t i = s[0] == '-' ? 1 : 0;
    const size_t digits = n - i;
    if (digits == 0 || digits > 19 || !allDigits(s + i, digits)) return false;
    if (digits > 1 && s[i] == '0') return false;
    uint64_t v = 0;
    for (size_t k = i; k < n; ++k)
        v = v * 10 + static_cast<uint64_t>(s[k] - '0');
    const bool negative = i == 1;
    if (v > (negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1)) return false;
    if (out) *out = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return true;
}

// A decimal number with a point or an exponent (or both), finite as a double.
bool parseReal(const char* s, size_t n, double* out) {
    size_t i = s[0] == '-' ? 1 : 0;
    const size_t intStart = i;
    while (i < n && isDigit(s[i]))
        ++i;
    const size_t intDigits = i - intStart;
    if (intDigits > 1 && s[intStart] == '0') return false; // "007.5" means a code
    size_t fracDigits = 0;
    bool point = false, exponent = false;
    if (i < n && s[i] == '.') {
        point = true;
        ++i;
        while (i < n && isDigit(s[i])) {
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        exponent = true;
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        const size_t expStart = i;
        while (i < n && isDigit(s[i]))
            ++i;
        if (i == expStart) return false;
    }
    if (i != n || !(point || exponent)) return false;
    // Without an exponent a number of up to 300 integer digits is finite.
    if (!exponent && intDigits <= 300) {
        if (out) *out = decimalToDouble(s, n);
        return true;
    }
    if (n > 400) return false;
    char buf[401];
    std::memcpy(buf, s, n);
    buf[n] = '\0';
    const double v = std::strtod(buf, nullptr);
    if (!std::isfinite(v)) return false;
    if (out) *out = v;
    return true;
}

bool hasHighBytes(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return true;
    return false;
}

std::string latin1ToUtf8(const char* s, size_t n) {
    std::string out;
    out.reserve(n + n / 4);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Binary content: a zero byte or a control character that text files do not
// hold (tab, line ends and form feed are fine).
bool looksBinary(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return true;
    }
    return false;
}

int spaceOnly(unsigned char c) {
    return c == ' ';
}

// A name's lower-case form for comparisons without case (ASCII, as SQL does).
std::string foldCase(const std::string& s) {
    std::string f = s;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return f;
}

// Cuts a name to at most max bytes without splitting a UTF-8 sequence.
std::string cutName(std::string name, size_t max) {
    if (name.size() <= max) return name;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    name.resize(n);
    return name;
}

} // namespace

bool isValidUtf8(const char* text, size_t n) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

CsvFieldClass classifyCsvField(const char* s, size_t n) {
    if (isNullMarker(s, n)) return CsvNull;
    const char c = s[0];
    if (isDigit(c) || c == '-' || c == '.') {
        if (parseInteger(s, n, nullptr)) return CsvInteger;
        if (parseReal(s, n, nullptr)) return CsvReal;
        if (isIsoDate(s, n)) return CsvDate;
        if (n > 11 && s[10] == ' ' && isIsoDate(s, 10) && isIsoTime(s + 11, n - 11) &&
            s[12] != ':') // the hour has two digits here
            return CsvDateTime;
        if (isIsoTime(s, n)) return CsvTime;
    }
    return CsvText;
}

const char* csvColumnType(unsigned mask) {
    if (mask == 0 || (mask & CsvText)) return "TEXT";
    if (mask == CsvInteger) return "INTEGER";
    if ((mask & ~unsigned(CsvInteger | CsvReal)) == 0) return "REAL";
    if (mask == CsvDate) return "DATE";
    if ((mask & ~unsigned(CsvDate | CsvDateTime)) == 0) return "DATETIME";
    if (mask == CsvTime) return "TIME";
    return "TEXT";
}

// ---- the streaming parser ------------------------------------------------------------

namespace {

// The first pass's findings, gathered field by field as the parser goes: the
// header's names, each column's field classes, the number of records and
// whether all text is UTF-8.
struct Typing {
    bool header = false;
    bool first = true; // no record finished yet
    std::vector<std::string> names;
    std::vector<unsigned> masks;
    size_t column = 0;
    int64_t rows = 0;
    bool utf8 = true;
    bool tooWide = false; // a record with more fields than a table can have

    void field(const char* s, size_t n) {
        if (first && header) {
            if (names.size() >= kMaxColumns) {
                tooWide = true;
                return;
            }
            names.emplace_back(s, s ? n : 0);
            checkText(s, n);
            return;
        }
        if (column >= kMaxColumns) {
            tooWide = true;
            return;
        }
        if (column >= masks.size()) masks.resize(column + 1, 0);
        unsigned& mask = masks[column++];
        if (!s) n = 0;
        // A column that holds text stays TEXT: no need to look again.
        if (mask & CsvText) {
            checkText(s, n);
            return;
        }
        const CsvFieldClass k = n ? classifyCsvField(s, n) : CsvNull;
        mask |= k;
        if (k == CsvText) checkText(s, n);
    }
    void row() {
        if (!(first && header)) ++rows;
        first = false;
        column = 0;
    }
    void checkText(const char* s, size_t n) {
        if (utf8 && n && hasHighBytes(s, n)) utf8 = isValidUtf8(s, n);
    }
};

} // namespace

class CsvRowSource::Reader {
public:
    Reader(FILE* file, char delimiter, const std::function<bool()>& tick)
        : m_file(file), m_tick(tick) {
        csv_init(&m_parser, 0);
        csv_set_delim(&m_parser, static_cast<unsigned char>(delimiter));
        // The field buffer grows by this much at a time: large steps keep a
        // long field from being copied over and over.
        csv_set_blk_size(&m_parser, 1u << 20);
        // Tabs inside fields are data; only blanks around a field are trimmed.
        if (delimiter == '\t') csv_set_space_func(&m_parser, spaceOnly);
        m_buffer.resize(kChunkBytes);
    }
    ~Reader() {
        csv_free(&m_parser);
        if (m_file) std::fclose(m_file);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    /// The next record's fields (valid until the next call); false at the end
    /// or with a reason in error.
    bool next(std::vector<CsvField>& fields, std::string& error) {
        while (m_row == m_rowEnds.size()) {
            if (m_finished) return false;
            // Every complete record was handed out; keep the fields of the
            // record still being parsed (which the next chunk completes) at
            // the front, and the buffers' capacity for the next chunk.
            size_t bytes = 0, kept = 0;
            if (m_field < m_fields.size()) {
                const size_t from = m_fields[m_field].first;
                bytes = m_arena.size() - from;
                std::memmove(&m_arena[0], m_arena.data() + from, bytes);
                for (size_t i = m_field; i < m_fields.size(); ++i)
                    m_fields[kept++] = {m_fields[i].first - from, m_fields[i].second};
            }
            m_arena.resize(bytes);
            m_fields.resize(kept);
            m_rowEnds.clear();
            m_row = 0;
            m_field = 0;
            if (!fill(error)) return false;
        }
        fields.clear();
        for (const size_t end = m_rowEnds[m_row]; m_field < end; ++m_field)
            fields.push_back({m_arena.data() + m_fields[m_field].first, m_fields[m_field].second});
        ++m_row;
        return true;
    }

    /// Typing mode: fields go to typing as they are parsed instead of being
    /// kept as records (drive it with fill() until finished()).
    void setTyping(Typing* typing) { m_typing = typing; }
    bool finished() const { return m_finished; }

    /// Reads and parses the next chunk (at the end, finishes the last
    /// record); false with a reason in error.
    bool fill(std::string& error) {
        const size_t n = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
        if (n == 0) {
            if (std::ferror(m_file)) {
                error = "cannot read the file";
                return false;
            }
            csv_fini(&m_parser, onField, onRow, this);
            m_finished = true;
            return true;
        }
        if (std::memchr(m_buffer.data(), '\0', n)) {
            error = "not a text file (binary content)";
            return false;
        }
        if (csv_parse(&m_parser, m_buffer.data(), n, onField, onRow, this) != n) {
            error = csv_strerror(csv_error(&m_parser));
            return false;
        }
        if (m_parser.entry_pos > kMaxField) {
            error = "a field longer than 16 MiB (an unclosed quote?)";
            return false;
        }
        if (m_typing && m_typing->tooWide) {
            error = "a row with more than 2000 fields (the most a table can have)";
            return false;
        }
        if (m_tick && !m_tick()) {
            error = "loading was cancelled";
            return false;
        }
        return true;
    }

private:
    static void onField(void* s, size_t n, void* self) {
        auto* r = static_cast<Reader*>(self);
        if (r->m_typing) {
            r->m_typing->field(static_cast<const char*>(s), n);
            return;
        }
        r->m_fields.emplace_back(r->m_arena.size(), n);
        if (n) r->m_arena.append(static_cast<const char*>(s), n);
        r->m_arena += '\0';
    }
    static void onRow(int, void* self) {
        auto* r = static_cast<Reader*>(self);
        if (r->m_typing) {
            r->m_typing->row();
            return;
        }
        r->m_rowEnds.push_back(r->m_fields.size());
    }

    FILE* m_file;
    std::function<bool()> m_tick;
    csv_parser m_parser;
    std::vector<char> m_buffer;
    std::string m_arena;
    std::vector<std::pair<size_t, size_t>> m_fields; // offset and length in the arena
    std::vector<size_t> m_rowEnds;                   // one past each record's last field
    size_t m_row = 0, m_field = 0;
    bool m_finished = false;
    Typing* m_typing = nullptr;
};

// ---- sniffing ------------------------------------------------------------------------

namespace {

struct Counting {
    std::vector<size_t> counts;
    size_t fields = 0;
    std::vector<std::string> first; // the fields of the first record
};

void countField(void* s, size_t n, void* self) {
    auto* c = static_cast<Counting*>(self);
    if (c->counts.empty()) c->first.emplace_back(static_cast<const char*>(s), s ? n : 0);
    ++c->fields;
}

void countRow(int, void* self) {
    auto* c = static_cast<Counting*>(self);
    c->counts.push_back(c->fields);
    c->fields = 0;
}

Counting countFields(const std::string& sample, char delimiter) {
    Counting c;
    csv_parser p;
    csv_init(&p, 0);
    csv_set_delim(&p, static_cast<unsigned char>(delimiter));
    csv_set_blk_size(&p, 1u << 20);
    if (delimiter == '\t') csv_set_space_func(&p, spaceOnly);
    csv_parse(&p, sample.data(), sample.size(), countField, countRow, &c);
    csv_fini(&p, countField, countRow, &c);
    csv_free(&p);
    return c;
}

} // namespace

CsvDialect sniffCsvDialect(const std::string& sample, bool preferTab) {
    CsvDialect best;
    double bestScore = -1;
    size_t bestMode = 0;
    Counting bestCounts;
    const char order[2][4] = {{',', '\t', ';', '|'}, {'\t', ',', ';', '|'}};
    for (char d : order[preferTab ? 1 : 0]) {
        Counting c = countFields(sample, d);
        if (c.counts.empty()) continue;
        // The most common number of fields, and the share of records that
        // have it: the right delimiter splits every record alike.
        std::map<size_t, size_t> freq;
        for (size_t n : c.counts)
            ++freq[n];
        size_t mode = 0, modeCount = 0;
        for (const auto& f : freq)
            if (f.second > modeCount || (f.second == modeCount && f.first > mode)) {
                mode = f.first;
                modeCount = f.second;
            }
        if (mode < 2) continue;
        const double score = double(modeCount) / double(c.counts.size());
        if (score > bestScore + 1e-9 || (score > bestScore - 1e-9 && mode > bestMode)) {
            bestScore = score;
            bestMode = mode;
            best.delimiter = d;
            bestCounts = std::move(c);
        }
    }
    if (bestScore < 0) {
        best.delimiter = preferTab ? '\t' : ',';
        bestCounts = countFields(sample, best.delimiter);
    }
    // A header names columns: no number, date or time among its fields, and
    // at least one name.
    bool anyName = false, anyValue = false;
    for (const std::string& f : bestCounts.first) {
        const CsvFieldClass k = classifyCsvField(f.data(), f.size());
        if (k == CsvText)
            anyName = true;
        else if (k != CsvNull)
            anyValue = true;
    }
    best.header = anyName && !anyValue;
    return best;
}

// ---- the row source ------------------------------------------------------------------

namespace {

bool endsWithNoCase(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && foldCase(s.substr(s.size() - n)) == suffix;
}

// Skips a UTF-8 byte-order mark at the start of f; returns the bytes skipped.
long skipBom(FILE* f) {
    unsigned char bom[3] = {0, 0, 0};
    const size_t n = std::fread(bom, 1, 3, f);
    if (n == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF) return 3;
    std::fseek(f, 0, SEEK_SET);
    return 0;
}

} // namespace

CsvRowSource::CsvRowSource() = default;
CsvRowSource::~CsvRowSource() = default;

bool CsvRowSource::open(const std::string& fileName, const std::function<bool()>& tick,
                        std::string* error) {
    m_fileName = fileName;
    m_tick = tick;
    FILE* f = openPlainFile(fileName, error);
    if (!f) return false;
    skipBom(f);
    std::string sample(kSampleBytes, '\0');
    sample.resize(std::fread(&sample[0], 1, sample.size(), f));
    const bool more = std::fgetc(f) != EOF;
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) return fail(error, "cannot read the file");
    if (looksBinary(sample.data(), sample.size()))
        return fail(error, "not a text file (binary content)");
    if (sample.find_first_not_of(" \t\r\n\f\v") == std::string::npos)
        return fail(error, "empty file");
    if (more) { // do not judge the dialect by a cut record
        const size_t lastLine = sample.find_last_of('\n');
        if (lastLine != std::string::npos) sample.resize(lastLine + 1);
    }
    m_dialect = sniffCsvDialect(sample, endsWithNoCase(fileName, ".tsv") ||
                                            endsWithNoCase(fileName, ".tab"));

    // First pass: the header, the widest record, every column's classes and
    // whether the text is UTF-8.
    f = openPlainFile(fileName, error);
    if (!f) return false;
    skipBom(f);
    Reader pass(f, m_dialect.delimiter, tick);
    Typing typing;
    typing.header = m_dialect.header;
    pass.setTyping(&typing);
    std::string reason;
    while (!pass.finished())
        if (!pass.fill(reason)) return fail(error, reason.c_str());
    if (typing.first) return fail(error, "empty file");
    std::vector<std::string>& header = typing.names;
    m_masks = std::move(typing.masks);
    m_rows = typing.rows;
    const bool utf8 = typing.utf8;
    m_latin1 = !utf8;

    // Column names: the header's (made usable), "column<N>" without one, and
    // "extra<K>" for fields beyond the header.
    const size_t count = std::max(header.size(), m_masks.size());
    m_masks.resize(count, 0);
    m_columns.clear();
    std::map<std::string, int> taken; // folded name -> uses
    int extra = 0;
    for (size_t i = 0; i < count; ++i) {
        std::string name;
        if (i < header.size()) {
            name = m_latin1 ? latin1ToUtf8(header[i].data(), header[i].size()) : header[i];
            for (char& c : name)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            name = cutName(name, kMaxName);
            if (name.find_first_not_of(' ') == std::string::npos)
                name = "column" + std::to_string(i + 1);
        } else {
            name = m_dialect.header ? "extra" + std::to_string(++extra)
                                    : "column" + std::to_string(i + 1);
        }
        std::string unique = name;
        for (int k = 2; taken.count(foldCase(unique)); ++k)
            unique = name + "_" + std::to_string(k);
        taken[foldCase(unique)] = 1;
        m_columns.push_back({unique, csvColumnType(m_masks[i])});
    }

    // Second pass, read by next().
    f = openPlainFile(fileName, error);
    if (!f) return false;
    skipBom(f);
    m_reader.reset(new Reader(f, m_dialect.delimiter, tick));
    m_converted.assign(count, std::string());
    if (m_dialect.header) {
        if (!m_reader->next(m_fieldsScratch, m_error)) return fail(error, m_error.c_str());
    }
    return true;
}

bool CsvRowSource::next(std::vector<SourceValue>& row) {
    if (!m_reader) return false;
    std::vector<CsvField>& fields = m_fieldsScratch;
    if (!m_reader->next(fields, m_error)) return false;
    if (fields.size() > m_columns.size()) {
        m_error = "the file changed while it was read";
        return false;
    }
    row.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        SourceValue& v = row[i];
        v.kind = SourceValue::Null;
        if (i >= fields.size()) continue;
        const char* s = fields[i].text;
        const size_t n = fields[i].length;
        if (isNullMarker(s, n)) continue;
        const unsigned mask = m_masks[i];
        if (mask == CsvInteger && parseInteger(s, n, &v.integer)) {
            v.kind = SourceValue::Integer;
            continue;
        }
        if ((mask & ~unsigned(CsvInteger | CsvReal)) == 0 && (mask & CsvReal)) {
            if (shortDecimal(s, n, &v.real)) {
                v.kind = SourceValue::Real;
                continue;
            }
            int64_t whole = 0;
            if (parseInteger(s, n, &whole)) {
                v.real = static_cast<double>(whole);
                v.kind = SourceValue::Real;
                continue;
            }
            if (parseReal(s, n, &v.real)) {
                v.kind = SourceValue::Real;
                continue;
            }
        }
        v.kind = SourceValue::Text;
        if (m_latin1 && hasHighBytes(s, n)) {
            m_converted[i] = latin1ToUtf8(s, n);
            v.text = m_converted[i].data();
            v.length = m_converted[i].size();
        } else {
            v.text = s;
            v.length = n;
        }
    }
    return true;
}

#pragma once
// Reading CSV and TSV files as typed tables (parsing by libcsv, RFC 4180:
// quoted fields, doubled quotes, delimiters and line breaks inside quotes,
// CRLF line ends).
//
// The dialect is guessed from the first 64 KiB: the delimiter among ',' tab
// ';' '|', whether the first line names the columns, and a UTF-8 byte-order
// mark, which is dropped. The file is then read twice, streaming, so memory
// stays bounded whatever its size: the first pass types every column from all
// of its values, the second hands out the typed rows.
//
// Column types: INTEGER when every non-empty value is a 64-bit decimal
// integer without meaningless leading zeros ("00501" is text); REAL when every
// non-empty value is such an integer or a decimal number (exponents allowed);
// DATE (YYYY-MM-DD), DATETIME (YYYY-MM-DD HH:MM[:SS], dates allowed too) and
// TIME (HH:MM[:SS]) when every value has that form, stored as their text;
// TEXT otherwise, also for a column with no value at all. One stray text
// keeps a column TEXT, so nothing is ever turned into a number it is not.
// Empty fields and the markers NA, N/A, NULL and null are NULL in any column.
//
// Awkward files: a row with fewer fields than the header gets NULLs; a row
// with more keeps the surplus in extra columns "extra1", "extra2", ...; header
// names are made usable (an empty name becomes "column<N>", a name longer than
// 64 bytes is cut, repeats get "_2", "_3", ... compared without case, as SQL
// does); blank lines are skipped. Text that is not valid UTF-8 is read as
// Latin-1 and converted. A file with a zero byte or other binary control
// characters is refused, as is an empty one.

#include "RowSource.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// The guessed shape of a delimited text.
struct CsvDialect {
    char delimiter = ',';
    bool header = true;
};

/// Guesses delimiter and header from the start of a file (BOM already
/// removed). sample may end inside a row; preferTab breaks ties in favour of
/// the tab (for files named .tsv or .tab).
CsvDialect sniffCsvDialect(const std::string& sample, bool preferTab = false);

/// What one field holds, as bits so that a column's fields can be or-ed.
enum CsvFieldClass : unsigned {
    CsvNull = 0, ///< empty, NA, N/A, NULL or null
    CsvInteger = 1,
    CsvReal = 2,
    CsvDate = 4,
    CsvDateTime = 8,
    CsvTime = 16,
    CsvText = 32,
};

/// The class of one field's text (length n, no terminator needed).
CsvFieldClass classifyCsvField(const char* text, size_t n);

/// The declared type of a column whose fields had the classes or-ed in mask:
/// "INTEGER", "REAL", "DATE", "DATETIME", "TIME" or "TEXT".
const char* csvColumnType(unsigned mask);

/// Whether text (length n) is valid UTF-8.
bool isValidUtf8(const char* text, size_t n);

/// One field of a record: text (ending with a zero byte) and length.
struct CsvField {
    const char* text = nullptr;
    size_t length = 0;
};

/// A CSV or TSV file as a row source. open() reads the whole file once to
/// guess the dialect and type the columns; next() then reads it again and
/// hands out one typed row per record (the header excluded). The file is only
/// read, never written.
class CsvRowSource : public RowSource {
public:
    CsvRowSource();
    ~CsvRowSource() override;
    CsvRowSource(const CsvRowSource&) = delete;
    CsvRowSource& operator=(const CsvRowSource&) = delete;

    /// Opens and types fileName. tick (may be empty) is called after every
    /// 64 KiB read; returning false cancels. False with a reason in *error:
    /// "no such file", "cannot read the file", "empty file", "not a text file
    /// (binary content)", "a field longer than 16 MiB (an unclosed quote?)",
    /// "a row with more than 2000 fields (the most a table can have)",
    /// "loading was cancelled", or libcsv's message.
    bool open(const std::string& fileName, const std::function<bool()>& tick, std::string* error);

    const std::vector<SourceColumn>& columns() const override { return m_columns; }
    bool next(std::vector<SourceValue>& row) override;
    const std::string& error() const override { return m_error; }

    const CsvDialect& dialect() const { return m_dialect; }
    /// Whether the text was not valid UTF-8 and is read as Latin-1.
    bool latin1() const { return m_latin1; }
    /// Number of data rows (the header excluded), known after open().
    int64_t rowCount() const { return m_rows; }

    class Reader; // the streaming parser behind both passes

private:
    std::unique_ptr<Reader> m_reader;
    std::string m_fileName;
    std::function<bool()> m_tick;
    CsvDialect m_dialect;
    std::vector<SourceColumn> m_columns;
    std::vector<unsigned> m_masks;
    bool m_latin1 = false;
    int64_t m_rows = 0;
    std::vector<std::string> m_converted; // Latin-1 fields turned into UTF-8
    std::vector<CsvField> m_fieldsScratch;
    std::string m_error;
};

#pragma once
// The kind of a table column, decided from the value of its first row, and
// the status codes reported by every read of table values.

/// Column kinds (numbers are part of the program's vocabulary).
enum ColumnType {
    ColumnInteger = 0, ///< first row holds an SQLite integer
    ColumnReal = 1,    ///< first row holds an SQLite float
    ColumnText = 2,    ///< text that is neither a date nor a time ("NULL" counts as text)
    ColumnBlob = 3,    ///< first row holds a blob
    ColumnDate = 4,    ///< text for which isDateText holds
    ColumnTime = 5,    ///< text for which isTimeText holds and isDateText does not
    ColumnUnknown = 6, ///< SQL NULL, no row, no such column, or no database
};

/// Status of a value read (an int out-parameter of the table access calls).
enum ReadStatus {
    ReadOk = 0,           ///< the value was read
    ReadNoRow = 1,        ///< no database, the statement failed, or no row with that rowid
    ReadNoColumn = 2,     ///< the column is not a column of the table
    ReadColumnsFailed = 3 ///< the statement listing the column names failed
};

/// The AttrValue kind used for values of a column kind: integer 0, real 1,
/// text 3 (string), date 4, time 5; blob and unknown give 7 (empty).
int attrKindForColumnType(int columnType);

/// The column kind of a first-row text: ColumnText for "NULL", ColumnDate for
/// a date text, ColumnTime for a time text, else ColumnText.
ColumnType columnTypeOfText(const char* text);

/*
 * Maps column kinds to the value kinds their cells are read as, and classifies a first-row text as
 * date, time or plain text.
 */
#include "ColumnType.h"

#include "AttrValue.h"

#include <cstring>

int attrKindForColumnType(int columnType) {
    switch (columnType) {
    case ColumnInteger:
        return AttrValue::Integer;
    case ColumnReal:
        return AttrValue::Real;
    case ColumnText:
        return AttrValue::String;
    case ColumnDate:
        return AttrValue::Date;
    case ColumnTime:
        return AttrValue::Time;
    default:
        return AttrValue::Empty;
    }
}

ColumnType columnTypeOfText(const char* text) {
    if (!text || std::strcmp(text, "NULL") == 0) return ColumnText;
    // Tried before time, so a text that both tests accept counts as a date.
    if (isDateText(text)) return ColumnDate;
    if (isTimeText(text)) return ColumnTime;
    return ColumnText;
}

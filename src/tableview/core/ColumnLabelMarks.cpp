#include "ColumnLabelMarks.h"

#include <algorithm>

ColumnLabelMarks columnLabelMarks(int colLeft, int colRight, int labelHeight, int digitWidth) {
    ColumnLabelMarks marks;
    marks.arrowLeft = colRight - (2 * labelHeight / 3) - 2;
    marks.digitLeft = marks.arrowLeft - std::max(0, digitWidth);
    // In a column narrower than its marks the text gets no room at all.
    marks.textRight = std::max(colLeft, marks.digitLeft - 2);
    return marks;
}

#pragma once
// Where the sort marks of a column label go: the ascending/descending arrow
// at the label's right, the level number left of it when several columns are
// sorted, and the label text left of both, so a mark never covers a letter.
// Pixels in the label strip's unscrolled x; integer arithmetic.

struct ColumnLabelMarks {
    /// Left of the arrow image (2 * labelHeight / 3 wide, 2 pixels from the
    /// column's right edge).
    int arrowLeft = 0;
    /// Left of the level number; equals arrowLeft when no number is shown.
    int digitLeft = 0;
    /// The label text ends left of this (2 pixels before the first mark).
    int textRight = 0;
};

/// The marks of a sorted column spanning [colLeft, colRight) in a label strip
/// labelHeight pixels high, whose level number is digitWidth pixels wide (0:
/// no number shown).
ColumnLabelMarks columnLabelMarks(int colLeft, int colRight, int labelHeight, int digitWidth);

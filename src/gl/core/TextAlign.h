#pragma once
// Where text sits against its anchor point: shared by the OpenGL fonts and
// the pure placement maths of titles and labels.

/// Alignment of text against its anchor point, one enumeration for both
/// directions. Vertical: AlignTop, AlignMiddle, AlignBaseline. Horizontal:
/// AlignLeft, AlignCentre, AlignRight.
enum TextAlign {
    AlignTop = 0,
    AlignMiddle = 1,
    AlignBaseline = 2,
    AlignLeft = 3,
    AlignCentre = 4,
    AlignRight = 5,
};

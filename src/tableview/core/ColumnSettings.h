#pragma once
// How one column of a table view is drawn: its value bars, colour schemes and
// cushion cut. The table grid keeps one per column; the cell drawing reads
// them.

#include "AttrValue.h"
#include "ColourSchemes.h"

struct ColumnSettings {
    /// Value bars drawn.
    bool barsOn = false;
    /// The column's minimum and maximum, the ends of the bars (empty until the
    /// bars are switched on).
    AttrValue minValue;
    AttrValue maxValue;
    /// ValueDifference(maxValue, minValue), in the column's own units; 0 when
    /// all values are equal (bars are then drawn full width).
    float valueRange = 0;
    /// Index of the value colour scheme and of the cushion colour scheme.
    int valueScheme = 0;
    int cushionScheme = 0;
    /// The column's own colour.
    Rgb baseColour{0.5f, 0.5f, 0.5f};
    /// Bars whose position along the range (0..1) is not above this are drawn
    /// transparent; 0 disables the test.
    float barThreshold = 0;
    /// The column's cushion cut setting, 0..1 (see thresholdCurve).
    float cushionThreshold = 0;
    /// true: bars run from the left edge; false: only a 2-pixel mark at the
    /// bar's end.
    bool fullBars = true;
    /// 1: clusters show their spread as an error bar after the bar.
    int errorView = 0;
    /// The functions of the schemes above.
    ValueColourFn valueSchemeFn = valueSchemeFunction(0);
    ValueColourFn errorColourFn = errorColour;
    CushionColourFn cushionSchemeFn = cushionSchemeFunction(0);
};

/*
 * Converts between row-height slider positions and row heights with a two-piece linear mapping,
 * and gives the fading cell zoom for bars added automatically on small rows.
 */
#include "RowHeightSlider.h"

namespace {
constexpr float kSubPixel = SubPixelPositions;
}

float sliderToRowHeight(int p) {
    const float x = static_cast<float>(p);
    if (x <= kSubPixel) return x / kSubPixel;
    return (x - kSubPixel) * (LargestRowHeight - 1) / (SliderScale - kSubPixel) + 1;
}

int rowHeightToSlider(float x) {
    if (!(x > 0)) return 0; // also a height that is not a number
    float p = x <= 1 ? kSubPixel * x
                     : kSubPixel + (SliderScale - kSubPixel) * (x - 1) / (LargestRowHeight - 1);
    // Clamping before the int cast makes a huge height give SliderMaximum instead of an
    // out-of-range conversion.
    if (p >= SliderMaximum) return SliderMaximum;
    return static_cast<int>(p);
}

float smallRowCellZoom(float x, bool barsAddedForSmallRows) {
    if (!barsAddedForSmallRows || x > SmallRowHeight) return 1.0f;
    return (SmallRowHeight - x) / SmallRowHeight + 0.1f;
}

#pragma once
// The table view's row-height slider: positions 0 .. SliderMaximum map onto
// row heights in pixels. The first 0.3 of the slider's scale (SubPixelPositions)
// covers rows of 0 to 1 pixel (0 asks the grid to fit every row into the window);
// the rest runs linearly from 1 pixel to LargestRowHeight at SliderScale and
// on beyond it.

/// Slider range and the constants of the mapping.
constexpr int SliderMaximum = 500;
constexpr int SliderScale = 400;
constexpr int SubPixelPositions = SliderScale * 3 / 10; // 120: the position of 1 pixel
constexpr float LargestRowHeight = 20.0f;

/// Row height of slider position p: p / 120 up to 120, then
/// (p - 120) * 19 / 280 + 1 (20 at 400, about 26.8 at 500). 0 -> 0, 60 -> 0.5,
/// 120 -> 1, 260 -> 10.5, 400 -> 20.
float sliderToRowHeight(int position);

/// Slider position of a row height x: trunc(120 x) up to 1 pixel, else
/// trunc(120 + 280 (x - 1) / 19), clamped to 0 .. SliderMaximum (a height
/// that is not a number gives 0). The two mappings truncate, so a round trip
/// may land a little lower (10 -> 252 -> 9.957).
int rowHeightToSlider(float x);

/// The rows at which the table view switches to its small-row mode: bars on
/// everywhere when no column has them (at most this many pixels).
constexpr float SmallRowHeight = 8.0f;

/// The cell zoom (opacity of bars, arrows and tints) at row height x: when
/// the bars were switched on automatically for small rows, (8 - x) / 8 + 0.1
/// at x up to 8 pixels, so they fade in as the rows shrink (0.1 at 8, 1.1 at
/// 0); otherwise 1.
float smallRowCellZoom(float x, bool barsAddedForSmallRows);

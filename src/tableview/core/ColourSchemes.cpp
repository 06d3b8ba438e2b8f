/*
 * Provides the colour schemes as plain functions picked by index, so the settings hold a function
 * pointer that the cell maths calls for each bar or cushion. The two lookup functions map an index
 * to one of the static functions and fall back to scheme 0. The value and cushion rainbows both go
 * through rainbowColour, which clamps its own input.
 */
#include "ColourSchemes.h"

#include "ColumnSettings.h"

#include <algorithm>
#include <cmath>

namespace {

float clamp01(float x) {
    return x > 0 ? std::min(x, 1.0f) : 0.0f; // NaN falls to 0
}

Rgb basicColours(const ColumnSettings& s, float) {
    return s.baseColour;
}
Rgb monochrome(const ColumnSettings&, float) {
    return {0.6f, 0.6f, 0.7f};
}
Rgb rainbowValue(const ColumnSettings&, float x) {
    return rainbowColour(x);
}
Rgb brightness(const ColumnSettings& s, float x) {
    // Clamping keeps x above 1 from brightening past the base colour.
    float k = clamp01(x);
    return {s.baseColour.r * k, s.baseColour.g * k, s.baseColour.b * k};
}

Rgb noColours(const ColumnSettings&, float, int) {
    return {1, 1, 1};
}
Rgb bicolourMono(const ColumnSettings&, float, int k) {
    // Alternating on the parity of k sets neighbouring cushions apart.
    return k % 2 == 0 ? Rgb{0.6f, 0.6f, 0.7f} : Rgb{1, 1, 1};
}
Rgb bicolourEvolution(const ColumnSettings& s, float, int k) {
    return k % 2 == 0 ? s.baseColour : Rgb{1, 1, 1};
}
Rgb rainbowSize(const ColumnSettings&, float x, int) {
    return rainbowColour(x);
}

} // namespace

// Index i of each name array must name the scheme that the matching lookup function returns for i.
const char* const valueSchemeNames[ValueSchemeCount] = {"Basic colors", "Monochrome",
                                                        "Rainbow (value)", "Brightness"};
const char* const cushionSchemeNames[CushionSchemeCount] = {
    "No colors", "Bicolor (mono/white)", "Bicolor (evolution)", "Rainbow (size)"};

Rgb rainbowColour(float x) {
    // Example: x 0 gives a 0.8 and B (3 - 0.2 - 1.2) / 2 = 0.8, dark blue; x 1 gives a 5.2 and R
    // (3 - 1.2 - 0.2) / 2 = 0.8, dark red.
    float a = 4.4f * clamp01(x) + 0.8f;
    auto part = [](float v) { return std::max(0.0f, v / 2); };
    return {part(3 - std::fabs(a - 4) - std::fabs(a - 5)),
            part(4 - std::fabs(a - 2) - std::fabs(a - 4)),
            part(3 - std::fabs(a - 1) - std::fabs(a - 2))};
}

ValueColourFn valueSchemeFunction(int index) {
    switch (index) {
    case 1:
        return monochrome;
    case 2:
        return rainbowValue;
    case 3:
        return brightness;
    default:
        return basicColours;
    }
}

CushionColourFn cushionSchemeFunction(int index) {
    switch (index) {
    case 1:
        return bicolourMono;
    case 2:
        return bicolourEvolution;
    case 3:
        return rainbowSize;
    default:
        return noColours;
    }
}

Rgb errorColour(const ColumnSettings&, float) {
    return {1, 0, 0};
}

Rgb barPaletteColour(int k) {
    static const unsigned char palette[BarPaletteSize][3] = {
        {180, 180, 220}, {200, 160, 120}, {200, 225, 200}, {200, 200, 100},
        {200, 50, 200},  {255, 200, 50},  {230, 170, 240}};
    // Example: k 9 gives index 2; a negative k goes to index 0 because its remainder would not be
    // a valid index.
    const unsigned char* c = palette[k > 0 ? k % BarPaletteSize : 0];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
}

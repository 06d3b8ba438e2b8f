#pragma once
// The colour scales of built views, as pure functions of values: a
// sequential scale (dark violet through teal to yellow, readable with the
// common colour-vision deficiencies), a diverging blue-orange scale around a
// centre, the market maps' red/green around a centre, and a palette of twelve
// categories with one grey for every other value.

#include "RendererMaths.h"

#include <string>
#include <vector>

/// Kinds as in ColourScaleKind (ViewDefinition.h): 1 sequential, 2 diverging,
/// 3 red/green, 4 categories; anything else draws the neutral grey.
class ColourScale {
public:
    int kind = 0;
    /// The values at the scale's ends (sequential: low is darkest, high
    /// brightest). Diverging scales reach full colour at the end farther
    /// from the centre, so equal distances look equally strong on both sides.
    double low = 0, high = 1;
    double centre = 0;
    /// Category names in palette order (at most kMaxCategories are coloured).
    std::vector<std::string> categories;

    static constexpr int kMaxCategories = 12;

    /// The colour of number v; a value that is not a number (NaN) or a scale
    /// without colours gives the neutral grey. Values beyond the ends take the
    /// end colour.
    Rgb colourOf(double v) const;
    /// The colour of category `index` of categories (the "other" grey for an
    /// index outside the first kMaxCategories).
    static Rgb categoryColour(int index);
    /// Grey of cushions without colour and of values without one.
    static Rgb neutral() { return Rgb{0.62f, 0.62f, 0.62f}; }
    /// Grey of the "Other" category.
    static Rgb otherGrey() { return Rgb{0.5f, 0.5f, 0.5f}; }
    /// The scale's name as the legend shows it ("sequential", "diverging
    /// around 0", "red/green around 0", "categories").
    std::string name() const;
};

/// A number as legends and tooltips show it: integers without decimals,
/// others with four significant digits, large ones grouped ("1,234,567").
std::string legendNumber(double v);

/// What a legend shows, ready to draw: an optional gradient with its end
/// (and centre) labels, colour swatches with texts, and lines of notes.
struct Legend {
    std::string title; ///< "colour: Margin (sequential)"
    bool gradient = false;
    ColourScale scale;
    std::string lowText, highText, centreText; ///< gradient labels (centre may be empty)
    struct Swatch {
        Rgb colour;
        std::string text;
    };
    std::vector<Swatch> swatches;
    std::vector<std::string> notes; ///< "area: sum of Amount", ...

    bool empty() const { return title.empty() && swatches.empty() && notes.empty(); }
    /// The legend as lines of text (title, "low … high" for a gradient, one
    /// line per swatch, then the notes): for tests and the tooltip's help.
    std::vector<std::string> lines() const;

    /// The legend of a numeric colour scale over `column`.
    static Legend forScale(const std::string& column, const ColourScale& scale);
    /// The legend of the categories of `column`: the first kMaxCategories
    /// with their colours, then "other" when there are more (or
    /// `otherRows` > 0).
    static Legend forCategories(const std::string& column, const std::vector<std::string>& names,
                                bool others);
    /// The legend of the market maps' compare colours: the change from
    /// `first` to `second` with the down, zero and up colours and their
    /// thresholds in percent.
    static Legend forCompare(const std::string& first, const std::string& second,
                             const CompareSettings& settings);
};

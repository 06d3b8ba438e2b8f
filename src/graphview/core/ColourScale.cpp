/*
 * Turns numbers and category indices into colours for built views, and builds the legends that
 * describe them. colourOf maps a value to a position in [0, 1] for its kind and passes it to ramp,
 * which blends neighbouring stops with mix; categoryColour indexes a fixed palette. The Legend
 * builders label scales through name and legendNumber. All state lives in the ColourScale and
 * Legend values passed in; the stop tables are constants local to their functions.
 */
#include "ColourScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Byte channels are scaled to the 0..1 floats that Rgb holds.
Rgb rgb(int r, int g, int b) {
    return Rgb{r / 255.0f, g / 255.0f, b / 255.0f};
}

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    const float u = static_cast<float>(t);
    return Rgb{a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u};
}

/// Piecewise linear through evenly spaced stops, t in [0, 1].
template <size_t N> Rgb ramp(const Rgb (&stops)[N], double t) {
    // Clamping first makes values beyond the ends take the end colours; t then counts positions
    // along the N - 1 segments.
    t = std::min(1.0, std::max(0.0, t)) * (N - 1);
    // Capping at N - 2 keeps t = 1 on the last segment. With five stops, t = 1 becomes 4, i = 3
    // and fraction 1, which gives stops[4]; t = 0.3 becomes 1.2, i = 1 and fraction 0.2.
    const size_t i = std::min(N - 2, static_cast<size_t>(t));
    return mix(stops[i], stops[i + 1], t - double(i));
}

} // namespace

Rgb ColourScale::colourOf(double v) const {
    if (std::isnan(v)) return neutral();
    switch (kind) {
    case 1: {
        static const Rgb stops[] = {rgb(68, 1, 84), rgb(59, 82, 139), rgb(33, 145, 140),
                                    rgb(94, 201, 98), rgb(253, 231, 37)};
        // A scale with high <= low has no span, so every value takes the middle colour.
        const double t = high > low ? (v - low) / (high - low) : 0.5;
        return ramp(stops, t);
    }
    case 2:
    case 3: {
        static const Rgb blueOrange[] = {rgb(5, 113, 176), rgb(146, 197, 222), rgb(236, 236, 236),
                                         rgb(244, 165, 98), rgb(202, 86, 0)};
        static const Rgb redGreen[] = {rgb(215, 25, 28), rgb(166, 97, 97), rgb(128, 128, 128),
                                       rgb(90, 160, 90), rgb(26, 170, 26)};
        // The farther end sets the extent. Low -2, high 10 and centre 0 give extent 10, so -2 maps
        // to t = 0.4 and never reaches the first stop.
        const double extent = std::max(std::fabs(centre - low), std::fabs(high - centre));
        // A zero extent, with both ends at the centre, draws the middle stop.
        const double t = extent > 0 ? 0.5 + 0.5 * (v - centre) / extent : 0.5;
        return ramp(kind == 2 ? blueOrange : redGreen, t);
    }
    default:
        return neutral();
    }
}

Rgb ColourScale::categoryColour(int index) {
    static const Rgb palette[kMaxCategories] = {
        rgb(78, 121, 167), rgb(242, 142, 43),  rgb(225, 87, 89),   rgb(118, 183, 178),
        rgb(89, 161, 79),  rgb(237, 201, 72),  rgb(176, 122, 161), rgb(255, 157, 167),
        rgb(156, 117, 95), rgb(148, 103, 189), rgb(23, 190, 207),  rgb(188, 189, 34)};
    // Negative indices also take the grey.
    if (index < 0 || index >= kMaxCategories) return otherGrey();
    return palette[index];
}

std::string ColourScale::name() const {
    switch (kind) {
    case 1:
        return "sequential";
    case 2:
        return "diverging around " + legendNumber(centre);
    case 3:
        return "red/green around " + legendNumber(centre);
    case 4:
        return "categories";
    default:
        return "none";
    }
}

std::string legendNumber(double v) {
    if (std::isnan(v)) return "-";
    char buf[64];
    // Whole numbers below 1e15 in magnitude are grouped. The magnitude is printed and the sign put
    // back, so -0.0 shows "0".
    if (std::fabs(v) < 1e15 && v == std::floor(v)) {
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(v));
        std::string digits = buf, grouped;
        for (size_t i = 0; i < digits.size(); ++i) {
            // A comma goes before each digit that has a multiple of three digits after it:
            // "1234567" gets commas before positions 1 and 4, giving "1,234,567".
            if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
            grouped += digits[i];
        }
        return (v < 0 ? "-" : "") + grouped;
    }
    // Fractions and huge values use four significant digits, so 3.14159 gives "3.142"; infinity
    // fails the range test and prints here.
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

std::vector<std::string> Legend::lines() const {
    std::vector<std::string> out;
    if (!title.empty()) out.push_back(title);
    // With a centre label the line reads "-10 | 0 | .. 10".
    if (gradient)
        out.push_back(lowText + (centreText.empty() ? "" : " | " + centreText + " |") + " .. " +
                      highText);
    for (const Swatch& s : swatches)
        out.push_back(s.text);
    out.insert(out.end(), notes.begin(), notes.end());
    return out;
}

Legend Legend::forScale(const std::string& column, const ColourScale& scale) {
    Legend legend;
    legend.title = "colour: " + column + " (" + scale.name() + ")";
    legend.gradient = true;
    legend.scale = scale;
    if (scale.kind == 2 || scale.kind == 3) {
        // The ends the colours reach, symmetric around the centre.
        const double extent =
            std::max(std::fabs(scale.centre - scale.low), std::fabs(scale.high - scale.centre));
        // The new ends make the labels match the colours that colourOf reaches: centre 0, low -2
        // and high 10 label the gradient -10 .. 10.
        legend.scale.low = scale.centre - extent;
        legend.scale.high = scale.centre + extent;
        legend.centreText = legendNumber(scale.centre);
    }
    legend.lowText = legendNumber(legend.scale.low);
    legend.highText = legendNumber(legend.scale.high);
    return legend;
}

Legend Legend::forCategories(const std::string& column, const std::vector<std::string>& names,
                             bool others) {
    Legend legend;
    legend.title = "colour: " + column;
    // Kind 4 is set, but gradient stays false, so lines() shows only the title and the swatches.
    legend.scale.kind = 4;
    const size_t shown = std::min(names.size(), size_t(ColourScale::kMaxCategories));
    for (size_t i = 0; i < shown; ++i)
        legend.swatches.push_back({ColourScale::categoryColour(int(i)), names[i]});
    // The grey swatch is added when the caller asks for it or when there are more than twelve
    // names.
    if (others || names.size() > shown)
        legend.swatches.push_back({ColourScale::otherGrey(), "other"});
    return legend;
}

Legend Legend::forCompare(const std::string& first, const std::string& second,
                          const CompareSettings& settings) {
    auto percent = [](float v) {
        char buf[32];
        // The + flag always shows the sign, and .2g keeps two significant digits, so 5 prints "+5
        // %".
        std::snprintf(buf, sizeof buf, "%+.2g %%", double(v));
        return std::string(buf);
    };
    Legend legend;
    legend.title = "colour: change from " + first + " to " + second;
    legend.swatches.push_back(
        {settings.downColour, "down: below " + percent(settings.lowerPercent)});
    legend.swatches.push_back({settings.zeroColour, "no change (blended between)"});
    legend.swatches.push_back({settings.upColour, "up: above " + percent(settings.upperPercent)});
    return legend;
}

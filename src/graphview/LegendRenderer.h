#pragma once
// Draws a view's legend over the finished picture, in the lower right corner
// of the node it is given (the root of the drawing): a colour ramp with its
// end values, or swatches of categories, and notes such as the size rule.
// Kept small and in a corner so it never covers the middle of the view.

#include "ColourScale.h"
#include "NodeRenderer.h"

#include <functional>

class LegendRenderer : public NodeRenderer {
public:
    explicit LegendRenderer(const Legend& legend);
    ~LegendRenderer() override;

    /// Draws the legend (after the children: the renderer is post-order)
    /// unless legends are hidden or the node is too small to hold it.
    void Render(TreeNode* node, RenderContext* context) override;
    std::string KindName() const override { return "Legend renderer"; }
    /// The legend explains the whole view, zoomed or not.
    bool explainsTheView() const override { return true; }

    const Legend& legend() const { return legend_; }
    void setLegend(const Legend& legend) { legend_ = legend; }
    /// Asked for the legend at every drawing (replacing the fixed one), for
    /// legends whose settings change while the view is shown.
    void setSource(std::function<Legend()> source) { source_ = std::move(source); }

    /// Whether legends are drawn in every view (process-wide; default true).
    static bool& shown();

    /// Size of the legend box in pixels for `legend` (text measured with
    /// `measure(text)`), for placing it without drawing.
    template <typename Measure>
    static void boxSize(const Legend& legend, Measure measure, int& width, int& height);

    static constexpr int kLine = 15;   ///< pixels per text line
    static constexpr int kMargin = 6;  ///< inside the box
    static constexpr int kSwatch = 10; ///< swatch square
    static constexpr int kRampWidth = 120;

private:
    Legend legend_;
    std::function<Legend()> source_;
};

template <typename Measure>
void LegendRenderer::boxSize(const Legend& legend, Measure measure, int& width, int& height) {
    int w = legend.gradient ? kRampWidth : 0;
    int lines = 0;
    auto add = [&](const std::string& text, int extra) {
        w = std::max(w, measure(text) + extra);
        ++lines;
    };
    if (!legend.title.empty()) add(legend.title, 0);
    if (legend.gradient) lines += 2; // the ramp and its labels
    for (const Legend::Swatch& s : legend.swatches)
        add(s.text, kSwatch + 4);
    for (const std::string& n : legend.notes)
        add(n, 0);
    width = w + 2 * kMargin;
    height = lines * kLine + 2 * kMargin;
}

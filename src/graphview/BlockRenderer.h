#pragma once
// Paints a node as a block: a vertical colour gradient over its rectangle
// and/or a border around it. In the level style (not fixed) the border
// colour, width and opacity follow the node's depth, so that the outer
// levels of a hierarchy get the wider, more visible frames.

#include "ShapeRenderer.h"

class BlockRenderer : public ShapeRenderer {
public:
    /// Parts to draw (flags for setParts).
    enum Part { Border = 1, Gradient = 2 };

    /// `fixedStyle`: draw every node with the border colour, line width and
    /// opacity set on the renderer; otherwise by the level style (see
    /// levelStyle in RendererMaths.h). Nothing is drawn until setParts.
    explicit BlockRenderer(bool fixedStyle = false);
    ~BlockRenderer() override;

    /// Draws the chosen parts for nodes of depth up to maxLevel (deeper ones
    /// get nothing), with the node's rectangle in model units. Leaves the
    /// colour, polygon mode and line width as it found them.
    void Render(TreeNode* node, RenderContext* context) override;
    /// "Block".
    std::string KindName() const override;

    /// Flags of Part; -1 draws all parts, 0 nothing.
    void setParts(int flags) {
        parts = flags;
        // Borders alone are queued in a batched drawing (RenderContext::
        // queueOutline): such a renderer leaves OpenGL alone there.
        colourThroughContext = parts == Border;
    }
    int getParts() const { return parts; }
    /// Sets the RGB (0 to 1) of the border colour (index 0), the gradient's
    /// colour at the bottom edge y0 (1) or at the top edge y1 (2). Other
    /// indices are ignored.
    void setColour(int index, float r, float g, float b);
    /// The colour of `index` as above (RGBA; the gradient alphas are set per
    /// node when drawing), null for another index.
    const float* getColour(int index) const;

    /// Border width in pixels in the fixed style (default 1).
    void setLineWidth(int width) { lineWidth = width; }
    int getLineWidth() const { return lineWidth; }
    /// Opacity of the fixed style (default 1).
    void setFixedAlpha(float alpha) { fixedAlpha = alpha; }
    float getFixedAlpha() const { return fixedAlpha; }
    /// Border width per level above the node in the level style (default 3).
    void setWidthFactor(float factor) { widthFactor = factor; }
    float getWidthFactor() const { return widthFactor; }
    void setFixedStyle(bool on) { fixedStyle = on; }
    bool getFixedStyle() const { return fixedStyle; }
    /// Deepest level drawn (default 2).
    void setMaxLevel(int level) { maxLevel = level; }
    int getMaxLevel() const { return maxLevel; }

private:
    float borderColour[3] = {0, 0, 0};
    float colourAtY0[4] = {1, 1, 1, 1};
    float colourAtY1[4] = {0.9f, 0.9f, 0.7f, 1};
    float fixedAlpha = 1;
    int parts = 0;
    int lineWidth = 1;
    float widthFactor = 3;
    bool fixedStyle;
    int maxLevel = 2;
};

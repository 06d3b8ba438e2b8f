#pragma once
// Writes a node's label (the label of its selection) over the node, after
// its children so that the title stays on top. In the level style the outer
// levels get the larger titles: level 1 in the top right corner, deeper
// levels centred.

#include "GLFont.h"
#include "ShapeRenderer.h"

class TitleRenderer : public ShapeRenderer {
public:
    /// `fixedStyle`: every title in the renderer's colour, size and alignment;
    /// otherwise by the level style (see titleStyle in RendererMaths.h).
    /// Post-order: titles are written after the node's children.
    explicit TitleRenderer(bool fixedStyle = false);
    ~TitleRenderer() override;

    /// Most tiles of a big tree are too small for a title: the outlines
    /// queued by other renderers wait until a title is really written.
    bool flushesOutlinesItself() const override { return true; }
    /// Writes the title of a node of depth up to maxLevel (deeper nodes and
    /// nodes without selection or label get none), fitted into the node's
    /// tile (fitTitle in RendererMaths.h: smaller, or shortened with an
    /// ellipsis, or left out when it cannot be read there), so that it never
    /// runs across a neighbour. Needs a current OpenGL
    /// context; leaves the colour as it found it.
    void Render(TreeNode* node, RenderContext* context) override;

    void setFixedStyle(bool on) { fixedStyle = on; }
    bool getFixedStyle() const { return fixedStyle; }
    /// Alignment of the fixed style (defaults AlignLeft, AlignBaseline).
    void setHAlign(TextAlign align) { hAlign = align; }
    void setVAlign(TextAlign align) { vAlign = align; }
    TextAlign getHAlign() const { return hAlign; }
    TextAlign getVAlign() const { return vAlign; }
    /// Deepest level written (default 2).
    void setMaxLevel(int level) { maxLevel = level; }
    int getMaxLevel() const { return maxLevel; }
    /// Colour of the fixed style (default opaque white).
    void setColour(float r, float g, float b, float a = 1.0f);
    const float* getColour() const { return colour; }
    /// Text height in pixels of the fixed style (default 15).
    void setFontSize(int size) { fontSize = size; }
    int getFontSize() const { return fontSize; }
    /// Height of the deepest level's titles in the level style; each level
    /// above adds as much again (default 15).
    void setBaseSize(int size) { baseSize = size; }
    int getBaseSize() const { return baseSize; }

    /// The font of `height` pixels (15 for a height <= 0) every title
    /// renderer writes with: face "Helvetica", made on first use of that
    /// height and kept for the whole run. Its alignment is set before every
    /// title.
    static GLFont& sharedFont(int height);

private:
    bool fixedStyle;
    TextAlign hAlign = AlignLeft;
    TextAlign vAlign = AlignBaseline;
    int maxLevel = 2;
    float colour[4] = {1, 1, 1, 1};
    int fontSize = 15;
    int baseSize = 15;
};

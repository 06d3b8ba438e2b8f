#pragma once
// Sets the OpenGL colour of a node from its depth, so that the renderers
// after it (the cushion renderer above all) paint each level of the hierarchy
// in its own colour. Used by the default render scenario.

#include "NodeRenderer.h"

#include <vector>

class LevelColourRenderer : public NodeRenderer {
public:
    struct Colour {
        float r, g, b;
    };

    /// Uses a built-in set of light colours, one per depth, repeating.
    LevelColourRenderer();
    /// Uses `colours` (at least one), indexed by depth modulo their count.
    explicit LevelColourRenderer(std::vector<Colour> colours);

    /// Saves the current colour and sets the colour of context->depth.
    void Render(TreeNode* node, RenderContext* context) override;
    /// Puts the colour saved by the matching Render back.
    void Finish(TreeNode* node) override;
    /// "Material": it plays the part of a colour renderer.
    std::string KindName() const override;

    /// The colour used at `depth` (negative depths count as 0).
    Colour colourAt(int depth) const;

private:
    std::vector<Colour> m_colours;
    std::vector<std::vector<float>> m_saved;
};

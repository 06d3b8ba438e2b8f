#pragma once
// Sets the OpenGL colour for a node and its whole subtree: the renderers
// after it (the cushion renderer above all) paint with that colour until the
// node is finished, when the colour from before returns.

#include "NodeRenderer.h"

#include <array>
#include <vector>

class MaterialRenderer : public NodeRenderer {
public:
    /// Black until setColour is called.
    MaterialRenderer();
    ~MaterialRenderer() override;

    /// Saves the current colour (RGBA) and sets this renderer's colour
    /// (alpha 1).
    void Render(TreeNode* node, RenderContext* context) override;
    /// Puts back the colour saved by the matching Render. The saved colours
    /// form a stack, so one renderer applying to a node and to nodes below it
    /// (a default renderer, a renderer of every level) restores each node's
    /// colour in turn. Without a matching Render it does nothing.
    void Finish(TreeNode* node) override;
    /// Tuple runs take this renderer's colour.
    bool coloursTupleRuns() const override { return true; }
    void colourTuples(TreeNode* const* nodes, int count, RenderContext& context,
                      float (*rgba)[4]) override;
    /// It only writes its colour into the run's colours.
    bool drawsTupleRunsConcurrently() const override { return true; }
    /// "Material".
    std::string KindName() const override;

    /// The colour set for nodes, components 0 to 1.
    void setColour(float r, float g, float b);
    const float* getColour() const { return colour; }

private:
    float colour[3] = {0, 0, 0};
    struct Saved {
        std::array<float, 4> colour;
        RenderContext* context; // where the colour is put back (null: OpenGL)
    };
    std::vector<Saved> savedColours;
};

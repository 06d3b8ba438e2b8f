#pragma once
// Marker base of the renderers that paint a node's area (cushions, colour
// blocks, charts). Derived virtually so that a renderer that is also an
// attribute renderer holds a single NodeRenderer part.

#include "NodeRenderer.h"

/// A renderer that fills the node's rectangle; adds nothing but the answer
/// to IsShapeRenderer().
class ShapeRenderer : public virtual NodeRenderer {
public:
    /// Always true.
    bool IsShapeRenderer() const override;
};

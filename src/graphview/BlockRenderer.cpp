/*
 * Paints a node as a rectangle with an optional two-colour vertical gradient and an optional
 * outline. The outline colour, width and opacity come either from the renderer's fixed settings or
 * from the node's level. When an outline is the only part and the context batches with deferred
 * colour, the outline is queued on the context instead of being drawn.
 */
#include "BlockRenderer.h"

#include "RenderContext.h"
#include "RendererMaths.h"
#include "TreeNode.h"

#include <GL/gl.h>

BlockRenderer::BlockRenderer(bool fixedStyle) : fixedStyle(fixedStyle) {}
BlockRenderer::~BlockRenderer() = default;

std::string BlockRenderer::KindName() const {
    return "Block";
}

void BlockRenderer::setColour(int index, float r, float g, float b) {
    // Indices other than 0, 1 and 2 give null, so the call does nothing.
    float* c = index == 0   ? borderColour
               : index == 1 ? colourAtY0
               : index == 2 ? colourAtY1
                            : nullptr;
    if (!c) return;
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

const float* BlockRenderer::getColour(int index) const {
    return index == 0 ? borderColour : index == 1 ? colourAtY0 : index == 2 ? colourAtY1 : nullptr;
}

void BlockRenderer::Render(TreeNode* node, RenderContext* context) {
    // A parts value of -1 has every bit set, so it draws both the gradient and the border.
    if (!node || node->level() > maxLevel || parts == 0) return;
    GLfloat saved[4];
    currentColourOf(context, saved);

    Rgb border{borderColour[0], borderColour[1], borderColour[2]};
    float alpha = fixedAlpha;
    int width = lineWidth;
    if (!fixedStyle) {
        // The border colour, opacity and width are derived from the node's level relative to
        // maxLevel.
        const LevelStyle style = levelStyle(node->level(), maxLevel);
        border = style.colour;
        alpha = style.alpha;
        width = levelLineWidth(widthFactor, node->level(), maxLevel);
    }
    colourAtY0[3] = alpha;
    // The gradient alphas are overwritten on every call, so any alpha held from an earlier node
    // does not carry over.
    colourAtY1[3] = alpha;

    const NodeRect& r = node->rect();
    // The renderer map draws with smooth shading, filled polygons and lines
    // one pixel wide; an outline switches to lines and back.
    if (parts & Gradient) {
        glBegin(GL_QUADS);
        // The y0 edge gets the first colour and the y1 edge the second. Shading blends between
        // them.
        glColor4fv(colourAtY0);
        glVertex2f(r.x0, r.y0);
        glVertex2f(r.x1, r.y0);
        glColor4fv(colourAtY1);
        glVertex2f(r.x1, r.y1);
        glVertex2f(r.x0, r.y1);
        glEnd();
    }
    // Only an exact Border value (not -1) is queued here. The early return skips restoring the
    // colour, because nothing was set.
    if (parts == Border && context && context->batched && context->colourDeferred) {
        const float rgba[4] = {border.r, border.g, border.b, alpha};
        context->queueOutline(r.x0, r.y0, r.x1, r.y1, rgba, width);
        return;
    }
    if (parts & Border) {
        glColor4f(border.r, border.g, border.b, alpha);
        // The rectangle is drawn in line mode as an outline, then fill mode is restored for the
        // next renderers.
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        if (width != 1) glLineWidth(float(width));
        glRectf(r.x0, r.y0, r.x1, r.y1);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // The width is only reset when it was changed, and it is reset to 1, the width the map
        // draws with.
        if (width != 1) glLineWidth(1.0f);
    }
    glColor4fv(saved);
}

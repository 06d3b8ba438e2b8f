/*
 * Implements the context's colour handling, outline batching and caption placement. Colour calls
 * go straight to OpenGL unless deferred; when deferred or tracked they also keep `colour`, which
 * flushColour or flushOutlines later hand to OpenGL. Outlines with one colour and width collect in
 * a vertex array drawn in one call. Captions of a node start at its top-left corner and go down a
 * line or sideways, until resetCaptions forgets the node.
 */
#include "RenderContext.h"

#include "GlutText.h"
#include "TreeNode.h"

#include <GL/gl.h>

void RenderContext::captionOrigin(const TreeNode* node, float& x, float& y) {
    const NodeRect& r = node->rect();
    // Whether this is the node's first caption is decided by the node and its
    // corner, not by the running position: that one moves with every caption,
    // and comparing it with the corner would start the third caption of a node
    // on top of the first.
    if (node != captionNode || r.x0 != captionCornerX || r.y1 != captionCornerY) {
        captionNode = node;
        captionCornerX = r.x0;
        captionCornerY = r.y1;
        captionX = r.x0;
        captionY = r.y1;
    } else if (captionsSideBySide) {
        captionX = nextCaptionX;
    } else {
        // Example with scaleY 1 and corner y1 = 200: the first caption has captionY 200 and text
        // at y 186; the second has captionY 188 and text at 174.
        captionY = captionY - 12.0f * scaleY;
    }
    x = captionX + 4.0f * scaleX;
    y = captionY - 14.0f * scaleY;
}

void RenderContext::setColour(float r, float g, float b) {
    if (!colourDeferred) {
        glColor3f(r, g, b);
        // Without deferral OpenGL already has the colour; `colour` is updated only while tracking.
        if (!colourTracked) return;
    }
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = 1.0f;
    // Pending only under deferral, since the direct path has already given OpenGL the colour.
    colourPending = colourDeferred;
}

void RenderContext::setColour4(const float* rgba) {
    if (!colourDeferred) {
        glColor4fv(rgba);
        if (!colourTracked) return;
    }
    for (int i = 0; i < 4; ++i)
        colour[i] = rgba[i];
    colourPending = colourDeferred;
}

void RenderContext::currentColour(float* rgba) const {
    // With neither flag set, `colour` is not kept up to date, so the answer is read from OpenGL.
    if (!colourDeferred && !colourTracked) {
        glGetFloatv(GL_CURRENT_COLOR, rgba);
        return;
    }
    for (int i = 0; i < 4; ++i)
        rgba[i] = colour[i];
}

void RenderContext::flushColour() {
    if (!colourPending) return;
    glColor4fv(colour);
    colourPending = false;
}

void RenderContext::queueOutline(float x0, float y0, float x1, float y1, const float* rgba,
                                 int width) {
    // A different width or colour cannot join the current batch, so the queued outlines are drawn
    // first and the queue restarts with the new settings.
    if (!outlineCorners.empty() &&
        (width != outlineWidth || rgba[0] != outlineColour[0] || rgba[1] != outlineColour[1] ||
         rgba[2] != outlineColour[2] || rgba[3] != outlineColour[3]))
        flushOutlines();
    if (outlineCorners.empty()) {
        for (int i = 0; i < 4; ++i)
            outlineColour[i] = rgba[i];
        outlineWidth = width;
    }
    // The corners in glRectf's order, so the outline is the same.
    const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    outlineCorners.insert(outlineCorners.end(), corners, corners + 8);
}

void RenderContext::flushOutlines() {
    if (outlineCorners.empty()) return;
    glColor4fv(outlineColour);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    if (outlineWidth != 1) glLineWidth(float(outlineWidth));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, outlineCorners.data());
    // Each outline added eight floats, that is four vertices, so the vertex count is half the
    // float count.
    glDrawArrays(GL_QUADS, 0, GLsizei(outlineCorners.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (outlineWidth != 1) glLineWidth(1.0f);
    // Drawing changed the OpenGL colour to the outlines' colour, so the context's colour is marked
    // pending under deferral or set again directly.
    outlineCorners.clear();
    // OpenGL holds the outlines' colour now.
    if (colourDeferred)
        colourPending = true;
    else
        glColor4fv(colour);
}

void RenderContext::resetCaptions() {
    captionNode = nullptr;
    // With captionNode null every node differs from it, so the next caption of any node counts as
    // its first.
    captionX = captionY = -1.0f;
    captionCornerX = captionCornerY = -1.0f;
}

int RenderContext::placeCaption(const TreeNode* node, const std::string& text) {
    float x = 0, y = 0;
    captionOrigin(node, x, y);

    GLfloat textColour[4];
    currentColour(textColour);
    // The shadow is drawn first, in black, offset by (scaleX, -scaleY), so that the text drawn
    // afterwards lies on top of it.
    glColor3f(0.0f, 0.0f, 0.0f);
    drawSizedText(x + scaleX, y - scaleY, text.c_str(), 12);
    // The saved colour is set again, so the text itself and any later drawing keep the colour
    // found before the caption.
    glColor4fv(textColour);
    drawSizedText(x, y, text.c_str(), 12);

    const int w = sizedTextWidth(text.c_str(), 12);
    // nextCaptionX marks the end of this caption; captionOrigin uses it when captionsSideBySide is
    // set.
    nextCaptionX = x + float(w) * scaleX;
    return w;
}

void currentColourOf(const RenderContext* context, float* rgba) {
    if (context)
        context->currentColour(rgba);
    else
        glGetFloatv(GL_CURRENT_COLOR, rgba);
}

/*
 * Draws a highlight over one node of the hit path straight into the current OpenGL framebuffer,
 * with one record per view. interact first removes the view's previous highlight, putting its
 * saved pixels back when the paint count is unchanged, and then calls draw. draw reads the pixels
 * under the new highlight into a Highlight, paints an outline or a blended fill in window
 * coordinates, and stores the record under the view. The paint count kept with each record is how
 * interact tells whether the saved pixels still match the screen.
 */
#include "SelectionInteractor.h"

#include "CanvasImage.h"
#include "RendererMap.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <GL/gl.h>

SelectionInteractor::SelectionInteractor() = default;
SelectionInteractor::~SelectionInteractor() = default;

void SelectionInteractor::setColour(float r, float g, float b) {
    red = r;
    green = g;
    blue = b;
}

const TreeNode* SelectionInteractor::highlightedNode(const TreemapView* view) const {
    auto it = highlights.find(view);
    return it == highlights.end() ? nullptr : it->second.node;
}

void SelectionInteractor::interact(const HitPath& path, float, float, NodeRenderer*,
                                   TreemapView* view) {
    if (!view) return;
    // A negative index means no node of the path is chosen, so the call only removes the old
    // highlight.
    const int index = highlightIndex(level, static_cast<int>(path.size()));
    TreeNode* node = index >= 0 ? path[size_t(index)] : nullptr;

    auto it = highlights.find(view);
    if (it != highlights.end()) {
        // Moved out before the erase so that the pixel buffer outlives the map entry.
        Highlight old = std::move(it->second);
        highlights.erase(it);
        // If the view was repainted since the highlight was drawn, the screen no longer shows it,
        // and the saved pixels would overwrite the newer picture.
        if (old.pixels && view->GetPaintCount() == old.paintCount) {
            // Raster positions go through the model-view matrix: place the
            // saved pixels in plain window coordinates.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glPushMatrix();
            glLoadIdentity();
            glRasterPos2i(old.x, old.y);
            glDrawPixels(old.width, old.height, GL_RGB, GL_UNSIGNED_BYTE, old.pixels.get());
            glPopMatrix();
        }
    }
    // A new highlight is drawn only over a valid cached picture.
    if (node && view->IsCacheValid()) draw(node, view);
}

void SelectionInteractor::draw(TreeNode* node, TreemapView* view) {
    // Without a renderer map the scale stays 1, so node coordinates are used as window pixels.
    float sx = 1, sy = 1;
    if (const RendererMap* map = view->getRendererMap()) {
        sx = map->getContext().scaleX;
        sy = map->getContext().scaleY;
    }
    int w = 0, h = 0;
    view->GetClientSize(&w, &h);
    const NodeRect& r = node->rect();
    // The area is the node's rectangle scaled to pixels and kept within the w by h client area. An
    // empty area saves nothing, and the view is left without a highlight record.
    const PixelArea area = highlightArea(r, sx, sy, w, h);
    if (area.empty()) return;

    Highlight hl;
    hl.node = node;
    hl.x = area.x;
    hl.y = area.y;
    hl.width = area.width;
    hl.height = area.height;
    // Stored so that the next interact can detect a repaint.
    hl.paintCount = view->GetPaintCount();
    // The buffer is sized for RGB rows padded to a multiple of 4 bytes. This matches the pack
    // alignment set next and the unpack alignment used when restoring.
    hl.pixels.reset(new uint8_t[size_t(canvasImageBytes(area.width, area.height))]);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGB, GL_UNSIGNED_BYTE,
                 hl.pixels.get());

    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    // With alpha 0 only the rectangle's edges are drawn; any other alpha gives a blended fill.
    if (alpha == 0.0f) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    glColor4f(red, green, blue, alpha);
    // In window pixels, one pixel in from the right and top edges so that the
    // outline stays inside the node.
    glPushMatrix();
    glLoadIdentity();
    glRectf(sx * r.x0, sy * r.y0, sx * r.x1 - 1.0f, sy * r.y1 - 1.0f);
    glPopMatrix();
    glDisable(GL_BLEND);
    glColor4fv(saved);
    // Restored face by face, because GL_POLYGON_MODE returned the front mode and the back mode
    // separately.
    glPolygonMode(GL_FRONT, GLenum(polygonMode[0]));
    glPolygonMode(GL_BACK, GLenum(polygonMode[1]));
    // Replaces any record for this view, though interact has already erased the previous one.
    highlights[view] = std::move(hl);
}

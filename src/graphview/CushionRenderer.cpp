#include "CushionRenderer.h"

#include "LayoutGeometry.h"
#include "RenderContext.h"

#include <GL/gl.h>

CushionRenderer::CushionRenderer() : scratchNode(new TreeNode(0)) {
    colourThroughContext = true;
}

CushionRenderer::~CushionRenderer() = default;

std::string CushionRenderer::KindName() const {
    return "Cushion";
}

void CushionRenderer::setLighting(float ambientIntensity, float diffuseIntensity) {
    ambient = ambientIntensity;
    diffuse = diffuseIntensity;
}

void CushionRenderer::startDrawing() {
    height = initialHeight;
    surface = CushionSurface();
    light = cushionLight();
}

void CushionRenderer::Render(TreeNode* node, RenderContext* context) {
    if (!node) return;
    if (surfaceStack.empty()) startDrawing();
    if (!node->hasChildren()) {
        shade(node, context);
        return;
    }
    heightStack.push_back(height);
    surfaceStack.push_back(surface);
    // The outermost node of a walk gets no ridge of its own.
    if (ridges && surfaceStack.size() > 1) {
        const NodeRect& r = node->rect();
        addRidgeTerms(surface.linear_x, surface.quadratic_x, r.x0, r.x1, height);
        addRidgeTerms(surface.linear_y, surface.quadratic_y, r.y0, r.y1, height);
    }
    if (node->level() != renderLevel) {
        height *= heightFactor;
        return;
    }
    scratchNode->setRect(node->rect());
    scratchNode->setSize(node->size());
    scratchNode->setCushion(surface);
    shade(scratchNode.get(), context);
}

void CushionRenderer::Finish(TreeNode* node) {
    if (!node || !node->hasChildren() || surfaceStack.empty()) return;
    surface = surfaceStack.back();
    surfaceStack.pop_back();
    if (!heightStack.empty()) {
        height = heightStack.back();
        heightStack.pop_back();
    }
}

void CushionRenderer::shade(const TreeNode* node, RenderContext* context) {
    if (!context || !context->image) return;
    CanvasImage& image = *context->image;
    const NodeRect& rect = node->rect();

    CushionSurface s;
    if (ridges) {
        s = surface;
        addRidgeTerms(s.linear_x, s.quadratic_x, rect.x0, rect.x1, height);
        addRidgeTerms(s.linear_y, s.quadratic_y, rect.y0, rect.y1, height);
    } else {
        s = node->cushion();
        s.linear_x *= initialHeight;
        s.quadratic_x *= initialHeight;
        s.linear_y *= initialHeight;
        s.quadratic_y *= initialHeight;
    }

    if (image.pixels) {
        GLfloat colour[4] = {1, 1, 1, 1};
        context->currentColour(colour);
        CushionShade shading;
        shading.light = light;
        shading.ambient = ambient;
        shading.diffuse = diffuse;
        shading.red = colour[0] * 255;
        shading.green = colour[1] * 255;
        shading.blue = colour[2] * 255;
        const PixelSpan span =
            cushionPixelSpan(rect, context->scaleX, context->scaleY, image.width, image.height);
        // The vector kernels pay a set-up per node that a node of a pixel or
        // two (most nodes of a table of a million tuples) does not repay.
        if (context->batched && (span.x1 - span.x0 + 1) * (span.y1 - span.y0 + 1) <= 2)
            shadeCushionSmall(image, span, s, context->scaleX, context->scaleY, shading);
        else
            shadeCushion(image, span, s, context->scaleX, context->scaleY, shading);
    }
    image.written = true;
}

/*
 * Sets a fixed RGB colour for each node it renders and restores the earlier colour in Finish,
 * keeping a stack with one saved entry per Render so that nested uses unwind in order. The colour
 * goes through the RenderContext when one is given, else straight to OpenGL.
 */
#include "MaterialRenderer.h"

#include "RenderContext.h"

#include <GL/gl.h>

MaterialRenderer::MaterialRenderer() {
    colourThroughContext = true;
}
MaterialRenderer::~MaterialRenderer() = default;

void MaterialRenderer::Render(TreeNode*, RenderContext* context) {
    Saved saved{{}, context};
    if (context) {
        // The full RGBA is saved because setColour forces alpha 1 and Finish must bring the old
        // alpha back.
        context->currentColour(saved.colour.data());
        context->setColour(colour[0], colour[1], colour[2]);
    } else {
        glGetFloatv(GL_CURRENT_COLOR, saved.colour.data());
        glColor3fv(colour);
    }
    savedColours.push_back(saved);
}

void MaterialRenderer::Finish(TreeNode*) {
    if (savedColours.empty()) return;
    const Saved& saved = savedColours.back();
    // The entry records whether Render used a context or OpenGL, so the colour returns to the same
    // place.
    if (saved.context)
        saved.context->setColour4(saved.colour.data());
    else
        glColor4fv(saved.colour.data());
    savedColours.pop_back();
}

void MaterialRenderer::colourTuples(TreeNode* const*, int count, RenderContext&, float (*rgba)[4]) {
    for (int i = 0; i < count; ++i) {
        rgba[i][0] = colour[0];
        rgba[i][1] = colour[1];
        rgba[i][2] = colour[2];
        rgba[i][3] = 1.0f;
    }
}

std::string MaterialRenderer::KindName() const {
    return "Material";
}

void MaterialRenderer::setColour(float r, float g, float b) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}

#include "MaterialRenderer.h"

#include <GL/gl.h>

MaterialRenderer::MaterialRenderer() = default;
MaterialRenderer::~MaterialRenderer() = default;

void MaterialRenderer::Render(TreeNode*, RenderContext*) {
    std::array<float, 4> saved{};
    glGetFloatv(GL_CURRENT_COLOR, saved.data());
    savedColours.push_back(saved);
    glColor3fv(colour);
}

void MaterialRenderer::Finish(TreeNode*) {
    if (savedColours.empty()) return;
    glColor4fv(savedColours.back().data());
    savedColours.pop_back();
}

std::string MaterialRenderer::KindName() const {
    return "Material";
}

void MaterialRenderer::setColour(float r, float g, float b) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}

/*
 * Sets the OpenGL colour from a node's depth on Render and puts the previous colour back on
 * Finish, keeping a stack of saved colours so nested nodes restore in reverse order.
 */
#include "LevelColourRenderer.h"

#include "RenderContext.h"

#include <GL/gl.h>

LevelColourRenderer::LevelColourRenderer()
    : LevelColourRenderer({{1.0f, 1.0f, 1.0f},
                           {0.95f, 0.75f, 0.35f},
                           {0.45f, 0.75f, 0.95f},
                           {0.55f, 0.9f, 0.5f},
                           {0.95f, 0.55f, 0.65f}}) {}

LevelColourRenderer::LevelColourRenderer(std::vector<Colour> colours)
    : m_colours(std::move(colours)) {
    // An empty list gets white, so colourAt never divides by zero.
    if (m_colours.empty()) m_colours.push_back({1.0f, 1.0f, 1.0f});
}

LevelColourRenderer::Colour LevelColourRenderer::colourAt(int depth) const {
    if (depth < 0) depth = 0;
    // Depths wrap: with the five built-in colours, depth 7 picks index 2, the blue (0.45, 0.75,
    // 0.95).
    return m_colours[size_t(depth) % m_colours.size()];
}

void LevelColourRenderer::Render(TreeNode*, RenderContext* context) {
    // Nested nodes each push one saved colour; Finish pops in reverse order.
    std::vector<float> saved(4);
    // The full RGBA colour is saved, so Finish restores alpha too, although Render sets only RGB.
    glGetFloatv(GL_CURRENT_COLOR, saved.data());
    m_saved.push_back(std::move(saved));
    const Colour c = colourAt(context ? context->depth : 0);
    glColor3f(c.r, c.g, c.b);
}

void LevelColourRenderer::Finish(TreeNode*) {
    if (m_saved.empty()) return;
    glColor4fv(m_saved.back().data());
    m_saved.pop_back();
}

std::string LevelColourRenderer::KindName() const {
    return "Material";
}

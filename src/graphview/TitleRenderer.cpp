#include "TitleRenderer.h"

#include "CsmSelection.h"
#include "RendererMaths.h"
#include "TreeNode.h"

#include <GL/gl.h>

TitleRenderer::TitleRenderer(bool fixedStyle) : fixedStyle(fixedStyle) {
    setPostOrder(true);
}

TitleRenderer::~TitleRenderer() = default;

GLFont& TitleRenderer::sharedFont() {
    static GLFont font("Helvetica", 15);
    return font;
}

void TitleRenderer::setColour(float r, float g, float b, float a) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

void TitleRenderer::Render(TreeNode* node, RenderContext*) {
    if (!node || node->level() > maxLevel) return;
    const CsmSelection* selection = node->selection();
    if (!selection || selection->label().empty()) return;

    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);

    float rgba[4] = {colour[0], colour[1], colour[2], colour[3]};
    TextAlign h = hAlign, v = vAlign;
    int size = fontSize;
    if (!fixedStyle) {
        const TitleStyle style = titleStyle(node->level(), maxLevel, baseSize);
        h = style.hAlign;
        v = style.vAlign;
        size = style.fontSize;
        rgba[0] = style.look.colour.r;
        rgba[1] = style.look.colour.g;
        rgba[2] = style.look.colour.b;
        rgba[3] = style.look.alpha;
    }
    glColor4fv(rgba);
    GLFont& font = sharedFont();
    if (size > 0) font.setHeight(size);
    font.hAlign = h;
    font.vAlign = v;
    float x = 0, y = 0;
    titleAnchor(node->rect(), h, v, x, y);
    font.draw(x, y, "%s", selection->label().c_str());
    glColor4fv(saved);
}

#include "TitleRenderer.h"

#include "CsmSelection.h"
#include "RenderContext.h"
#include "RendererMaths.h"
#include "TreeNode.h"

#include <GL/gl.h>

#include <map>
#include <memory>
#include <string>

TitleRenderer::TitleRenderer(bool fixedStyle) : fixedStyle(fixedStyle) {
    setPostOrder(true);
}

TitleRenderer::~TitleRenderer() = default;

GLFont& TitleRenderer::sharedFont(int height) {
    // One font per height: titles of different levels take turns in a
    // drawing, and changing a font's height rebuilds all its glyphs.
    static std::map<int, std::unique_ptr<GLFont>> fonts;
    if (height <= 0) height = 15;
    std::unique_ptr<GLFont>& font = fonts[height];
    if (!font) {
        font = std::make_unique<GLFont>("Helvetica", height);
        // Titles are few pixels each, and points cost the software
        // rasterizer far less than bitmaps do.
        font->setDrawsPoints(true);
    }
    return *font;
}

void TitleRenderer::setColour(float r, float g, float b, float a) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

void TitleRenderer::Render(TreeNode* node, RenderContext* context) {
    if (!node || node->level() > maxLevel) return;
    const CsmSelection* selection = node->selection();
    if (!selection || selection->label().empty()) return;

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
    // The title must stay inside its own tile: shrink it, or shorten it with
    // an ellipsis, or leave it out where it cannot be read.
    const NodeRect& rect = node->rect();
    const float scaleX = context ? context->scaleX : 1.0f;
    const float scaleY = context ? context->scaleY : 1.0f;
    // Tiles smaller than the smallest readable title are skipped before any
    // text is measured: with 100,000 clusters most tiles are such.
    const NodeRect pixels{rect.y0 * scaleY, rect.y1 * scaleY, rect.x0 * scaleX, rect.x1 * scaleX};
    if (!titleReadable(pixels, kMinTitleSize)) return;
    float roomWidth = 0, roomHeight = 0;
    titleRoom((rect.x1 - rect.x0) * scaleX, (rect.y1 - rect.y0) * scaleY, h, v, roomWidth,
              roomHeight);
    const std::string& label = selection->label();
    const TitleFit fit =
        fitTitle(label, roomWidth, roomHeight, size, [](const std::string& text, int height) {
            return sharedFont(height).textWidth(text);
        });
    if (!fit.shown) return;
    const std::string text = fit.ellipsis ? label.substr(0, fit.length) + "\xE2\x80\xA6" : label;
    if (context) context->flushOutlines();
    GLfloat saved[4];
    currentColourOf(context, saved);
    glColor4fv(rgba);
    GLFont& font = sharedFont(fit.size);
    font.hAlign = h;
    font.vAlign = v;
    float x = 0, y = 0;
    titleAnchor(rect, h, v, x, y);
    font.draw(x, y, "%s", text.c_str());
    glColor4fv(saved);
}

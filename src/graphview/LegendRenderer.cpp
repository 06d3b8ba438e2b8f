/*
 * Draws a legend box over a node: a title, an optional colour ramp with low, centre and high
 * labels, colour swatches and text notes. source_, when set, refreshes the legend on each Render.
 * The box is placed 8 units in from the node's x1 and y0 edges, in view units scaled by the
 * context. The OpenGL colour and the modelview matrix are saved and restored around the drawing.
 */
#include "LegendRenderer.h"

#include "GlutText.h"
#include "RenderContext.h"
#include "TreeNode.h"

#include <GL/gl.h>

#include <algorithm>

LegendRenderer::LegendRenderer(const Legend& legend) : legend_(legend) {
    setPostOrder(true);
}

LegendRenderer::~LegendRenderer() = default;

bool& LegendRenderer::shown() {
    // One switch shared by every legend renderer.
    static bool on = true;
    return on;
}

void LegendRenderer::Render(TreeNode* node, RenderContext* context) {
    if (source_) legend_ = source_();
    if (!node || !shown() || legend_.empty()) return;
    const float sx = context ? context->scaleX : 1.0f;
    const float sy = context ? context->scaleY : 1.0f;
    const NodeRect& r = node->rect();
    const float x1 = r.x1 * sx, y0 = r.y0 * sy;
    const float viewWidth = (r.x1 - r.x0) * sx, viewHeight = (r.y1 - r.y0) * sy;
    int width = 0, height = 0;
    boxSize(
        legend_, [](const std::string& t) { return sizedTextWidth(t.c_str(), 12); }, width, height);
    // Never more than about a third of the view: a legend that would cover
    // the picture is left out (the tooltip still explains the tiles).
    if (width > viewWidth * 0.6f || height > viewHeight * 0.6f) return;

    GLfloat savedColour[4];
    currentColourOf(context, savedColour);
    glPushMatrix();
    // With the identity matrix, the coordinates computed above are scaled view units, whatever
    // transform the caller had.
    glLoadIdentity();
    // Blending off before and after, as the renderer map draws.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float left = x1 - 8 - width, bottom = y0 + 8;
    const float top = bottom + height;
    glColor4f(1, 1, 1, 0.88f);
    glRectf(left, bottom, left + width, top);
    glColor4f(0.3f, 0.3f, 0.3f, 1);
    glBegin(GL_LINE_LOOP);
    glVertex2f(left + 0.5f, bottom + 0.5f);
    glVertex2f(left + width - 0.5f, bottom + 0.5f);
    glVertex2f(left + width - 0.5f, top - 0.5f);
    glVertex2f(left + 0.5f, top - 0.5f);
    glEnd();

    // Lines are laid out downwards from the top, with y moving down one kLine per line and the
    // text drawn 3 units above each line's bottom.
    float y = top - kMargin - kLine; // baseline area of the current line
    const float x = left + kMargin;
    auto text = [&](float tx, const std::string& s) {
        glColor3f(0.1f, 0.1f, 0.1f);
        drawSizedText(tx, y + 3, s.c_str(), 12);
    };
    if (!legend_.title.empty()) {
        text(x, legend_.title);
        y -= kLine;
    }
    if (legend_.gradient) {
        const int steps = 48;
        const float w = kRampWidth;
        glBegin(GL_QUADS);
        for (int i = 0; i < steps; ++i) {
            // Each of the 48 quads takes the colour at its midpoint, so the first samples t = 1/96
            // of the way from low to high.
            const double t = (i + 0.5) / steps;
            const Rgb c = legend_.scale.colourOf(legend_.scale.low +
                                                 t * (legend_.scale.high - legend_.scale.low));
            glColor3f(c.r, c.g, c.b);
            const float a = x + w * i / steps, b = x + w * (i + 1) / steps;
            glVertex2f(a, y + 2);
            glVertex2f(b, y + 2);
            glVertex2f(b, y + kLine - 2);
            glVertex2f(a, y + kLine - 2);
        }
        glEnd();
        y -= kLine;
        text(x, legend_.lowText);
        const int highWidth = sizedTextWidth(legend_.highText.c_str(), 12);
        text(x + w - highWidth, legend_.highText);
        if (!legend_.centreText.empty())
            text(x + w / 2 - sizedTextWidth(legend_.centreText.c_str(), 12) / 2.0f,
                 legend_.centreText);
        y -= kLine;
    }
    for (const Legend::Swatch& s : legend_.swatches) {
        glColor3f(s.colour.r, s.colour.g, s.colour.b);
        glRectf(x, y + 2, x + kSwatch, y + 2 + kSwatch);
        text(x + kSwatch + 4, s.text);
        y -= kLine;
    }
    for (const std::string& n : legend_.notes) {
        text(x, n);
        y -= kLine;
    }
    glDisable(GL_BLEND);
    glPopMatrix();
    // Restores the colour saved above, so renderers after this one see the colour in effect before
    // the legend.
    glColor4fv(savedColour);
}

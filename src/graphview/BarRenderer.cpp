#include "BarRenderer.h"

#include "GlutText.h"
#include "RenderContext.h"
#include "RendererMaths.h"
#include "TreeNode.h"

#include <GL/gl.h>

BarRenderer::BarRenderer() = default;
BarRenderer::~BarRenderer() = default;

std::string BarRenderer::KindName() const {
    return "Graphic";
}

void BarRenderer::setRange(float min, float max) {
    rangeMin = min;
    rangeMax = max;
    rangeWidth = max - min;
}

void BarRenderer::setLabelColour(float r, float g, float b, float a) {
    labelColour[0] = r;
    labelColour[1] = g;
    labelColour[2] = b;
    labelColour[3] = a;
}

void BarRenderer::setGridColour(float r, float g, float b, float a) {
    gridColour[0] = r;
    gridColour[1] = g;
    gridColour[2] = b;
    gridColour[3] = a;
}

namespace {

bool present(const AttrValueColumn& values, const AttrValidColumn& valid, size_t t) {
    return t < values.size() && t < valid.size() && valid[t] && !values[t].isEmpty();
}

std::string valueText(const AttrValueColumn& values, int t) {
    return t >= 0 && size_t(t) < values.size() ? values[size_t(t)].format() : std::string();
}

} // namespace

void BarRenderer::DrawValues(TreeNode* node, AttrValueColumn* values, AttrValidColumn* valid,
                             RenderContext* context) {
    const size_t k = attributeNames.size();
    if (!node || k == 0 || !values || !valid) return;
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);

    const AttrValueColumn& shown = values[0];
    const AttrValidColumn& shownValid = valid[0];
    const int n = static_cast<int>(shown.size());
    const BarRange range = barRange(shown, shownValid, rangeMin, rangeWidth);
    BarRange posRange;
    if (k >= 2) posRange = barRange(values[1], valid[1], 0.0f, 0.0f);

    const NodeRect& r = node->rect();
    const float W = r.x1 - r.x0, H = r.y1 - r.y0;
    if (n > 0 && W > 0.0f && H > 0.0f) {
        glPushMatrix();
        glTranslatef(r.x0, r.y0, 0.0f);
        glScalef(W, H, 1.0f);
        const float px = 4.0f / W, py = 2.0f / H;
        // The first label of each axis moves aside for the other axis's labels.
        const float labelXShift = (decorations & LabelsAlongY) ? 8.0f / W : 0.0f;
        const float labelYShift = (decorations & LabelsAlongX) ? (10.0f + 2.0f) / H : 0.0f;

        bool open = false;
        for (int t = 0; t < n; ++t) {
            const bool missing = !present(shown, shownValid, size_t(t)) ||
                                 (k != 1 && !present(values[1], valid[1], size_t(t)));
            if (missing) {
                if (style == 0 && open) {
                    glEnd();
                    open = false;
                }
                continue;
            }
            const double v = barFraction(shown[size_t(t)], range);
            const double pos =
                k == 1 ? double(t) / double(n) : barFraction(values[1][size_t(t)], posRange);
            const UnitRect cell = barCell(pos, v, n, vertical);
            if (style == 0) {
                if (!open) {
                    glBegin(GL_LINE_STRIP);
                    open = true;
                }
                glVertex2d(cell.x + cell.w, cell.y + cell.h);
            } else {
                glRectd(cell.x, cell.y, cell.x + cell.w, cell.y + cell.h);
            }
        }
        if (open) glEnd();

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (decorations & (VerticalGrid | LabelsAlongX)) {
            const int m = barGridCount(W, 45.0f);
            for (int j = 0; j < m; ++j) {
                const float a = float(j) / float(m);
                if (decorations & VerticalGrid) {
                    glColor4fv(gridColour);
                    glBegin(GL_LINES);
                    glVertex2f(a, 0.0f);
                    glVertex2f(a, 1.0f);
                    glEnd();
                }
                if (decorations & LabelsAlongX) {
                    glColor4fv(labelColour);
                    const std::string text = k == 1 ? barFractionLabel(j, m)
                                                    : valueText(values[1], barLabelTuple(j, m, n));
                    drawSmallText(px + a + (j == 0 ? labelXShift : 0.0f), py, text.c_str());
                }
            }
        }
        if (decorations & (HorizontalGrid | LabelsAlongY)) {
            const int m = barGridCount(H, 30.0f);
            for (int j = 0; j < m; ++j) {
                const float a = float(j) / float(m);
                if (decorations & HorizontalGrid) {
                    glColor4fv(gridColour);
                    glBegin(GL_LINES);
                    glVertex2f(0.0f, a);
                    glVertex2f(1.0f, a);
                    glEnd();
                }
                if (decorations & LabelsAlongY) {
                    glColor4fv(labelColour);
                    const std::string text = valueText(shown, barLabelTuple(j, m, n));
                    drawSmallText(px, a + py + (j == 0 ? labelYShift : 0.0f), text.c_str());
                }
            }
        }
        glDisable(GL_BLEND);
        glPopMatrix();
    }

    glColor4fv(saved);
    if ((decorations & Caption) && context) context->placeCaption(node, attributeNames[0]);
}

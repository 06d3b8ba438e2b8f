#include "BarRenderer.h"

#include "CsmSelection.h"
#include "GlutText.h"
#include "RenderContext.h"
#include "RendererMaths.h"
#include "TreeNode.h"

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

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

/// The kind of the first value that is there (Real when none is).
int columnKind(const AttrValueColumn& values, const AttrValidColumn& valid) {
    for (size_t t = 0; t < values.size(); ++t)
        if (present(values, valid, t)) return values[t].kind();
    return AttrValue::Real;
}

/// Pixel height of a small-text label (Helvetica 10 from baseline to the top
/// of its capitals, with room for descenders).
constexpr float kLabelHeight = 10.0f;
/// Least free space between two labels of one axis, in pixels.
constexpr float kLabelGap = 4.0f;

} // namespace

void BarRenderer::setLabelAttribute(const std::string& name) {
    labelAttribute = name;
}

std::vector<std::string> BarRenderer::tupleLabels(TreeNode* node,
                                                  const std::vector<int>& tuples) const {
    std::vector<std::string> texts(tuples.size());
    const CsmSelection* selection = node ? node->selection() : nullptr;
    for (size_t i = 0; i < tuples.size(); ++i) {
        std::string text;
        if (selection && !labelAttribute.empty() && tuples[i] >= 0 &&
            tuples[i] < selection->size()) {
            int status = 0;
            const AttrValue v =
                selection->value(selection->tupleAt(tuples[i]), labelAttribute, &status);
            if (status == 0 && !v.isEmpty()) text = v.format();
        }
        // Without a label attribute (or a value for it) the tuple's number.
        if (text.empty()) text = std::to_string(tuples[i] + 1);
        texts[i] = text;
    }
    return texts;
}

void BarRenderer::DrawValues(TreeNode* node, AttrValueColumn* values, AttrValidColumn* valid,
                             RenderContext* context) {
    const size_t k = attributeNames.size();
    if (!node || k == 0 || !values || !valid) return;
    GLfloat saved[4];
    currentColourOf(context, saved);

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
        const float labelYShift = (decorations & LabelsAlongX) ? (kLabelHeight + 2.0f) / H : 0.0f;

        // The polyline is drawn in runs between gaps (missing or non-finite
        // values); a run of one value (a single tuple, or one between two
        // gaps) is drawn as a level stroke across its cell, so that it shows.
        std::vector<UnitRect> run;
        auto flushRun = [&]() {
            if (run.size() == 1) {
                const UnitRect& c = run[0];
                glBegin(GL_LINES);
                if (vertical) {
                    glVertex2d(c.x, c.y + c.h);
                    glVertex2d(c.x + c.w, c.y + c.h);
                } else {
                    glVertex2d(c.x + c.w, c.y);
                    glVertex2d(c.x + c.w, c.y + c.h);
                }
                glEnd();
            } else if (run.size() > 1) {
                glBegin(GL_LINE_STRIP);
                for (const UnitRect& c : run)
                    glVertex2d(c.x + c.w, c.y + c.h);
                glEnd();
            }
            run.clear();
        };
        for (int t = 0; t < n; ++t) {
            const bool missing = !present(shown, shownValid, size_t(t)) ||
                                 (k != 1 && !present(values[1], valid[1], size_t(t)));
            const double v = missing ? 0.0 : barFraction(shown[size_t(t)], range);
            const double pos = missing || k == 1 ? double(t) / double(n)
                                                 : barFraction(values[1][size_t(t)], posRange);
            if (missing || !std::isfinite(v) || !std::isfinite(pos)) {
                if (style == 0) flushRun();
                continue;
            }
            const UnitRect cell = barCell(pos, v, n, vertical);
            if (style == 0)
                run.push_back(cell);
            else
                glRectd(cell.x, cell.y, cell.x + cell.w, cell.y + cell.h);
        }
        if (style == 0) flushRun();

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (decorations & (VerticalGrid | LabelsAlongX)) {
            const int m = barGridCount(W, 45.0f);
            if (decorations & VerticalGrid) {
                glColor4fv(gridColour);
                glBegin(GL_LINES);
                for (int j = 0; j < m; ++j) {
                    const float a = float(j) / float(m);
                    glVertex2f(a, 0.0f);
                    glVertex2f(a, 1.0f);
                }
                glEnd();
            }
            if ((decorations & LabelsAlongX) && m > 0) {
                // Each line is labelled with what the x axis stands for
                // there: the position attribute's value, or the tuple at it.
                std::vector<double> at(size_t(m), 0.0);
                std::vector<int> tuples(size_t(m), 0);
                for (int j = 0; j < m; ++j) {
                    at[size_t(j)] = double(j) / double(m);
                    tuples[size_t(j)] = barLabelTuple(j, m, n);
                }
                const std::vector<std::string> texts =
                    k == 1 ? tupleLabels(node, tuples)
                           : axisLabelTexts(posRange, columnKind(values[1], valid[1]), at);
                std::vector<float> starts, widths;
                for (int j = 0; j < m; ++j) {
                    starts.push_back(float(at[size_t(j)]) * W + 4.0f +
                                     (j == 0 ? labelXShift * W : 0.0f));
                    widths.push_back(float(sizedTextWidth(texts[size_t(j)].c_str(), 10)));
                    // Several lines on one tuple (or one date): labelled once.
                    if (j > 0 && texts[size_t(j)] == texts[size_t(j - 1)])
                        starts.back() = std::nanf("");
                }
                glColor4fv(labelColour);
                for (int j : spacedLabels(starts, widths, 0.0f, W, kLabelGap))
                    drawSmallText(starts[size_t(j)] / W, py, texts[size_t(j)].c_str());
            }
        }
        if (decorations & (HorizontalGrid | LabelsAlongY)) {
            const int m = barGridCount(H, 30.0f);
            if (decorations & HorizontalGrid) {
                glColor4fv(gridColour);
                glBegin(GL_LINES);
                for (int j = 0; j < m; ++j) {
                    const float a = float(j) / float(m);
                    glVertex2f(0.0f, a);
                    glVertex2f(1.0f, a);
                }
                glEnd();
            }
            if ((decorations & LabelsAlongY) && m > 0) {
                // Each line is labelled with the value of the axis at that
                // line; flat data has one value, labelled where it is drawn.
                std::vector<double> at;
                if (range.flat)
                    at.push_back(0.5);
                else
                    for (int j = 0; j < m; ++j)
                        at.push_back(double(j) / double(m));
                const std::vector<std::string> texts =
                    axisLabelTexts(range, columnKind(shown, shownValid), at);
                std::vector<float> starts, heights(at.size(), kLabelHeight);
                for (size_t j = 0; j < at.size(); ++j)
                    starts.push_back(float(at[j]) * H + 2.0f + (j == 0 ? labelYShift * H : 0.0f));
                // Labels keep clear of the legend at the top of a chart that
                // writes one.
                const float top = (decorations & Caption) ? H - kChartLegendBand : H;
                glColor4fv(labelColour);
                for (int j : spacedLabels(starts, heights, 0.0f, top, 0.0f))
                    drawSmallText(px, starts[size_t(j)] / H, texts[size_t(j)].c_str());
            }
        }
        glDisable(GL_BLEND);
        glPopMatrix();
    }

    glColor4fv(saved);
    if ((decorations & Caption) && context) context->placeCaption(node, attributeNames[0]);
}

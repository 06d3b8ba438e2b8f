/*
 * Draws a chart of a node's tuples inside the node's rectangle, reading one column of values and
 * an optional column of positions per tuple. DrawValues maps the rectangle onto the unit square
 * and turns each tuple into a cell through the chart maths (barRange, barFraction, barCell). It
 * draws the cells either as polyline runs broken at gaps or as filled bars. Blended grid lines and
 * labels follow, and the caption is placed through the context last. The setters only store state
 * that each DrawValues call reads, so they may be called in any order between draws.
 */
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
    // DrawValues passes rangeMin and this width to barRange for the shown values. The position
    // column is always given a width of 0.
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
    // A tuple counts only when t lies inside both columns, its valid flag is set and its value is
    // not empty. For example, t = 5 with a valid column of size 5 is absent even if values has
    // more entries.
    return t < values.size() && t < valid.size() && valid[t] && !values[t].isEmpty();
}

/// The kind of the first value that is there (Real when none is).
int columnKind(const AttrValueColumn& values, const AttrValidColumn& valid) {
    // The first present value decides how the whole column's labels are formatted.
    for (size_t t = 0; t < values.size(); ++t)
        if (present(values, valid, t)) return values[t].kind();
    return AttrValue::Real;
}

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
        // The index is checked against the selection's size before tupleAt is called. A failed
        // lookup (status other than 0) or an empty value leaves text empty.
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
    // The value and valid arrays are indexed by attribute: entry 0 is the shown value and entry 1
    // is the position.
    const size_t k = attributeNames.size();
    if (!node || k == 0 || !values || !valid) return;
    GLfloat saved[4];
    // The colour found on entry is restored once drawing ends, even when nothing was drawn.
    currentColourOf(context, saved);

    const AttrValueColumn& shown = values[0];
    const AttrValidColumn& shownValid = valid[0];
    const int n = static_cast<int>(shown.size());
    // The value scale is built once for the whole column, so that every cell of the node shares
    // it.
    const BarRange range = barRange(shown, shownValid, rangeMin, rangeWidth);
    BarRange posRange;
    // With a single attribute, posRange stays default-constructed and is never read.
    if (k >= 2) posRange = barRange(values[1], valid[1], 0.0f, 0.0f);

    const NodeRect& r = node->rect();
    const float W = r.x1 - r.x0, H = r.y1 - r.y0;
    // An empty column or a flat or inverted rectangle draws no chart, but the caption below is
    // still placed.
    if (n > 0 && W > 0.0f && H > 0.0f) {
        glPushMatrix();
        glTranslatef(r.x0, r.y0, 0.0f);
        // From here on, coordinates are fractions of the node, and glPopMatrix at the end undoes
        // both transforms.
        glScalef(W, H, 1.0f);
        // These are offsets of 4 across and 2 up in the node's own units, expressed as fractions
        // of the unit square. They are used as the label margins.
        const float px = 4.0f / W, py = 2.0f / H;

        // The polyline is drawn in runs between gaps (missing or non-finite
        // values); a run of one value (a single tuple, or one between two
        // gaps) is drawn as a level stroke across its cell, so that it shows.
        std::vector<UnitRect> run;
        auto flushRun = [&]() {
            if (run.size() == 1) {
                const UnitRect& c = run[0];
                glBegin(GL_LINES);
                // A vertical chart gets a level line along the top of the cell. Otherwise the line
                // runs along the cell's right edge.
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
            // Without positions, tuples are spaced evenly by index. For example, t = 1 of n = 4
            // sits at 0.25.
            const double pos = missing || k == 1 ? double(t) / double(n)
                                                 : barFraction(values[1][size_t(t)], posRange);
            if (missing || !std::isfinite(v) || !std::isfinite(pos)) {
                // A gap ends the current polyline run. In bar style the tuple is simply not drawn.
                if (style == 0) flushRun();
                continue;
            }
            const UnitRect cell = barCell(pos, v, n, vertical);
            if (style == 0)
                run.push_back(cell);
            else
                glRectd(cell.x, cell.y, cell.x + cell.w, cell.y + cell.h);
        }
        // The last run has no gap after it, so it must be flushed here or it would never be drawn.
        if (style == 0) flushRun();

        glEnable(GL_BLEND);
        // The grid and label colours carry alpha, so they are blended over the chart.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Grid lines and labels are placed by the chart maths; here they are
        // only drawn, in the unit square of the node.
        if (decorations & (VerticalGrid | LabelsAlongX)) {
            // The line positions are used directly as unit-square coordinates, spaced by at least
            // 45 of the node's width.
            const std::vector<float> lines = barGridLines(W, 45.0f);
            const int m = int(lines.size());
            if (decorations & VerticalGrid) {
                glColor4fv(gridColour);
                glBegin(GL_LINES);
                for (const float a : lines) {
                    glVertex2f(a, 0.0f);
                    glVertex2f(a, 1.0f);
                }
                glEnd();
            }
            if ((decorations & LabelsAlongX) && m > 0) {
                // Each line is labelled with what the x axis stands for
                // there: the position attribute's value, or the tuple at it.
                const std::vector<double> at = barLabelFractions(m);
                std::vector<int> tuples(size_t(m), 0);
                for (int j = 0; j < m; ++j)
                    tuples[size_t(j)] = barLabelTuple(j, m, n);
                const std::vector<std::string> texts =
                    k == 1 ? tupleLabels(node, tuples)
                           : axisLabelTexts(posRange, columnKind(values[1], valid[1]), at);
                std::vector<float> widths;
                for (const std::string& text : texts)
                    widths.push_back(float(sizedTextWidth(text.c_str(), 10)));
                const AxisLabels labels =
                    barXLabels(at, texts, widths, W, (decorations & LabelsAlongY) != 0);
                glColor4fv(labelColour);
                for (int j : labels.shown)
                    drawSmallText(labels.start[size_t(j)] / W, py, texts[size_t(j)].c_str());
            }
        }
        if (decorations & (HorizontalGrid | LabelsAlongY)) {
            const std::vector<float> lines = barGridLines(H, 30.0f);
            const int m = int(lines.size());
            if (decorations & HorizontalGrid) {
                glColor4fv(gridColour);
                glBegin(GL_LINES);
                for (const float a : lines) {
                    glVertex2f(0.0f, a);
                    glVertex2f(1.0f, a);
                }
                glEnd();
            }
            if ((decorations & LabelsAlongY) && m > 0) {
                // Each line is labelled with the value of the axis at that
                // line; flat data has one value, labelled where it is drawn.
                const std::vector<double> at = barLabelFractions(m, range.flat);
                const std::vector<std::string> texts =
                    axisLabelTexts(range, columnKind(shown, shownValid), at);
                // Labels keep clear of the legend at the top of a chart that
                // writes one.
                const AxisLabels labels = barYLabels(at, H, (decorations & LabelsAlongX) != 0,
                                                     (decorations & Caption) != 0);
                glColor4fv(labelColour);
                for (int j : labels.shown)
                    drawSmallText(px, labels.start[size_t(j)] / H, texts[size_t(j)].c_str());
            }
        }
        // Blending is switched off before the matrix is popped. This happens only inside the
        // branch that enabled it.
        glDisable(GL_BLEND);
        glPopMatrix();
    }

    glColor4fv(saved);
    // The caption is placed after the colour is restored, and it names attribute 0 only.
    if ((decorations & Caption) && context) context->placeCaption(node, attributeNames[0]);
}

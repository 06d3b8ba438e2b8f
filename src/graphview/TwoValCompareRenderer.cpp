#include "TwoValCompareRenderer.h"

#include "CsmSelection.h"
#include "TreeNode.h"

#include <GL/gl.h>

TwoValCompareRenderer::TwoValCompareRenderer() {
    settings.minDate.setFromText("1900-01-01", AttrValue::Date);
    settings.maxDate.setFromText("3000-01-01", AttrValue::Date);
}

TwoValCompareRenderer::~TwoValCompareRenderer() = default;

bool TwoValCompareRenderer::nodeColour(const TreeNode* node, Rgb& out) const {
    const CsmSelection* selection = node ? node->selection() : nullptr;
    CompareInputs in;
    in.tupleCount = selection ? selection->size() : 0;
    if (in.tupleCount > 0) {
        const int first = selection->tupleAt(0);
        const int last = selection->tupleAt(in.tupleCount - 1);
        // A column the table does not have reads as no value (status 2): the
        // tuple was there, its value is simply not a number. Only a tuple that
        // cannot be read at all leaves the colour.
        auto readable = [](int status) { return status == 0 || status == 2; };
        int status = 0;
        in.first = selection->value(first, firstAttribute, &status);
        in.firstRead = readable(status);
        if (in.firstRead) {
            in.second = selection->value(last, secondAttribute, &status);
            in.lastRead = readable(status);
            if (!dateAttribute.empty()) {
                in.date = selection->value(first, dateAttribute, &status);
                if (status != 0) in.date.clear();
            }
        }
    }
    return compareColour(settings, in, out);
}

void TwoValCompareRenderer::Render(TreeNode* node, RenderContext*) {
    std::array<float, 4> saved{};
    glGetFloatv(GL_CURRENT_COLOR, saved.data());
    savedColours.push_back(saved);
    Rgb colour;
    if (nodeColour(node, colour)) glColor3f(colour.r, colour.g, colour.b);
}

void TwoValCompareRenderer::Finish(TreeNode*) {
    if (savedColours.empty()) return;
    glColor4fv(savedColours.back().data());
    savedColours.pop_back();
}

void TwoValCompareRenderer::setLowerPercent(float x) {
    settings.lowerPercent = x;
    if (x > settings.upperPercent) settings.upperPercent = x;
}

void TwoValCompareRenderer::setUpperPercent(float x) {
    settings.upperPercent = x;
    if (x < settings.lowerPercent) settings.lowerPercent = x;
}

void TwoValCompareRenderer::setPercentRange(float a, float b) {
    settings.lowerPercent = a < b ? a : b;
    settings.upperPercent = a < b ? b : a;
}

void TwoValCompareRenderer::setMinDate(const AttrValue& d) {
    settings.minDate = d;
    if (!settings.maxDate.isEmpty() && settings.maxDate.less(d)) settings.maxDate = d;
}

void TwoValCompareRenderer::setMaxDate(const AttrValue& d) {
    settings.maxDate = d;
    if (!settings.minDate.isEmpty() && d.less(settings.minDate)) settings.minDate = d;
}

void TwoValCompareRenderer::setDateRange(const AttrValue& a, const AttrValue& b) {
    const bool swap = !a.isEmpty() && b.less(a) && !b.isEmpty();
    settings.minDate = swap ? b : a;
    settings.maxDate = swap ? a : b;
}

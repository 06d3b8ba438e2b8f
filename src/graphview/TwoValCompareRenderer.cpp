#include "TwoValCompareRenderer.h"

#include "CsmSelection.h"
#include "RenderContext.h"
#include "TreeNode.h"

#include <GL/gl.h>

#include <cmath>

TwoValCompareRenderer::TwoValCompareRenderer() {
    colourThroughContext = true;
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

bool TwoValCompareRenderer::quickColour(const TreeNode* node, const RenderContext& context,
                                        Rgb& out, bool& set) {
    const CsmSelection* selection = node ? node->selection() : nullptr;
    if (!selection || !selection->database() || selection->size() <= 0) return false;
    // The table's name is a member of the table object: its address tells
    // the tables of one drawing apart.
    const void* table = &selection->tableName();
    if (table != columnsTable || context.drawSerial != columnsSerial) {
        columnsTable = table;
        columnsSerial = context.drawSerial;
        int status = 0;
        firstColumn = selection->columnIndex(firstAttribute, &status);
        secondColumn = status == 0 ? selection->columnIndex(secondAttribute, &status) : -1;
        dateColumn = dateAttribute.empty() || status != 0
                         ? -1
                         : selection->columnIndex(dateAttribute, &status);
        if (status != 0) firstColumn = -1;
    }
    if (firstColumn < 0 || secondColumn < 0 || (dateColumn < 0 && !dateAttribute.empty()))
        return false;

    const int count = selection->size();
    int status = 0;
    const AttrValue* a = selection->cachedValue(selection->tupleAt(0), firstColumn, &status);
    if (status != 0 || a->kind() != AttrValue::Real || std::isnan(a->realValue())) return false;
    const AttrValue* b =
        selection->cachedValue(selection->tupleAt(count - 1), secondColumn, &status);
    if (status != 0 || b->kind() != AttrValue::Real || std::isnan(b->realValue())) return false;
    if (dateColumn >= 0) {
        const AttrValue* d = selection->cachedValue(selection->tupleAt(0), dateColumn, &status);
        if (status == 0 && !d->isEmpty()) {
            const AttrValue& lo = settings.minDate;
            const AttrValue& hi = settings.maxDate;
            if (d->kind() != AttrValue::Date || !(lo.isEmpty() || lo.kind() == AttrValue::Date) ||
                !(hi.isEmpty() || hi.kind() == AttrValue::Date))
                return false;
            if ((!lo.isEmpty() && d->instant() < lo.instant()) ||
                (!hi.isEmpty() && hi.instant() < d->instant())) {
                out = Rgb{0.4f, 0.4f, 0.4f};
                set = true;
                return true;
            }
        }
    }
    set = changeColour(settings, static_cast<float>(a->toReal()), static_cast<float>(b->toReal()),
                       out);
    return true;
}

void TwoValCompareRenderer::Render(TreeNode* node, RenderContext* context) {
    Saved saved{{}, context};
    Rgb colour;
    bool set = false;
    if (context) {
        context->currentColour(saved.colour.data());
        if (!context->batched || !quickColour(node, *context, colour, set))
            set = nodeColour(node, colour);
        if (set) context->setColour(colour.r, colour.g, colour.b);
    } else {
        glGetFloatv(GL_CURRENT_COLOR, saved.colour.data());
        if (nodeColour(node, colour)) glColor3f(colour.r, colour.g, colour.b);
    }
    savedColours.push_back(saved);
}

void TwoValCompareRenderer::Finish(TreeNode*) {
    if (savedColours.empty()) return;
    const Saved& saved = savedColours.back();
    if (saved.context)
        saved.context->setColour4(saved.colour.data());
    else
        glColor4fv(saved.colour.data());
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

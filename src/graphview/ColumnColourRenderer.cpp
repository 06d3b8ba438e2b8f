/*
 * Colours each node by a column of per-tuple values looked up by row id. A leaf with one tuple
 * uses its own value. Any other node uses a summary of its selection: the mean number, or the most
 * frequent category when the scale's kind is 4. Summaries are cached per node in memo_ and checked
 * against the node's current selection. Render saves the colour in effect and sets the node's
 * colour; Finish restores the last saved colour. Render and Finish must therefore nest like the
 * tree walk.
 */
#include "ColumnColourRenderer.h"

#include "CsmSelection.h"
#include "RenderContext.h"
#include "RowidValues.h"
#include "TreeNode.h"

#include <GL/gl.h>

#include <cmath>

ColumnColourRenderer::ColumnColourRenderer(RowidValues* values, const ColourScale& scale)
    : values_(values), scale_(scale) {
    colourThroughContext = true;
}

ColumnColourRenderer::~ColumnColourRenderer() = default;

const ColumnColourRenderer::Memo& ColumnColourRenderer::groupSummary(const TreeNode* node) const {
    const CsmSelection* selection = node->selection();
    auto it = memo_.find(node);
    // A cached entry is reused only when the node still has the same selection pointer.
    if (it != memo_.end() && it->second.selection == selection) return it->second;
    // NaN and -1 mean "no value" and "no category" when a node has no selection or no value
    // source.
    Memo m{selection, NAN, -1};
    if (selection && values_) {
        double sum = 0;
        int count = 0;
        std::unordered_map<int, int> tally;
        for (int i = 0, n = selection->size(); i < n; ++i) {
            const int rowid = selection->tupleAt(i);
            if (scale_.kind == 4) {
                const int c = values_->category(rowid);
                // Negative categories are not counted.
                if (c >= 0) ++tally[c];
            } else {
                const double v = values_->number(rowid);
                // NaN numbers are skipped, so the mean covers only the tuples that have a number.
                if (!std::isnan(v)) {
                    sum += v;
                    ++count;
                }
            }
        }
        if (count > 0) m.value = sum / count;
        int best = 0;
        for (const auto& entry : tally)
            if (entry.second > best || (entry.second == best && entry.first < m.category)) {
                best = entry.second;
                m.category = entry.first;
            }
    }
    // The summary is stored even when it is empty, so later calls return it without scanning
    // again.
    return memo_[node] = m;
}

double ColumnColourRenderer::nodeValue(const TreeNode* node) const {
    if (!node || !values_ || scale_.kind == 4) return NAN;
    if (!node->hasChildren()) {
        const CsmSelection* s = node->selection();
        // A single-tuple leaf reads its value directly and never touches the cache.
        return s && s->size() == 1 ? values_->number(s->tupleAt(0)) : groupSummary(node).value;
    }
    return groupSummary(node).value;
}

Rgb ColumnColourRenderer::nodeColour(const TreeNode* node) const {
    if (!node || !values_) return ColourScale::neutral();
    if (scale_.kind == 4) {
        const CsmSelection* s = node->selection();
        const int c = !node->hasChildren() && s && s->size() == 1 ? values_->category(s->tupleAt(0))
                                                                  : groupSummary(node).category;
        return c < 0 ? ColourScale::neutral() : ColourScale::categoryColour(c);
    }
    return scale_.colourOf(nodeValue(node));
}

void ColumnColourRenderer::Render(TreeNode* node, RenderContext* context) {
    Saved saved{{}, context};
    // The saved entry records its context, so Finish restores the colour the same way it was read.
    currentColourOf(context, saved.colour.data());
    savedColours_.push_back(saved);
    const Rgb c = nodeColour(node);
    if (context)
        context->setColour(c.r, c.g, c.b);
    else
        glColor3f(c.r, c.g, c.b);
}

void ColumnColourRenderer::Finish(TreeNode*) {
    // A Finish without a matching Render changes nothing.
    if (savedColours_.empty()) return;
    const Saved& saved = savedColours_.back();
    if (saved.context)
        saved.context->setColour4(saved.colour.data());
    else
        glColor4fv(saved.colour.data());
    savedColours_.pop_back();
}

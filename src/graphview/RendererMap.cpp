#include "RendererMap.h"

#include "CanvasImage.h"
#include "CsmSelection.h"
#include "TreeNode.h"

#include <wx/event.h>

#include <GL/gl.h>

#include <exception>
#include <thread>

bool intervalBefore(const ClusterInterval& a, const ClusterInterval& b) {
    return !a.isWildcard() && !b.isWildcard() && a.max < b.min;
}

void IntervalMultimap::insert(const ClusterInterval& interval, NodeRenderer* renderer) {
    // After the last entry the new one is not ordered before: equivalent
    // entries keep their insertion order.
    size_t pos = m_entries.size();
    while (pos > 0 && intervalBefore(interval, m_entries[pos - 1].interval))
        --pos;
    m_entries.insert(m_entries.begin() + pos, Entry{interval, Ref<NodeRenderer>(renderer)});
}

void IntervalMultimap::collect(int id, std::vector<NodeRenderer*>& out) const {
    const ClusterInterval key{id, id};
    size_t i = 0;
    while (i < m_entries.size() && intervalBefore(m_entries[i].interval, key))
        ++i;
    for (; i < m_entries.size() && m_entries[i].interval.matches(id); ++i)
        out.push_back(m_entries[i].renderer.get());
}

bool nodeVisible(const NodeRect& rect, float scaleX, float scaleY) {
    // Borders are taken to whole pixels the same way on both sides, so
    // neighbouring nodes neither overlap nor leave gaps.
    const long px0 = static_cast<long>(double(scaleX * rect.x0) + 0.5);
    const long px1 = static_cast<long>(double(scaleX * rect.x1) + 0.5);
    const long py0 = static_cast<long>(double(scaleY * rect.y0) + 0.5);
    const long py1 = static_cast<long>(double(scaleY * rect.y1) + 0.5);
    return px0 < px1 && py0 < py1;
}

RendererMap::RendererMap() = default;

RendererMap::~RendererMap() = default;

void RendererMap::addRenderer(NodeRenderer* renderer, int level, int min, int max) {
    if (!renderer) return;
    if (max == 1) max = min;
    if (min == 1) min = max;
    levelRenderers[level].insert(ClusterInterval{min, max}, renderer);
}

void RendererMap::addAttrRenderer(NodeRenderer* renderer, const AttrSet* condition) {
    if (!renderer) return;
    attrRenderers.push_back(
        AttrRendererEntry{condition ? *condition : AttrSet(), Ref<NodeRenderer>(renderer)});
}

void RendererMap::addDefaultRenderer(NodeRenderer* renderer) {
    addRenderer(renderer, -1, 1, 1);
    addAttrRenderer(renderer, nullptr);
}

NodeInteractor* RendererMap::addInteractor(NodeInteractor* interactor) {
    if (interactor) interactors.emplace(interactor, Ref<NodeInteractor>(interactor));
    return interactor;
}

NodeRenderer* RendererMap::findRenderer(const std::string& name) const {
    for (const auto& level : levelRenderers)
        for (const auto& entry : level.second.entries())
            if (entry.renderer->GetName() == name) return entry.renderer.get();
    for (const auto& entry : attrRenderers)
        if (entry.renderer->GetName() == name) return entry.renderer.get();
    return nullptr;
}

void RendererMap::setScale(float scaleX, float scaleY) {
    context.scaleX = scaleX;
    context.scaleY = scaleY;
}

bool RendererMap::visible(const TreeNode* node) const {
    return nodeVisible(node->rect(), context.scaleX, context.scaleY);
}

static bool attrEntryMatches(const AttrRendererEntry& entry, const TreeNode* node) {
    if (entry.condition.attrsEmpty()) return true;
    const CsmSelection* selection = node->selection();
    return selection && selection->matchesAll(entry.condition);
}

void RendererMap::renderersFor(TreeNode* node, std::vector<NodeRenderer*>& out) const {
    if (node->hasChildren()) {
        const int id = node->cluster_id();
        auto all = levelRenderers.find(-1);
        if (all != levelRenderers.end()) all->second.collect(id, out);
        // Level -1 is "every depth"; at depth -1 (never reached) it would
        // otherwise be collected twice.
        if (context.depth != -1) {
            auto own = levelRenderers.find(context.depth);
            if (own != levelRenderers.end()) own->second.collect(id, out);
        }
    } else {
        for (const auto& entry : attrRenderers)
            if (attrEntryMatches(entry, node)) out.push_back(entry.renderer.get());
    }
}

void RendererMap::draw(TreeNode* root, CanvasImage* image, int depth) {
    context.depth = depth;
    context.image = image;
    context.resetCaptions();
    // Numbered across all maps, so that a renderer shared by two maps never
    // mistakes one map's drawing for the other's.
    static unsigned drawings = 0;
    context.drawSerial = ++drawings;
    if (!root) return;
    // The state the renderers start from, set once for the whole drawing
    // and put back afterwards: the current colour (read once), no blending
    // (renderers that blend switch it on and off again, with this blend
    // function), smooth shading for gradients, filled polygons and lines one
    // pixel wide (renderers that outline switch to lines and back).
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT |
                 GL_POLYGON_BIT | GL_LIGHTING_BIT);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
    glGetFloatv(GL_CURRENT_COLOR, context.colour);
    context.colourPending = false;
    context.colourTracked = true;
    context.batched = batched;
    leavesUniform = false;
    if (batched) {
        context.colourDeferred = true;
        leavesUniform = true;
        leafRenderers.clear();
        for (const auto& entry : attrRenderers) {
            if (!entry.condition.attrsEmpty()) leavesUniform = false;
            if (entry.renderer->getEnabled()) leafRenderers.push_back(entry.renderer.get());
        }
        planTupleRuns();
    }
    glPushMatrix();
    glScalef(context.scaleX, context.scaleY, 1.0f);
    drawNode(root);
    if (depth > 0) drawViewExplanations(root);
    context.flushOutlines();
    glPopMatrix();
    context.colourDeferred = false;
    context.colourPending = false;
    context.colourTracked = false;
    glPopAttrib();
    context.batched = false;
    leavesUniform = false;
    tupleColourers.clear();
    tupleShader = nullptr;
    runsShared = false;
}

void RendererMap::planTupleRuns() {
    // Runs need the pattern "colours, then one shading": a renderer after
    // the shading, or one drawn after the children, is drawn node by node.
    tupleColourers.clear();
    tupleShader = nullptr;
    runsShared = false;
    if (!leavesUniform || leafRenderers.empty()) return;
    const size_t last = leafRenderers.size() - 1;
    for (size_t i = 0; i < last; ++i) {
        NodeRenderer* r = leafRenderers[i];
        if (r->getPostOrder() || !r->coloursThroughContext() || !r->coloursTupleRuns()) {
            tupleColourers.clear();
            return;
        }
        tupleColourers.push_back(r);
    }
    NodeRenderer* shader = leafRenderers[last];
    if (shader->getPostOrder() || !shader->coloursThroughContext() || !shader->shadesTupleRuns()) {
        tupleColourers.clear();
        return;
    }
    tupleShader = shader;
    // Asked once: the answer reads a file of the system.
    static const unsigned processors = std::thread::hardware_concurrency();
    runsShared = sharedRunsFrom > 0 && context.image && context.image->pixels && processors >= 2 &&
                 shader->drawsTupleRunsConcurrently();
    for (NodeRenderer* r : tupleColourers)
        runsShared = runsShared && r->drawsTupleRunsConcurrently();
}

int RendererMap::drawTupleRun(const Ref<TreeNode>* nodes, int count, bool allTuples) {
    if (!runsShared || !allTuples || count < sharedRunsFrom) return drawTuples(nodes, count);
    // The image is written either way (a shared run has visible tuples or
    // none at all, and shading none writes nothing else): set here, so that
    // neither half writes the flag.
    context.image->written = true;
    const int half = count / 2;
    int otherTook = 0;
    std::exception_ptr otherFailed;
    std::thread other([&] {
        try {
            otherTook = drawTuples(nodes + half, count - half);
        } catch (...) {
            otherFailed = std::current_exception();
        }
    });
    int took = 0;
    std::exception_ptr ownFailed;
    try {
        took = drawTuples(nodes, half);
    } catch (...) {
        ownFailed = std::current_exception();
    }
    other.join();
    if (ownFailed) std::rethrow_exception(ownFailed);
    if (otherFailed) std::rethrow_exception(otherFailed);
    // Should a node with children lie among them after all, the run ends
    // there as it would on one thread; tuples of the second half drawn
    // before it are drawn again later, to the same pixels.
    return took < half ? took : half + otherTook;
}

int RendererMap::drawTuples(const Ref<TreeNode>* nodes, int count) {
    // A chunk at a time, so that the nodes gathered stay in the cache while
    // they are coloured and shaded.
    constexpr int kChunk = 256;
    constexpr int kAhead = 32;
    TreeNode* shown[kChunk];
    float colours[kChunk][4];
    int i = 0;
    while (i < count) {
        int n = 0;
        for (; i < count && n < kChunk; ++i) {
            // Tuple nodes lie apart from their parent's list of them: ask
            // for the ones a few steps ahead (both lines of a node) while
            // this one is tested.
            if (i + kAhead < count) {
                const char* ahead = reinterpret_cast<const char*>(nodes[i + kAhead].get());
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            TreeNode* node = nodes[i].get();
            if (node->hasChildren()) break;
            if (visible(node)) shown[n++] = node;
        }
        if (n > 0) {
            if (tupleColourers.empty()) {
                tupleShader->shadeTuples(shown, n, nullptr, context);
            } else {
                float inherited[4];
                context.currentColour(inherited);
                for (int k = 0; k < n; ++k)
                    for (int c = 0; c < 4; ++c)
                        colours[k][c] = inherited[c];
                for (NodeRenderer* r : tupleColourers)
                    r->colourTuples(shown, n, context, colours);
                tupleShader->shadeTuples(shown, n, colours, context);
            }
        }
        if (i < count && nodes[i]->hasChildren()) break;
    }
    return i;
}

void RendererMap::drawViewExplanations(TreeNode* shown) {
    // A zoomed group keeps the legend of the whole table's root, drawn over
    // the group as it would be over the root.
    auto top = levelRenderers.find(0);
    if (top == levelRenderers.end()) return;
    const int savedDepth = context.depth;
    context.depth = 0;
    for (const IntervalMultimap::Entry& entry : top->second.entries()) {
        NodeRenderer* r = entry.renderer.get();
        if (!r->getEnabled() || !r->explainsTheView()) continue;
        render(r, shown);
        finish(r, shown);
    }
    context.depth = savedDepth;
}

inline void RendererMap::render(NodeRenderer* r, TreeNode* node) {
    if (!context.colourDeferred || r->coloursThroughContext()) {
        r->Render(node, &context);
        return;
    }
    // Queued outlines come before what the renderer draws. The colour it
    // leaves is in the context: a renderer that draws puts back the colour
    // it found, and one that passes a colour on sets it through the context.
    if (!r->flushesOutlinesItself()) context.flushOutlines();
    context.flushColour();
    context.colourDeferred = false;
    r->Render(node, &context);
    context.colourDeferred = true;
}

inline void RendererMap::finish(NodeRenderer* r, TreeNode* node) {
    if (!context.colourDeferred || r->coloursThroughContext()) {
        r->Finish(node);
        return;
    }
    if (!r->flushesOutlinesItself()) context.flushOutlines();
    context.flushColour();
    context.colourDeferred = false;
    r->Finish(node);
    context.colourDeferred = true;
}

void RendererMap::drawLeaf(TreeNode* node) {
    if (!visible(node)) return;
    const size_t count = leafRenderers.size();
    for (size_t i = 0; i < count; ++i)
        if (!leafRenderers[i]->getPostOrder()) render(leafRenderers[i], node);
    for (size_t i = count; i-- > 0;) {
        NodeRenderer* r = leafRenderers[i];
        if (r->getPostOrder()) render(r, node);
        finish(r, node);
    }
}

void RendererMap::drawNode(TreeNode* node) {
    if (!visible(node)) return;
    // The renderers are collected straight onto the stack above a null
    // marker: no list per node, which matters with a million tuple nodes.
    renderStack.push_back(nullptr);
    const size_t first = renderStack.size();
    renderersFor(node, renderStack);
    for (size_t i = first; i < renderStack.size(); ++i) {
        NodeRenderer* r = renderStack[i];
        if (r->getEnabled() && !r->getPostOrder()) render(r, node);
    }

    int count = 0;
    const Ref<TreeNode>* children = node->getChildren(count);
    if (count > 0) {
        ++context.depth;
        for (int i = 0; i < count;) {
            TreeNode* child = children[i].get();
            if (child->hasChildren()) {
                drawNode(child);
                ++i;
            } else if (tupleShader) {
                // Children kept as groups, then tuples: all from here on
                // are tuples.
                i += drawTupleRun(children + i, count - i, node->groupsValid());
            } else {
                if (leavesUniform)
                    drawLeaf(child);
                else
                    drawNode(child);
                ++i;
            }
        }
        --context.depth;
    }

    while (!renderStack.empty()) {
        NodeRenderer* r = renderStack.back();
        renderStack.pop_back();
        if (!r) break;
        if (r->getEnabled()) {
            if (r->getPostOrder()) render(r, node);
            finish(r, node);
        }
    }
}

NodeRenderer* RendererMap::pick(TreeNode* node, float x, float y) {
    if (!node) return nullptr;
    const NodeRect& r = node->rect();
    // Only the rectangle counts, not whether the node is big enough to be
    // drawn: the pointer rests on one of the tuples of a node of many
    // sub-pixel tuples, and that tuple is what the user asks about. The
    // containment test keeps the walk to the nodes on the path.
    if (!(r.x0 < x && x < r.x1 && r.y0 < y && y < r.y1)) return nullptr;

    std::vector<NodeRenderer*> apply;
    renderersFor(node, apply);
    NodeRenderer* result = apply.empty() ? nullptr : apply.back();
    if (!apply.empty()) hitPath().push_back(node);

    const int count = node->childCount();
    if (count > 0) {
        ++context.depth;
        for (int i = 0; i < count; ++i)
            if (NodeRenderer* hit = pick(node->child(i), x, y)) result = hit;
        --context.depth;
    }
    return result;
}

void RendererMap::dispatchMouse(TreeNode* root, float x, float y, const wxMouseEvent& event,
                                TreemapView* view, int depth, const std::vector<TreeNode*>& above) {
    HitPath& path = hitPath();
    path.clear();
    const bool leaving = event.Leaving();
    if (!leaving)
        for (TreeNode* node : above)
            path.push_back(node);
    context.depth = depth;
    context.image = nullptr;
    NodeRenderer* hit = leaving ? nullptr : pick(root, x, y);
    if (event.LeftDClick()) return;

    glPushMatrix();
    glScalef(context.scaleX, context.scaleY, 1.0f);
    if (!path.empty() && hit) hit->OnPicked(path, x, y);
    // Copy first: an interactor may change the map's contents (settings).
    std::vector<Ref<NodeInteractor>> calls;
    calls.reserve(interactors.size());
    for (const auto& entry : interactors)
        calls.push_back(entry.second);
    for (const auto& interactor : calls)
        interactor->interact(path, x, y, hit, view);
    glPopMatrix();
}

HitPath& RendererMap::hitPath() {
    static HitPath path;
    return path;
}

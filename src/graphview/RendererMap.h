#pragma once
// Chooses the renderers and interactors of a treemap, node by node, and walks
// the tree to draw it or to find what lies under the mouse.
//
// Inner nodes (nodes with children) get renderers by their depth and the id of
// the cluster they stand for; tuple nodes (leaves) get renderers by attribute
// conditions on their tuples. A render scenario fills a new map once; the view
// then draws through it and hands it its mouse events.

#include "AttrSet.h"
#include "NodeInteractor.h"
#include "NodeRenderer.h"
#include "RefCount.h"
#include "RenderContext.h"

#include <map>
#include <string>
#include <vector>

class wxMouseEvent;
class TreemapView;
struct NodeRect;
struct CanvasImage;

/// A closed range of cluster ids {min, max}. The id 1 is the wildcard: the
/// interval {1, 1} matches every id and a node whose id is 1 matches every
/// interval. (Real ids are -1 for the rest cluster, 0 for roots and tuples,
/// 2 and up for ordinary clusters.)
struct ClusterInterval {
    int min = 1;
    int max = 1;

    bool isWildcard() const { return min == 1 && max == 1; }
    /// Whether a node with cluster id `id` gets a renderer registered under
    /// this interval.
    bool matches(int id) const { return isWildcard() || id == 1 || (min <= id && id <= max); }
};

/// Ordering of intervals: a comes before b when neither is the wildcard and
/// a ends before b starts. Overlapping intervals, and the wildcard with
/// anything, are equivalent.
bool intervalBefore(const ClusterInterval& a, const ClusterInterval& b);

/// Renderers of one depth, ordered by interval. A new entry goes after every
/// entry it is not ordered before, so equivalent entries keep insertion order.
class IntervalMultimap {
public:
    struct Entry {
        ClusterInterval interval;
        Ref<NodeRenderer> renderer;
    };

    /// Adds renderer (counted) under interval.
    void insert(const ClusterInterval& interval, NodeRenderer* renderer);

    /// Appends to `out`, in order, the renderers that apply to cluster id `id`:
    /// from the first entry not ordered before {id, id}, every entry while it
    /// matches id; the walk stops at the first entry that does not.
    void collect(int id, std::vector<NodeRenderer*>& out) const;

    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

/// A renderer for the tuple nodes whose tuples all satisfy `condition`
/// (an empty condition matches every tuple node).
struct AttrRendererEntry {
    AttrSet condition;
    Ref<NodeRenderer> renderer;
};

/// Pixel extent test: a node is visible when its rectangle, with each border
/// scaled to pixels and rounded (trunc(scale * v + 0.5)), is at least one
/// pixel wide and high. Invisible nodes are skipped with their subtrees.
bool nodeVisible(const NodeRect& rect, float scaleX, float scaleY);

/// The renderer map; shared through Ref<RendererMap>.
class RendererMap : public RefCount {
public:
    RendererMap();
    ~RendererMap() override;

    /// Adds renderer (counted) for inner nodes at depth `level` (-1: every
    /// depth) whose cluster id lies in {min, max}. A max of 1 means "just min";
    /// then a min of 1 means "just max", so (1, 1) is the wildcard and (5, 1)
    /// is {5, 5}.
    void addRenderer(NodeRenderer* renderer, int level, int min, int max);

    /// Adds renderer (counted) for tuple nodes whose selection matches every
    /// attribute of `condition` (copied); null or empty matches every tuple node.
    void addAttrRenderer(NodeRenderer* renderer, const AttrSet* condition);

    /// Adds renderer for every node: wildcard at level -1 and for all tuples.
    void addDefaultRenderer(NodeRenderer* renderer);

    /// Adds interactor (counted) to the set; adding it again keeps one entry.
    /// Returns interactor.
    NodeInteractor* addInteractor(NodeInteractor* interactor);

    /// The first renderer whose GetName() is `name`: level renderers (levels
    /// ascending, entries in order), then tuple renderers in order; null when
    /// none. The map keeps the reference.
    NodeRenderer* findRenderer(const std::string& name) const;

    /// Batched drawing (the default): the colour renderers keep the current
    /// colour in the context and OpenGL gets it only when a renderer that
    /// draws with OpenGL runs; tuple nodes that all get the same renderers
    /// are drawn without looking their renderers up one by one, and a run of
    /// them at a time where those renderers colour and shade
    /// (NodeRenderer::coloursTupleRuns); block borders wait in the context
    /// and are drawn together; renderers take their fast paths
    /// (RenderContext::batched). The picture is the same either way, within
    /// a unit of a colour channel on a few pixels; off, every renderer goes
    /// straight to OpenGL as it is called (tests compare the two).
    void setBatched(bool on) { batched = on; }
    bool getBatched() const { return batched; }

    /// In a batched drawing into a software image, a node's tuple children
    /// from this many on (default 32,768) are drawn in two halves at once,
    /// the second on a thread of its own, where the run's renderers allow it
    /// (NodeRenderer::drawsTupleRunsConcurrently) and the machine has two
    /// processors. The picture is the same: tuples of one node do not
    /// overlap. 0 never shares a run out.
    void setSharedRunsFrom(int tuples) { sharedRunsFrom = tuples; }
    int getSharedRunsFrom() const { return sharedRunsFrom; }

    /// Pixels per model unit used by draw, pick and the pixel extent test.
    void setScale(float scaleX, float scaleY);

    /// Draws the tree under root: every visible node gets its renderers'
    /// Render before its children (after them for post-order renderers) and
    /// Finish after them. `image` is the canvas's software image for this
    /// drawing (may be null). Needs a current OpenGL context with a pixel
    /// projection; the model-view matrix is scaled by the map's scales. The
    /// OpenGL state the renderers draw with is set up here once (no
    /// blending, smooth shading, filled polygons, lines one pixel wide) and
    /// the caller's state, current colour included, is put back afterwards.
    /// `depth` is root's depth in its tree (a zoomed view draws a group as
    /// its root), so renderers chosen by level apply as in the whole tree.
    void draw(TreeNode* root, CanvasImage* image, int depth = 0);
    /// Over a zoomed group (drawn at a depth above 0): the renderers of depth
    /// 0 that explain the whole view (NodeRenderer::explainsTheView), given
    /// the group's node.
    void drawViewExplanations(TreeNode* shown);

    /// Handles one mouse event at model position (x, y): fills the hit path by
    /// picking (nothing when the pointer left the window), ignores left
    /// double clicks, tells the hit renderer it was picked and calls every
    /// interactor once, in ascending address order. A zoomed view passes
    /// root's depth and the nodes above it (outermost first), which start the
    /// hit path so interactors choosing by position see the whole tree's path.
    void dispatchMouse(TreeNode* root, float x, float y, const wxMouseEvent& event,
                       TreemapView* view, int depth = 0,
                       const std::vector<TreeNode*>& above = std::vector<TreeNode*>());

    /// Finds what lies under model point (x, y) in node's subtree (strictly
    /// inside the rectangles, however small: nodes too small to be drawn are
    /// still found, so a tuple among millions can be named): returns the renderer of the
    /// deepest node under the point that has one (for an inner node its last
    /// applying renderer, for a tuple node the renderer of its last matching
    /// attribute entry), or null. Appends every node with an applying
    /// renderer to hitPath(), root first. Disabled renderers count.
    NodeRenderer* pick(TreeNode* node, float x, float y);

    /// Appends to out, in drawing order, the renderers that apply to node at
    /// the context's current depth.
    void renderersFor(TreeNode* node, std::vector<NodeRenderer*>& out) const;

    /// The process-wide hit path, refilled by every dispatchMouse (and grown
    /// by pick). Node pointers are not owned.
    static HitPath& hitPath();

    /// Drawing state handed to every renderer call.
    RenderContext& getContext() { return context; }
    const RenderContext& getContext() const { return context; }

    const std::map<int, IntervalMultimap>& getLevelRenderers() const { return levelRenderers; }
    const std::vector<AttrRendererEntry>& getAttrRenderers() const { return attrRenderers; }
    /// The interactors in calling order (keyed by address).
    const std::map<NodeInteractor*, Ref<NodeInteractor>>& getInteractors() const {
        return interactors;
    }

private:
    void drawNode(TreeNode* node);
    /// Fills tupleColourers and tupleShader from leafRenderers.
    void planTupleRuns();
    /// A tuple node when every tuple node gets the renderers in leafRenderers.
    void drawLeaf(TreeNode* node);
    /// The tuple nodes among nodes[0 .. count - 1] up to the first node with
    /// children, drawn a run at a time by the tuple run renderers (see
    /// NodeRenderer::coloursTupleRuns); returns how many nodes it took.
    /// With `allTuples`, the caller knows that every node given is a tuple
    /// node (its parent keeps its tuples after its groups): a long run is
    /// then shared out (setSharedRunsFrom).
    int drawTupleRun(const Ref<TreeNode>* nodes, int count, bool allTuples);
    /// drawTupleRun's work on one thread.
    int drawTuples(const Ref<TreeNode>* nodes, int count);
    /// Calls r's Render or Finish; in a batched drawing, a renderer that
    /// draws with OpenGL first gets the deferred colour and leaves its own
    /// colour in the context afterwards.
    void render(NodeRenderer* r, TreeNode* node);
    void finish(NodeRenderer* r, TreeNode* node);
    bool visible(const TreeNode* node) const;

    std::map<int, IntervalMultimap> levelRenderers;
    std::vector<AttrRendererEntry> attrRenderers;
    std::map<NodeInteractor*, Ref<NodeInteractor>> interactors;
    RenderContext context;
    /// Renderers waiting for their after-children call, above a null marker
    /// per node being drawn (used as a stack).
    std::vector<NodeRenderer*> renderStack;
    bool batched = true;
    /// During a batched drawing whose tuple renderers have no conditions:
    /// the enabled ones, in order (the same for every tuple node).
    bool leavesUniform = false;
    std::vector<NodeRenderer*> leafRenderers;
    /// During a batched drawing whose leafRenderers are colour renderers
    /// that colour tuple runs followed by one that shades them: those
    /// renderers (tupleShader null otherwise).
    std::vector<NodeRenderer*> tupleColourers;
    NodeRenderer* tupleShader = nullptr;
    /// See setSharedRunsFrom; runsShared is decided per drawing.
    int sharedRunsFrom = 32768;
    bool runsShared = false;
};

#include "TreemapLayout.h"

#include "LayoutGeometry.h"
#include "SquarifyRows.h"

#include <algorithm>
#include <cmath>

namespace {

Bounds toBounds(const NodeRect& r) {
    return Bounds{{r.y0, r.x0}, {r.y1, r.x1}};
}

NodeRect toRect(const Bounds& b) {
    NodeRect r;
    r.y0 = b.lo[0];
    r.y1 = b.hi[0];
    r.x0 = b.lo[1];
    r.x1 = b.hi[1];
    return r;
}

void ridge(CushionSurface& s, const Bounds& b, float height, int o) {
    if (o == 0)
        addRidgeTerms(s.linear_y, s.quadratic_y, b.lo[0], b.hi[0], height);
    else
        addRidgeTerms(s.linear_x, s.quadratic_x, b.lo[1], b.hi[1], height);
}

// The per-child code below writes rectangles field by field, never through an
// index computed at run time: a rectangle assembled in memory from narrow
// stores and then copied whole stalls the processor on every child.

/// base with its extent in direction o replaced by [lo, hi].
NodeRect withExtent(NodeRect base, int o, float lo, float hi) {
    if (o == 1) {
        base.x0 = lo;
        base.x1 = hi;
    } else {
        base.y0 = lo;
        base.y1 = hi;
    }
    return base;
}

/// A leaf's cushion: the surface handed down plus the ridge of [lo, hi] in
/// direction o.
CushionSurface leafCushion(CushionSurface s, int o, float lo, float hi, float height) {
    if (o == 1)
        addRidgeTerms(s.linear_x, s.quadratic_x, lo, hi, height);
    else
        addRidgeTerms(s.linear_y, s.quadratic_y, lo, hi, height);
    return s;
}

/// The children split as groups (with children of their own) and leaves.
/// Both are empty while the node's partition is not valid.
struct Split {
    // The counts come first: the pointers' initializers fill them in.
    int numGroups = 0;
    int numLeaves = 0;
    const Ref<TreeNode>* groups;
    const Ref<TreeNode>* leaves;

    explicit Split(const TreeNode* node)
        : groups(node->getGroupNodes(numGroups)), leaves(node->getLeafNodes(numLeaves)) {}
    int count() const { return numGroups + numLeaves; }
    TreeNode* at(int i) const {
        return i < numGroups ? groups[i].get() : leaves[i - numGroups].get();
    }
};

/// Consecutive slots along one direction, sharing their end points exactly:
/// each slot starts where the previous one ended (kept in double so long runs
/// do not drift), never runs past `end`, and the last slot ends at `end`.
class Slots {
public:
    Slots(float start, float end, double scale, int count)
        : pos(start), at(start), end(end), scale(scale), left(count) {}
    /// The next slot, for an item of the given weight: {lo, hi}.
    void next(int32_t weight, float& lo, float& hi) {
        lo = at;
        if (--left <= 0) {
            at = end;
        } else {
            pos += double(weight) * scale;
            at = std::min(float(pos), end);
        }
        hi = at;
    }

private:
    double pos;
    float at;
    float end;
    double scale;
    int left;
};

/// How many children ahead the squarified row walk fetches nodes.
constexpr int kPrefetchAhead = 16;

} // namespace

void TreemapLayout::setFixedOrientation(uint8_t orientation) {
    fixed_orientation = orientation;
    orientation_fixed = true;
}

void TreemapLayout::setReverse(bool reverseX, bool reverseY) {
    reverse_x = reverseX;
    reverse_y = reverseY;
}

void TreemapLayout::layout(TreeNode* rootNode, const NodeRect& rect) {
    if (!rootNode) return;
    if (rootNode->size() == 0) computeSizes(rootNode, 1.0f);
    root = rootNode;
    recurse = true;
    rootNode->setRect(rect);
    run(rootNode, toBounds(rect), topOrientation(), 1.0f, CushionSurface{});
}

void TreemapLayout::layoutChildren(TreeNode* node, uint8_t orientation, float height,
                                   CushionSurface surface) {
    if (!node) return;
    recurse = false;
    if (orientation_fixed) orientation = fixed_orientation;
    run(node, toBounds(node->rect()), orientation, height, surface);
}

void TreemapLayout::run(TreeNode* node, const Bounds& r, int orientation, float height,
                        CushionSurface s) {
    // Orientations index the two halves of rectangles and surfaces: any
    // non-zero byte means the horizontal half.
    const int o = orientation != 0 ? 1 : 0;
    switch (algorithm) {
    case Squarified:
        squarify(node, r, height, s);
        break;
    case SliceAndDice:
        sliceAndDice(node, r, o, height, s);
        break;
    case Strip:
        strip(node, r, o, height, s);
        break;
    default:
        break;
    }
}

// ---- squarified ----

void TreemapLayout::squarify(TreeNode* node, const Bounds& r, float height, CushionSurface s) {
    if (r.empty() || node->size() <= 0) return;
    const int d = r.extent(1) > r.extent(0) ? 1 : 0;
    if (node != root) ridge(s, r, height, d);
    const double unit = r.area() / double(node->size());
    const float rowHeight = height_factor * height;

    const Split items(node);
    const int count = items.count();
    auto sizeAt = [&](int i) {
        // The row decisions wait on each child's weight in turn, which keeps
        // the processor from running ahead to the next nodes: fetch them early.
        if (i + kPrefetchAhead < count) __builtin_prefetch(items.at(i + kPrefetchAhead));
        return items.at(i)->size();
    };
    const int placed = squarifyRows(
        count, items.numGroups, sizeAt, r, unit,
        [&](int first, int last, const Bounds& q, int rowD) {
            placeRow(node, first, last, q, rowD, rowHeight, unit, s);
        },
        [&](const Bounds& rest, int restD) {
            // The root has no ridge of its own; its leaves get one across the
            // part of the rectangle the groups left them.
            if (node == root) ridge(s, rest, height, 1 - restD);
        });

    // Items the rectangle had no room left for (rounding, or weights beyond
    // the node's) must not keep rectangles of an earlier layout: they would
    // be drawn and hit over their neighbours.
    for (int i = placed; i < items.count(); ++i) {
        NodeRect none;
        none.y0 = none.y1 = r.lo[0];
        none.x0 = none.x1 = r.hi[1];
        items.at(i)->setRect(none);
    }
}

void TreemapLayout::placeRow(TreeNode* node, int first, int last, const Bounds& q, int d,
                             float height, double unit, CushionSurface s) {
    const Split items(node);
    // Items run along the row's longer side e; their lengths are their areas
    // over the row's extent across e.
    const int e = q.extent(1) > q.extent(0) ? 1 : 0;
    const double across = q.extent(1 - e);
    Slots slots(q.lo[e], q.hi[e], across > 0 ? unit / across : 0.0, last - first);

    // Rows stacked from x0 (d = 1) visit their items in index order; bands
    // stacked from y1 (d = 0) in reverse order, groups before leaves either way.
    const int groupEnd = std::min(last, items.numGroups);
    const int leafBegin = std::max(first, items.numGroups);
    auto visit = [&](int begin, int end, auto&& place) {
        if (d == 1) {
            for (int i = begin; i < end; ++i)
                place(items.at(i));
        } else {
            for (int i = end - 1; i >= begin; --i)
                place(items.at(i));
        }
    };

    const NodeRect row = toRect(q);
    visit(first, groupEnd, [&](TreeNode* group) {
        float lo, hi;
        slots.next(group->size(), lo, hi);
        const NodeRect cell = withExtent(row, e, lo, hi);
        group->setRect(cell);
        if (recurse) squarify(group, toBounds(cell), height, s);
    });
    ridge(s, q, height, 1 - e);
    visit(leafBegin, last, [&](TreeNode* leaf) {
        float lo, hi;
        slots.next(leaf->size(), lo, hi);
        leaf->setRect(withExtent(row, e, lo, hi));
        leaf->setCushion(leafCushion(s, e, lo, hi, height));
    });
}

// ---- slice-and-dice ----

void TreemapLayout::sliceAndDice(TreeNode* node, const Bounds& r, int o, float height,
                                 CushionSurface s) {
    if (r.empty() || node->size() <= 0) return;
    if (node != root) ridge(s, r, height, o);
    const int o2 = 1 - o;
    const double unit = double(r.extent(o2)) / double(node->size());
    const Split items(node);

    // Slices follow one another from the lower bound; the last one is not
    // stretched (the weights fill the node exactly when they are its own).
    const NodeRect whole = toRect(r);
    double pos = r.lo[o2];
    float at = r.lo[o2];
    auto nextSlice = [&](TreeNode* child, float& lo, float& hi) {
        lo = at;
        pos += double(child->size()) * unit;
        at = float(pos);
        hi = at;
        const NodeRect cell = withExtent(whole, o2, lo, hi);
        child->setRect(cell);
        return cell;
    };

    for (int i = 0; i < items.numGroups; ++i) {
        TreeNode* group = items.groups[i].get();
        float lo, hi;
        const NodeRect cell = nextSlice(group, lo, hi);
        if (recurse) sliceAndDice(group, toBounds(cell), o2, height_factor * height, s);
    }
    if (node == root) {
        Bounds rest = toBounds(withExtent(whole, o2, at, r.hi[o2]));
        ridge(s, rest, height, o);
    }
    for (int i = 0; i < items.numLeaves; ++i) {
        TreeNode* leaf = items.leaves[i].get();
        float lo, hi;
        nextSlice(leaf, lo, hi);
        leaf->setCushion(leafCushion(s, o2, lo, hi, height));
    }
}

// ---- strip ----

void TreemapLayout::strip(TreeNode* node, const Bounds& r, int o, float height, CushionSurface s) {
    if (r.empty() || node->size() <= 0) return;
    if (node != root) ridge(s, r, height, o);
    const int o2 = 1 - o;
    const bool reversed[2] = {reverse_y, reverse_x};
    const bool itemsFromHi = reversed[o2];
    const bool stripsFromHi = reversed[o];

    int n = 0;
    const Ref<TreeNode>* children = node->getChildren(n);
    double area = r.area();
    const double unit = area / double(node->size());
    const double length = r.extent(o2);
    const float childHeight = height_factor * height;

    double stripStart = 0; // offset of the current strip along o
    for (int i = 0; i < n;) {
        const int left = n - i;
        const double ideal = std::sqrt(std::max(area, 0.0) / left);
        // Collect the strip: children join while they fit in the length left
        // when every item is as thick as the average square's side.
        double sum = double(children[i]->size()) * unit;
        int j = i + 1;
        if (ideal > 0) {
            double rem = length - sum / ideal;
            for (; j < n; ++j) {
                const double a = double(children[j]->size()) * unit;
                if (!(a <= ideal * rem)) break;
                sum += a;
                rem -= a / ideal;
            }
        } else {
            j = n; // nothing left to share: the rest is one strip
        }
        const double thickness = sum / length;
        const double stripEnd = stripStart + thickness;
        float stripLo, stripHi;
        if (stripsFromHi) {
            stripLo = float(double(r.hi[o]) - stripEnd);
            stripHi = float(double(r.hi[o]) - stripStart);
        } else {
            stripLo = float(double(r.lo[o]) + stripStart);
            stripHi = float(double(r.lo[o]) + stripEnd);
        }

        const NodeRect band = withExtent(toRect(r), o, stripLo, stripHi);
        double itemStart = 0;
        for (int k = i; k < j; ++k) {
            TreeNode* child = children[k].get();
            const double a = double(child->size()) * unit;
            const double itemEnd = itemStart + (thickness > 0 ? a / thickness : 0.0);
            float lo, hi;
            if (itemsFromHi) {
                lo = float(double(r.hi[o2]) - itemEnd);
                hi = float(double(r.hi[o2]) - itemStart);
            } else {
                lo = float(double(r.lo[o2]) + itemStart);
                hi = float(double(r.lo[o2]) + itemEnd);
            }
            itemStart = itemEnd;
            const NodeRect cell = withExtent(band, o2, lo, hi);
            child->setRect(cell);
            if (child->hasChildren()) {
                if (recurse) strip(child, toBounds(cell), o2, childHeight, s);
            } else {
                child->setCushion(leafCushion(s, o2, lo, hi, height));
            }
        }
        stripStart = stripEnd;
        area -= sum;
        i = j;
    }
}

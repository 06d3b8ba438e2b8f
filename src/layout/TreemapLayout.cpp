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
    const int placed = squarifyRows(
        items.count(), items.numGroups, [&](int i) { return items.at(i)->size(); }, r, unit,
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

    visit(first, groupEnd, [&](TreeNode* group) {
        Bounds b = q;
        slots.next(group->size(), b.lo[e], b.hi[e]);
        group->setRect(toRect(b));
        if (recurse) squarify(group, b, height, s);
    });
    ridge(s, q, height, 1 - e);
    visit(leafBegin, last, [&](TreeNode* leaf) {
        Bounds b = q;
        slots.next(leaf->size(), b.lo[e], b.hi[e]);
        leaf->setRect(toRect(b));
        CushionSurface c = s;
        ridge(c, b, height, e);
        leaf->setCushion(c);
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
    double pos = r.lo[o2];
    float at = r.lo[o2];
    auto nextSlice = [&](TreeNode* child) {
        Bounds b = r;
        b.lo[o2] = at;
        pos += double(child->size()) * unit;
        at = float(pos);
        b.hi[o2] = at;
        child->setRect(toRect(b));
        return b;
    };

    for (int i = 0; i < items.numGroups; ++i) {
        TreeNode* group = items.groups[i].get();
        const Bounds b = nextSlice(group);
        if (recurse) sliceAndDice(group, b, o2, height_factor * height, s);
    }
    if (node == root) {
        Bounds rest = r;
        rest.lo[o2] = at;
        ridge(s, rest, height, o);
    }
    for (int i = 0; i < items.numLeaves; ++i) {
        TreeNode* leaf = items.leaves[i].get();
        const Bounds b = nextSlice(leaf);
        CushionSurface c = s;
        ridge(c, b, height, o2);
        leaf->setCushion(c);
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

        double itemStart = 0;
        for (int k = i; k < j; ++k) {
            TreeNode* child = children[k].get();
            const double a = double(child->size()) * unit;
            const double itemEnd = itemStart + (thickness > 0 ? a / thickness : 0.0);
            Bounds b = r;
            b.lo[o] = stripLo;
            b.hi[o] = stripHi;
            if (itemsFromHi) {
                b.lo[o2] = float(double(r.hi[o2]) - itemEnd);
                b.hi[o2] = float(double(r.hi[o2]) - itemStart);
            } else {
                b.lo[o2] = float(double(r.lo[o2]) + itemStart);
                b.hi[o2] = float(double(r.lo[o2]) + itemEnd);
            }
            itemStart = itemEnd;
            child->setRect(toRect(b));
            if (child->hasChildren()) {
                if (recurse) strip(child, b, o2, childHeight, s);
            } else {
                CushionSurface c = s;
                ridge(c, b, height, o2);
                child->setCushion(c);
            }
        }
        stripStart = stripEnd;
        area -= sum;
        i = j;
    }
}

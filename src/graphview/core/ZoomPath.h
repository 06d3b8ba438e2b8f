#pragma once
// Where a graphical view is zoomed to: a path of groups from the tree's root
// down to the node the view shows, and the history of earlier paths for Back.
//
// Zooming never copies or re-clusters anything: the view lays out and draws
// the last node of the path as if it were the root, keeping its real depth so
// renderers chosen by level still apply as they did. Everything here is plain
// bookkeeping on node pointers and titles, testable without a display.

#include <string>
#include <vector>

class TreeNode;

/// The title of a node as the breadcrumb and --zoom name it: its selection's
/// label; for a root without a label, its table's name; "" without either.
std::string zoomTitle(const TreeNode* node);

/// The breadcrumb text: the steps joined by " › " ("quotes › Banking ›
/// Garex Ltd"); "" for no steps.
std::string zoomBreadcrumb(const std::vector<std::string>& steps);

/// The separator zoomBreadcrumb puts between steps (UTF-8).
const char* zoomBreadcrumbSeparator();

/// Which step of a breadcrumb a click at `x` (same units as `width`) lands on:
/// `width(text)` measures a prefix of the breadcrumb. Returns the index of the
/// step whose title (or the separator after it) lies under x, or -1 past the
/// end or before the start.
template <class Measure>
int zoomBreadcrumbStepAt(const std::vector<std::string>& steps, int x, Measure width) {
    if (x < 0) return -1;
    std::string prefix;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) prefix += zoomBreadcrumbSeparator();
        prefix += steps[i];
        if (x < width(prefix)) return static_cast<int>(i);
    }
    return -1;
}

/// Splits a --zoom argument into group titles: '/' separates steps, "//"
/// stands for a slash inside a title. Empty steps (a leading, trailing or
/// doubled separator that is not "//") are dropped.
std::vector<std::string> splitZoomArgument(const std::string& text);

/// Follows `titles` from `root` through its groups (children with children),
/// each step by exact title. On success `path` holds the groups below the
/// root, one per title. Otherwise returns false with a message naming the
/// step that was not found and the groups there are at that level.
bool resolveZoomTitles(TreeNode* root, const std::vector<std::string>& titles,
                       std::vector<TreeNode*>& path, std::string* error);

/// The group one step below `zoomRoot` towards model point (x, y): the child
/// whose rectangle holds the point when it has children itself. A tuple
/// directly under zoomRoot has zoomRoot as its group, so null then, and null
/// when no child holds the point.
TreeNode* zoomStepTowards(TreeNode* zoomRoot, float x, float y);

/// The zoom of one view: the current path (groups below the tree's root,
/// outermost first; empty for the whole table) and the paths visited before.
/// Node pointers are not owned: the view holds the tree they belong to and
/// calls reset() or remap() whenever it gets another tree.
class ZoomPath {
public:
    /// The groups from below the root down to the shown node.
    const std::vector<TreeNode*>& path() const { return m_path; }
    /// The node shown: the last of the path, or `treeRoot` for an empty path.
    TreeNode* shown(TreeNode* treeRoot) const { return m_path.empty() ? treeRoot : m_path.back(); }
    bool zoomed() const { return !m_path.empty(); }
    /// Whether Back has a step to return to.
    bool canGoBack() const { return !m_history.empty(); }
    /// Number of paths Back can return to, newest last.
    const std::vector<std::vector<TreeNode*>>& history() const { return m_history; }

    /// Shows `path` (groups below the root). The current path goes to the
    /// history unless it is the same. Returns whether anything changed.
    bool zoomTo(const std::vector<TreeNode*>& path);
    /// One step deeper: into `group`, a child of the shown node.
    bool zoomInto(TreeNode* group);
    /// Back to the path shown before the last change; false when none.
    bool back();
    /// To the parent of the shown node (recorded for Back); false at the top.
    bool up();
    /// To the whole table (recorded for Back); false when already there.
    bool home();
    /// To the first `depth` groups of the current path (0: the whole table),
    /// as a click on a breadcrumb step does; false when nothing changes.
    bool toDepth(size_t depth);

    /// Forgets the path and the history (a different tree is shown).
    void reset();
    /// Carries the path and history over to a rebuilt tree under `newRoot` by
    /// their titles: a path whose titles still lead somewhere is kept (as far
    /// as it resolves only if all of it does), others leave the history; the
    /// current path becomes the whole table when it no longer resolves.
    void remap(TreeNode* newRoot);

private:
    std::vector<TreeNode*> m_path;
    std::vector<std::vector<TreeNode*>> m_history;
};

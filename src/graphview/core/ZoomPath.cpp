/*
 * Keeps a view's zoom as a vector of group pointers plus a stack of earlier vectors, and converts
 * between those pointers and the titles used by the breadcrumb and --zoom. zoomTo is the only
 * place that pushes history: zoomInto, up, home and toDepth build a new path and pass it there,
 * while back pops the stack. Because stored pointers belong to one tree, remap turns every path
 * into titles and resolves them again under the rebuilt root.
 */
#include "ZoomPath.h"

#include "CsmSelection.h"
#include "TreeNode.h"

namespace {

// Turns a stored path back into titles so that remap can look it up in a new tree.
std::vector<std::string> titlesOf(const std::vector<TreeNode*>& path) {
    std::vector<std::string> titles;
    titles.reserve(path.size());
    for (const TreeNode* node : path)
        titles.push_back(zoomTitle(node));
    return titles;
}

} // namespace

std::string zoomTitle(const TreeNode* node) {
    const CsmSelection* selection = node ? node->selection() : nullptr;
    if (!selection) return std::string();
    // An unlabeled node below the root gets an empty title, so only an empty title can resolve to
    // it.
    if (!selection->label().empty()) return selection->label();
    return node->level() == 0 ? selection->tableName() : std::string();
}

const char* zoomBreadcrumbSeparator() {
    return " \xE2\x80\xBA ";
}

std::string zoomBreadcrumb(const std::vector<std::string>& steps) {
    std::string text;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) text += zoomBreadcrumbSeparator();
        text += steps[i];
    }
    return text;
}

std::vector<std::string> splitZoomArgument(const std::string& text) {
    std::vector<std::string> steps;
    std::string step;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '/') {
            step += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '/') {
            step += '/';
            ++i;
        } else {
            if (!step.empty()) steps.push_back(step);
            step.clear();
        }
    }
    if (!step.empty()) steps.push_back(step);
    return steps;
}

bool resolveZoomTitles(TreeNode* root, const std::vector<std::string>& titles,
                       std::vector<TreeNode*>& path, std::string* error) {
    path.clear();
    TreeNode* node = root;
    // The steps matched so far, starting with the root's title, are used only to name the level in
    // the error message.
    std::vector<std::string> where{zoomTitle(root)};
    for (const std::string& title : titles) {
        TreeNode* found = nullptr;
        std::string there;
        const int count = node ? node->childCount() : 0;
        int groups = 0;
        for (int i = 0; i < count; ++i) {
            TreeNode* child = node->child(i);
            // Tuple leaves are skipped both for matching and for the list, so only groups can be
            // zoomed into.
            if (!child->hasChildren()) continue;
            const std::string name = zoomTitle(child);
            // With duplicate titles the first group wins, but the loop goes on so that the count
            // and the list cover every group.
            if (!found && name == title) found = child;
            // The message quotes at most 40 names, while the count in parentheses covers all the
            // groups.
            if (groups < 40) there += (groups ? ", \"" : "\"") + name + "\"";
            ++groups;
        }
        if (!found) {
            if (error) {
                *error = "no group \"" + title + "\" in " + zoomBreadcrumb(where);
                if (groups == 0)
                    *error += "; it has no groups";
                else
                    *error += "; its groups are " + there + (groups > 40 ? ", ..." : "") + " (" +
                              std::to_string(groups) + ")";
            }
            // No partial path is left behind when a step fails.
            path.clear();
            return false;
        }
        path.push_back(found);
        where.push_back(title);
        node = found;
    }
    return true;
}

TreeNode* zoomStepTowards(TreeNode* zoomRoot, float x, float y) {
    if (!zoomRoot) return nullptr;
    const int count = zoomRoot->childCount();
    for (int i = 0; i < count; ++i) {
        TreeNode* child = zoomRoot->child(i);
        const NodeRect& r = child->rect();
        // The inequalities are strict, so a point exactly on a tile edge falls in no child and
        // yields null.
        if (r.x0 < x && x < r.x1 && r.y0 < y && y < r.y1)
            return child->hasChildren() ? child : nullptr;
    }
    return nullptr;
}

bool ZoomPath::zoomTo(const std::vector<TreeNode*>& path) {
    // The same path is not a change: the history does not grow and the caller can skip a redraw.
    if (path == m_path) return false;
    m_history.push_back(m_path);
    m_path = path;
    return true;
}

bool ZoomPath::zoomInto(TreeNode* group) {
    if (!group || !group->hasChildren()) return false;
    std::vector<TreeNode*> path = m_path;
    path.push_back(group);
    return zoomTo(path);
}

bool ZoomPath::back() {
    if (m_history.empty()) return false;
    m_path = m_history.back();
    m_history.pop_back();
    return true;
}

bool ZoomPath::up() {
    if (m_path.empty()) return false;
    // Dropping the last group goes to the parent; a one-group path goes to depth 0, the whole
    // table.
    return toDepth(m_path.size() - 1);
}

bool ZoomPath::home() {
    return toDepth(0);
}

bool ZoomPath::toDepth(size_t depth) {
    // A depth that is not shorter than the current path changes nothing, so home on an unzoomed
    // view returns false.
    if (depth >= m_path.size()) return false;
    return zoomTo(std::vector<TreeNode*>(m_path.begin(), m_path.begin() + long(depth)));
}

void ZoomPath::reset() {
    m_path.clear();
    m_history.clear();
}

void ZoomPath::remap(TreeNode* newRoot) {
    std::vector<std::vector<TreeNode*>> history;
    std::vector<TreeNode*> resolved;
    for (const std::vector<TreeNode*>& old : m_history)
        if (resolveZoomTitles(newRoot, titlesOf(old), resolved, nullptr))
            if (history.empty() || history.back() != resolved) history.push_back(resolved);
    std::vector<TreeNode*> current;
    if (!resolveZoomTitles(newRoot, titlesOf(m_path), current, nullptr)) current.clear();
    // A top entry equal to the current path is dropped, so Back never returns to what is already
    // shown.
    if (!history.empty() && history.back() == current) history.pop_back();
    m_history = std::move(history);
    m_path = std::move(current);
}

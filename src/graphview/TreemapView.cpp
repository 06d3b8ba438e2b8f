#include "TreemapView.h"

#include "ClusterAlgorithmStack.h"
#include "GLFont.h"
#include "LayoutScenario.h"
#include "QuickSettingsScenario.h"
#include "RenderScenario.h"
#include "RendererMap.h"
#include "TreeData.h"
#include "TreeDataLayout.h"
#include "TreeNode.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

std::set<TreemapView*>& views() {
    static std::set<TreemapView*> set;
    return set;
}

} // namespace

const std::set<TreemapView*>& TreemapView::registry() {
    return views();
}

TreemapView* TreemapView::firstView() {
    return views().empty() ? nullptr : *views().begin();
}

wxBEGIN_EVENT_TABLE(TreemapView, wxEnhancedGLCanvas)
    EVT_KEY_DOWN(TreemapView::OnKeyDown)
wxEND_EVENT_TABLE()

TreemapView::TreemapView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxEnhancedGLCanvas(parent, firstView(), id, pos, size, 0) {
    views().insert(this);
}

TreemapView::~TreemapView() {
    views().erase(this);
    // The renderers may point into the tree; let them go first.
    rendererMap.reset();
    layout.reset();
    treeData.reset();
    clusterScenario.reset();
    quickSettings.reset();
}

void TreemapView::setTreeData(TreeData* tree) {
    if (tree == treeData.get()) return;
    const bool wasZoomed = zoom.zoomed() || zoom.canGoBack();
    zoom.reset();
    treeData = tree;
    notice.clear();
    zoomChanged(wasZoomed);
}

void TreemapView::clearData() {
    // The renderers may point into the tree; let them go first.
    rendererMap.reset();
    layout.reset();
    const bool wasZoomed = zoom.zoomed() || zoom.canGoBack();
    zoom.reset();
    treeData.reset();
    zoomChanged(wasZoomed);
}

void TreemapView::setRenderScenario(RenderScenario* scenario) {
    if (!treeData || !scenario) return;
    ::Ref<RendererMap> map(new RendererMap);
    scenario->buildRenderers(map.get(), treeData.get());
    rendererMap = map;
    notice.clear();
}

void TreemapView::setLayoutScenario(LayoutScenario* scenario) {
    if (!scenario) return;
    layout = scenario->createLayout(treeData.get());
}

void TreemapView::setQuickSettings(QuickSettingsScenario* scenario) {
    quickSettings = scenario;
}

bool TreemapView::setClusterScenario(ClusterAlgorithmStack* stack, Progress* progress) {
    if (!treeData) return true;
    if (!stack) return true;
    TreeNode* root = treeData->getRoot();
    if (!root || !root->selection()) {
        clusterScenario = stack;
        return true;
    }
    ::Ref<TreeData> tree(new TreeData(root->selection()));
    if (stack->algorithmCount() > 0) {
        // Ends with one node per tuple under every leaf, unless stopped.
        if (!stack->apply(tree.get(), progress)) return false;
    } else {
        tree->expandTuples();
    }
    clusterScenario = stack;
    const std::string kept = notice;
    // The zoom follows the groups by title into the new tree while the old
    // nodes are still there to be named.
    ZoomPath carried = zoom;
    carried.remap(tree->getRoot());
    setTreeData(tree.get());
    notice = kept;
    zoom = carried;
    zoomChanged(true);
    return true;
}

TreeNode* TreemapView::getShownRoot() const {
    return treeData ? zoom.shown(treeData->getRoot()) : nullptr;
}

bool TreemapView::zoomChanged(bool changed) {
    if (changed) {
        // The whole picture changes: nothing of the old one may be reused.
        InvalidateCache();
        if (zoomListener) zoomListener();
    }
    return changed;
}

bool TreemapView::zoomTo(const std::vector<TreeNode*>& path) {
    if (!treeData) return false;
    return zoomChanged(zoom.zoomTo(path));
}

bool TreemapView::zoomTowards(int x, int y) {
    TreeNode* shown = getShownRoot();
    if (!shown) return false;
    const wxSize size = sceneSize();
    if (size.x <= 0 || size.y <= 0) return false;
    const NodeRect& r = shown->rect();
    // The same mapping as the mouse handling: model y runs upwards.
    const float mx = r.x0 + (r.x1 - r.x0) / float(size.x) * float(x);
    const float my = r.y0 + (r.y1 - r.y0) / float(size.y) * float(size.y - y);
    return zoomChanged(zoom.zoomInto(zoomStepTowards(shown, mx, my)));
}

bool TreemapView::zoomTowardsPointer() {
    if (lastPointer.x < 0) return false;
    return zoomTowards(lastPointer.x, lastPointer.y);
}

bool TreemapView::zoomBack() {
    return zoomChanged(zoom.back());
}

bool TreemapView::zoomUp() {
    return zoomChanged(zoom.up());
}

bool TreemapView::zoomHome() {
    return zoomChanged(zoom.home());
}

bool TreemapView::zoomToDepth(size_t depth) {
    return zoomChanged(zoom.toDepth(depth));
}

bool TreemapView::zoomToTitles(const std::vector<std::string>& titles, std::string* error) {
    if (!treeData || !treeData->getRoot()) {
        if (error) *error = "the view shows no table";
        return false;
    }
    std::vector<TreeNode*> path;
    if (!resolveZoomTitles(treeData->getRoot(), titles, path, error)) return false;
    zoomChanged(zoom.zoomTo(path));
    return true;
}

std::vector<std::string> TreemapView::zoomSteps() const {
    std::vector<std::string> steps;
    if (!treeData || !treeData->getRoot()) return steps;
    steps.push_back(zoomTitle(treeData->getRoot()));
    for (const TreeNode* node : zoom.path())
        steps.push_back(zoomTitle(node));
    return steps;
}

wxSize TreemapView::sceneSize() const {
    return offscreenSize.IsFullySpecified() ? offscreenSize : GetClientSize();
}

void TreemapView::OnKeyDown(wxKeyEvent& event) {
    bool changed = false;
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers())
        changed = zoomTowardsPointer();
    else if (key == WXK_BACK && !event.HasAnyModifiers())
        changed = zoomBack();
    else if (key == WXK_LEFT && event.GetModifiers() == wxMOD_ALT)
        changed = zoomBack();
    else if (key == WXK_UP && event.GetModifiers() == wxMOD_ALT)
        changed = zoomUp();
    else if (key == WXK_HOME && event.GetModifiers() == wxMOD_ALT)
        changed = zoomHome();
    else {
        event.Skip();
        return;
    }
    if (changed) Redraw();
}

std::vector<std::string> TreemapView::messageLines() const {
    std::vector<std::string> lines;
    if (!notice.empty()) {
        size_t start = 0;
        while (start <= notice.size()) {
            const size_t end = std::min(notice.find('\n', start), notice.size());
            lines.push_back(notice.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    if (!treeData) {
        lines.push_back("No input data");
        lines.push_back("Drop a table here");
    }
    if (!rendererMap) lines.push_back("No scenario");
    return lines;
}

void TreemapView::DrawScene(CanvasImage& image) {
    const wxSize size = sceneSize();
    const int w = size.GetWidth(), h = size.GetHeight();
    TreeNode* root = getShownRoot();
    if (root && rendererMap && notice.empty()) {
        const NodeRect& r = root->rect();
        const float rw = r.x1 - r.x0, rh = r.y1 - r.y0;
        // A root not laid out yet (or laid out empty) keeps a scale of 1
        // rather than dividing by zero.
        rendererMap->setScale(rw > 0 ? float(w) / rw : 1.0f, rh > 0 ? float(h) / rh : 1.0f);
        rendererMap->draw(root, &image, root->level());
        return;
    }

    glColor3f(0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.0f, float(h - 15), 0.0f);
    glScalef(1.0f, -1.0f, 1.0f);
    GLFont font("Helvetica", 15);
    font.hAlign = AlignLeft;
    font.vAlign = AlignBaseline;
    float y = 0.0f;
    for (const std::string& line : messageLines()) {
        font.draw(0.0f, y, "%s", line.c_str());
        y += 15.0f;
    }
    glPopMatrix();
    glFinish();
}

void TreemapView::OnSceneResize(int width, int height) {
    if (!layout || !treeData || !treeData->getRoot()) return;
    // A zoomed view lays out only the group it shows; the rest of the tree
    // keeps stale rectangles until the view goes back up and lays it out.
    if (offscreenSize.IsFullySpecified()) {
        width = offscreenSize.x;
        height = offscreenSize.y;
    }
    layout->layout(getShownRoot(), NodeRect{0.0f, float(height), 0.0f, float(width)});
}

void TreemapView::OnSceneMouse(wxMouseEvent& event) {
    lastPointer = event.Leaving() ? wxPoint(-1, -1) : event.GetPosition();
    if (!treeData || !rendererMap || !treeData->getRoot() || !notice.empty()) return;
    if (event.LeftDClick()) {
        // Into the group under the pointer; the redraw comes as a paint.
        if (zoomTowards(event.GetX(), event.GetY())) Redraw();
        return;
    }
    if (event.Aux1Down()) {
        if (zoomBack()) Redraw();
        return;
    }
    TreeNode* root = getShownRoot();
    const wxSize size = GetClientSize();
    const int w = size.GetWidth(), h = size.GetHeight();
    if (w <= 0 || h <= 0) return;
    const NodeRect& r = root->rect();
    const wxPoint p = event.GetPosition();
    const float mx = (r.x1 - r.x0) / float(w) * float(p.x);
    const float my = (r.y1 - r.y0) / float(h) * float(h - p.y);
    std::vector<TreeNode*> above;
    if (zoom.zoomed()) {
        above.push_back(treeData->getRoot());
        above.insert(above.end(), zoom.path().begin(), zoom.path().end() - 1);
    }
    rendererMap->dispatchMouse(root, r.x0 + mx, r.y0 + my, event, this, root->level(), above);
}

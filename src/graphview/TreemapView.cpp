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
    treeData = tree;
    notice.clear();
}

void TreemapView::clearData() {
    // The renderers may point into the tree; let them go first.
    rendererMap.reset();
    layout.reset();
    treeData.reset();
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

void TreemapView::setClusterScenario(ClusterAlgorithmStack* stack) {
    if (!treeData) return;
    if (!stack) return;
    clusterScenario = stack;
    TreeNode* root = treeData->getRoot();
    if (!root || !root->selection()) return;
    ::Ref<TreeData> tree(new TreeData(root->selection()));
    if (stack->algorithmCount() > 0)
        stack->apply(tree.get()); // ends with one node per tuple under every leaf
    else
        tree->expandTuples();
    const std::string kept = notice;
    setTreeData(tree.get());
    notice = kept;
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
    const wxSize size = GetClientSize();
    const int w = size.GetWidth(), h = size.GetHeight();
    TreeNode* root = treeData ? treeData->getRoot() : nullptr;
    if (root && rendererMap && notice.empty()) {
        const NodeRect& r = root->rect();
        const float rw = r.x1 - r.x0, rh = r.y1 - r.y0;
        // A root not laid out yet (or laid out empty) keeps a scale of 1
        // rather than dividing by zero.
        rendererMap->setScale(rw > 0 ? float(w) / rw : 1.0f, rh > 0 ? float(h) / rh : 1.0f);
        rendererMap->draw(root, &image);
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
    layout->layout(treeData->getRoot(), NodeRect{0.0f, float(height), 0.0f, float(width)});
}

void TreemapView::OnSceneMouse(wxMouseEvent& event) {
    if (!treeData || !rendererMap || !treeData->getRoot() || !notice.empty()) return;
    TreeNode* root = treeData->getRoot();
    const wxSize size = GetClientSize();
    const int w = size.GetWidth(), h = size.GetHeight();
    if (w <= 0 || h <= 0) return;
    const NodeRect& r = root->rect();
    const wxPoint p = event.GetPosition();
    const float mx = (r.x1 - r.x0) / float(w) * float(p.x);
    const float my = (r.y1 - r.y0) / float(h) * float(h - p.y);
    rendererMap->dispatchMouse(root, mx, my, event, this);
}

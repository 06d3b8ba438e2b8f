#include "TreemapView.h"

#include "ClusterAlgorithmStack.h"
#include "CsmSelection.h"
#include "GLFont.h"
#include "LayoutScenario.h"
#include "QuickSettingsScenario.h"
#include "RenderScenario.h"
#include "RendererMap.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "TreeData.h"
#include "TreeDataLayout.h"
#include "TreeNode.h"

#include <GL/gl.h>

#include <algorithm>
#include <mutex>

namespace {

// How long a work runs before the view shows its message instead of the old
// picture, and how often the message is drawn again.
constexpr long kBusyMessageDelayMs = 250;
constexpr int kBusyTickMs = 100;

// The cluster algorithms keep the state of their run (value maps, tuple
// numbers) in themselves, and scenarios share them between views: one
// clustering at a time, whatever thread it runs on.
std::mutex& clusteringMutex() {
    static std::mutex mutex;
    return mutex;
}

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
    EVT_TIMER(wxID_ANY, TreemapView::OnBusyTimer)
wxEND_EVENT_TABLE()

TreemapView::TreemapView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxEnhancedGLCanvas(parent, firstView(), id, pos, size, 0), busyTimer(this) {
    views().insert(this);
}

TreemapView::~TreemapView() {
    // The work may read the tree's selection: it ends before anything goes.
    stopWork();
    busyTimer.Stop();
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
    ::Ref<TreeData> tree = clusteredTree(root->selection(), stack, progress);
    if (!tree) return false;
    showClusteredTree(stack, tree.get());
    return true;
}

::Ref<TreeData> TreemapView::clusteredTree(CsmSelection* selection, ClusterAlgorithmStack* stack,
                                           Progress* progress) {
    if (!selection || !stack) return ::Ref<TreeData>();
    ::Ref<TreeData> tree(new TreeData(selection));
    if (stack->algorithmCount() > 0) {
        std::lock_guard<std::mutex> lock(clusteringMutex());
        // Ends with one node per tuple under every leaf, unless stopped.
        if (!stack->apply(tree.get(), progress)) return ::Ref<TreeData>();
    } else {
        tree->expandTuples();
    }
    return tree;
}

void TreemapView::showClusteredTree(ClusterAlgorithmStack* stack, TreeData* tree) {
    if (!tree) return;
    clusterScenario = stack;
    const std::string kept = notice;
    // The zoom follows the groups by title into the new tree while the old
    // nodes are still there to be named.
    ZoomPath carried = zoom;
    carried.remap(tree->getRoot());
    setTreeData(tree);
    notice = kept;
    zoom = carried;
    zoomChanged(true);
}

void TreemapView::setLayout(TreeDataLayout* newLayout) {
    layout = newLayout;
}

// ---------------------------------------------------------------------------
// Work on a worker thread

bool TreemapView::startWork(const std::string& title, BackgroundWork::Work job,
                            BackgroundWork::Finished finished) {
    if (working()) return false;
    if (!work) work.reset(new BackgroundWork);
    auto done = [this, finished](bool completed) {
        // The picture of the work goes with it; the finished function says
        // what is drawn next, laid out for the present size.
        busyShown = false;
        layoutOwed = false;
        if (finished) finished(completed);
        if (!isBusy()) busyTimer.Stop();
    };
    if (!work->start(std::move(job), done)) return false;
    workTitle = title;
    workClock.Start();
    watchBusy();
    return true;
}

bool TreemapView::working() const {
    return work && work->running();
}

void TreemapView::cancelWork() {
    if (!working()) return;
    work->cancel();
    // Says so at once; the work ends at its next step.
    busyShown = true;
    InvalidateCache();
    Refresh(false);
}

void TreemapView::stopWork() {
    // Destroying the work cancels it and waits for its thread.
    work.reset();
}

const WorkProgress& TreemapView::workProgress() const {
    static const WorkProgress none;
    return work ? work->progress() : none;
}

bool TreemapView::tableBusy() const {
    TreeNode* root = treeData ? treeData->getRoot() : nullptr;
    CsmSelection* selection = root ? root->selection() : nullptr;
    SqlDatabase* db = selection ? selection->database() : nullptr;
    SqlTable* table = db ? db->tableHandle(selection->tableName()) : nullptr;
    return table && table->busy();
}

bool TreemapView::isBusy() const {
    return working() || tableBusy();
}

std::vector<std::string> TreemapView::busyLines() const {
    std::vector<std::string> lines;
    if (working()) {
        const WorkProgress& progress = work->progress();
        lines.push_back(workTitle);
        if (progress.cancelled()) {
            lines.push_back("Cancelling...");
            return lines;
        }
        std::string step = progress.step();
        if (step.empty()) step = "Waiting for the table...";
        if (progress.steps() > 1)
            step += " (step " + std::to_string(std::min(progress.done() + 1, progress.steps())) +
                    " of " + std::to_string(progress.steps()) + ")";
        lines.push_back(step);
        lines.push_back("Press Escape or click Cancel to stop.");
        return lines;
    }
    TreeNode* root = treeData ? treeData->getRoot() : nullptr;
    const CsmSelection* selection = root ? root->selection() : nullptr;
    lines.push_back("The table \"" + (selection ? selection->tableName() : std::string()) +
                    "\" is busy with other work.");
    lines.push_back("The view is drawn again when that work has ended.");
    return lines;
}

wxRect TreemapView::cancelButtonRect() const {
    if (!working() || work->progress().cancelled()) return wxRect();
    // Under the lines and the progress bar (see drawBusy).
    return wxRect(10, 15 * 4 + 24, 80, 24);
}

void TreemapView::watchBusy() {
    if (!busyTimer.IsRunning()) busyTimer.Start(kBusyTickMs);
}

void TreemapView::OnBusyTimer(wxTimerEvent&) {
    if (isBusy()) {
        // Someone else's work shows its message at once (the view cannot
        // draw its tree); the view's own after a moment.
        bool show = busyShown;
        if (!busyShown && (!working() || workClock.Time() >= kBusyMessageDelayMs)) show = true;
        // Drawn again only when what it says has changed: the drawing takes
        // processor time from the work.
        std::vector<std::string> lines = busyLines();
        const int done = working() ? work->progress().done() : 0;
        if (show && (!busyShown || lines != busyDrawn || done != busyDrawnDone)) {
            busyShown = true;
            busyDrawn = std::move(lines);
            busyDrawnDone = done;
            InvalidateCache();
            Refresh(false);
        }
        return;
    }
    busyTimer.Stop();
    if (busyShown || layoutOwed) {
        busyShown = false;
        layoutOwed = false;
        Redraw();
    }
}

namespace {
// Black lines of text in `font`, from the top of a window h pixels high,
// 15 px apart, x pixels from its left edge. Leaves the font left-aligned on
// the baseline.
void drawTextLines(GLFont& font, const std::vector<std::string>& lines, float x, int h) {
    glColor3f(0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.0f, float(h - 15), 0.0f);
    glScalef(1.0f, -1.0f, 1.0f);
    font.hAlign = AlignLeft;
    font.vAlign = AlignBaseline;
    float y = 0.0f;
    for (const std::string& line : lines) {
        font.draw(x, y, "%s", line.c_str());
        y += 15.0f;
    }
    glPopMatrix();
}
} // namespace

void TreemapView::drawBusy(int w, int h) {
    GLFont font("Helvetica", 15);
    drawTextLines(font, busyLines(), 10.0f, h);
    if (working() && !work->progress().cancelled()) {
        // The bar: the share of the steps done, under the lines (y down from
        // the top: 15 px a line, then 8 px of space).
        const WorkProgress& progress = work->progress();
        const float share = progress.steps() > 0
                                ? std::min(1.0f, float(progress.done()) / float(progress.steps()))
                                : 0.0f;
        const float barW = float(std::max(40, std::min(w - 20, 400)));
        const float top = float(h) - (15.0f * 4 + 8.0f), bottom = top - 10.0f;
        glColor3f(0.3f, 0.45f, 0.8f);
        glBegin(GL_QUADS);
        glVertex2f(10.0f, bottom);
        glVertex2f(10.0f + barW * share, bottom);
        glVertex2f(10.0f + barW * share, top);
        glVertex2f(10.0f, top);
        glEnd();
        glColor3f(0.0f, 0.0f, 0.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2f(10.5f, bottom + 0.5f);
        glVertex2f(10.0f + barW - 0.5f, bottom + 0.5f);
        glVertex2f(10.0f + barW - 0.5f, top - 0.5f);
        glVertex2f(10.5f, top - 0.5f);
        glEnd();
        // The Cancel button.
        const wxRect r = cancelButtonRect();
        const float bx0 = float(r.x), bx1 = float(r.x + r.width);
        const float by1 = float(h - r.y), by0 = float(h - r.y - r.height);
        glColor3f(0.9f, 0.9f, 0.9f);
        glBegin(GL_QUADS);
        glVertex2f(bx0, by0);
        glVertex2f(bx1, by0);
        glVertex2f(bx1, by1);
        glVertex2f(bx0, by1);
        glEnd();
        glColor3f(0.0f, 0.0f, 0.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2f(bx0 + 0.5f, by0 + 0.5f);
        glVertex2f(bx1 - 0.5f, by0 + 0.5f);
        glVertex2f(bx1 - 0.5f, by1 - 0.5f);
        glVertex2f(bx0 + 0.5f, by1 - 0.5f);
        glEnd();
        glPushMatrix();
        glTranslatef(bx0 + float(r.width) / 2, by0 + 7.0f, 0.0f);
        glScalef(1.0f, -1.0f, 1.0f);
        font.hAlign = AlignCentre;
        font.draw(0.0f, 0.0f, "Cancel");
        glPopMatrix();
    }
    glFinish();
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
    if (working() && key == WXK_ESCAPE && !event.HasAnyModifiers()) {
        cancelWork();
        return;
    }
    // The zoom lays out and draws the tree: not while the table is busy.
    if (isBusy()) {
        event.Skip();
        return;
    }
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
    if (isBusy()) {
        drawBusy(w, h);
        busyShown = true;
        watchBusy();
        return;
    }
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

    GLFont font("Helvetica", 15);
    drawTextLines(font, messageLines(), 0.0f, h);
    glFinish();
}

void TreemapView::OnSceneResize(int width, int height) {
    if (!layout || !treeData || !treeData->getRoot()) return;
    if (isBusy()) {
        // Laid out once the table is free again.
        layoutOwed = true;
        watchBusy();
        return;
    }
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
    if (isBusy()) {
        // The renderers' tooltips and outlines would read the table. The
        // buffer is swapped after this: it gets the busy picture again.
        if (event.LeftDown() && cancelButtonRect().Contains(event.GetPosition())) cancelWork();
        const wxSize size = GetClientSize();
        glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawBusy(size.GetWidth(), size.GetHeight());
        busyShown = true;
        return;
    }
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

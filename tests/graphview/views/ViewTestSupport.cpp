/*
 * Builds small trees by hand for view tests, drives a canvas through one complete paint, and reads
 * its pixel cache back as brightness figures. It also injects mouse events through the canvas's
 * own event handler. darkPixels and brightnessInside both read GetCachedPixels, so they need a
 * successful paint first; without a cache they return -1 or an empty Brightness.
 */
#include "ViewTestSupport.h"

#include "GuiTestHelpers.h"
#include "TreeData.h"
#include "wxEnhancedGLCanvas.h"

#include <wx/filename.h>
#include <wx/image.h>

#include <cstring>

namespace viewtest {

Ref<TreeData> makeTree(const std::vector<int>& groups) {
    // Nodes go straight to their holders (no local Ref<TreeNode>), which also
    // keeps GCC's -Wfree-nonheap-object from misreading the inlined release.
    auto* root = new TreeNode(0);
    Ref<TreeData> tree(new TreeData(root));
    // Groups get consecutive cluster ids starting at 2, so groups {3, 1} receive ids 2 and 3.
    int id = 2;
    for (int n : groups) {
        auto* group = new TreeNode(0);
        group->setClusterId(id++);
        root->addChild(group);
        for (int i = 0; i < n; ++i)
            group->addChild(new TreeNode(0));
    }
    tree->expandTuples(); // no selections: only partitions the children
    return tree;
}

bool paint(wxEnhancedGLCanvas* canvas) {
    const int before = canvas->GetPaintCount();
    canvas->Redraw();
    canvas->Update();
    // The wait needs a paint newer than this call and a valid cache; false means waitUntil gave up
    // before both held.
    return guitest::waitUntil(
        [&] { return canvas->GetPaintCount() > before && canvas->IsCacheValid(); });
}

namespace {

int brightnessAt(const uint8_t* pixels, int stride, int x, int row) {
    // Pixels are packed three bytes per column and rows lie stride bytes apart; the size_t
    // arithmetic keeps large offsets out of int.
    const uint8_t* p = pixels + size_t(row) * size_t(stride) + size_t(x) * 3;
    return (p[0] + p[1] + p[2]) / 3;
}

} // namespace

int darkPixels(wxEnhancedGLCanvas* canvas, int rowFrom, int rowTo) {
    const uint8_t* pixels = canvas->GetCachedPixels();
    if (!pixels) return -1;
    const int w = canvas->GetBufferWidth(), h = canvas->GetBufferHeight();
    const int stride = canvasImageStride(w);
    int dark = 0;
    // Rows are clamped to [0, h), so a range past the buffer counts only the rows that exist, and
    // rowFrom >= rowTo gives 0.
    for (int row = std::max(rowFrom, 0); row < std::min(rowTo, h); ++row)
        for (int x = 0; x < w; ++x)
            if (brightnessAt(pixels, stride, x, row) < 128) ++dark;
    return dark;
}

Brightness brightnessInside(wxEnhancedGLCanvas* canvas, const NodeRect& rect) {
    Brightness b;
    const uint8_t* pixels = canvas->GetCachedPixels();
    if (!pixels) return b;
    const int w = canvas->GetBufferWidth(), h = canvas->GetBufferHeight();
    const int stride = canvasImageStride(w);
    // Starting one pixel in and stopping one before each edge skips the border lines: x0 = 10, x1
    // = 20 reads columns 11..18. A rect under three pixels wide leaves count 0 with min 255 and
    // max 0.
    for (int row = std::max(int(rect.y0) + 1, 0); row < std::min(int(rect.y1) - 1, h); ++row)
        for (int x = std::max(int(rect.x0) + 1, 0); x < std::min(int(rect.x1) - 1, w); ++x) {
            const int v = brightnessAt(pixels, stride, x, row);
            b.min = std::min(b.min, v);
            b.max = std::max(b.max, v);
            ++b.count;
        }
    return b;
}

void forEachLeaf(TreeNode* node, const std::function<void(TreeNode*)>& f) {
    // A start node without children is itself passed to f; recursion depth follows tree depth.
    if (!node->hasChildren()) {
        f(node);
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        forEachLeaf(node->child(i), f);
}

void sendMouse(wxEnhancedGLCanvas* canvas, wxEventType type, int x, int y) {
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.SetId(canvas->GetId());
    // Coordinates are stored as given, y down, unlike NodeRect's y up.
    event.m_x = x;
    event.m_y = y;
    canvas->GetEventHandler()->ProcessEvent(event);
}

} // namespace viewtest

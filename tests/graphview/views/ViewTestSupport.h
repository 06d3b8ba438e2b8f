#pragma once
// Small helpers for the graphical view tests: building trees by hand, painting
// a canvas and reading its cached picture back, and sending mouse events
// (GLReadback.h keeps a picture of a failed test).

#include "RefCount.h"
#include "TreeNode.h"

#include <wx/event.h>

#include <functional>
#include <string>
#include <vector>

class TreeData;
class wxEnhancedGLCanvas;

namespace viewtest {

/// A tree whose root has one group per entry of `groups`, each with that many
/// tuple nodes (no selections; children partitioned as after expandTuples).
Ref<TreeData> makeTree(const std::vector<int>& groups);

/// Redraws the canvas and waits for the complete drawing to land in its pixel
/// cache. False when it did not within a few seconds.
bool paint(wxEnhancedGLCanvas* canvas);

/// Number of pixels darker than 128 (average of R, G, B) in the cached
/// picture, rows [rowFrom, rowTo) counted from the bottom.
int darkPixels(wxEnhancedGLCanvas* canvas, int rowFrom, int rowTo);

struct Brightness {
    int min = 255, max = 0, count = 0;
};
/// Brightness range (average of R, G, B) of the cached pixels strictly inside
/// `rect` (view pixels, y up), one pixel in from every border.
Brightness brightnessInside(wxEnhancedGLCanvas* canvas, const NodeRect& rect);

/// Calls f for every node without children below (or at) node.
void forEachLeaf(TreeNode* node, const std::function<void(TreeNode*)>& f);

/// Sends a mouse event of `type` at window position (x, y) (y down) through
/// the canvas's event handler, as the toolkit would.
void sendMouse(wxEnhancedGLCanvas* canvas, wxEventType type, int x, int y);

} // namespace viewtest

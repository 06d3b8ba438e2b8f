#pragma once
// For tests that draw small hand-made trees: a canvas whose scene is whatever
// the test puts in `scene`, and a helper that hangs a laid-out node under its
// parent.

#include "CanvasImage.h"
#include "RefCount.h"
#include "TreeNode.h"
#include "wxEnhancedGLCanvas.h"

#include <functional>

class SceneCanvas : public wxEnhancedGLCanvas {
public:
    /// A canvas of `size` pixels in `parent`; it draws nothing until `scene`
    /// is set.
    SceneCanvas(wxWindow* parent, const wxSize& size)
        : wxEnhancedGLCanvas(parent, nullptr, wxID_ANY, wxDefaultPosition, size) {}
    void DrawScene(CanvasImage& image) override {
        if (scene) scene(image);
    }
    /// Called with the canvas's software image on every complete drawing.
    std::function<void(CanvasImage&)> scene;
};

/// A level-0 node with the rectangle (y0, y1, x0, x1), appended to `parent`'s
/// children when there is a parent.
inline Ref<TreeNode> makeNode(TreeNode* parent, float y0, float y1, float x0, float x1) {
    Ref<TreeNode> node(new TreeNode(0));
    node->setRect(NodeRect{y0, y1, x0, x1});
    if (parent) parent->addChild(node.get());
    return node;
}

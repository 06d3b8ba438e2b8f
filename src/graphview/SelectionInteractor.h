#pragma once
// Outlines (or tints) one node of the hit path straight over the picture on
// the screen. The pixels under the highlight are saved first and put back at
// the next mouse event of the view, unless the view was repainted in the
// meantime (then the highlight is gone already and the saved pixels are
// stale).

#include "NodeInteractor.h"

#include <cstdint>
#include <map>
#include <memory>

class TreeNode;

class SelectionInteractor : public NodeInteractor {
public:
    /// White outline of the deepest node (level -1).
    SelectionInteractor();
    ~SelectionInteractor() override;

    /// Removes this view's previous highlight (its pixels are put back when
    /// the view has not been repainted since it was drawn), then highlights
    /// the chosen node of the path when the view's cached picture is valid.
    /// Pixels outside the window are never read or written.
    void interact(const HitPath& path, float x, float y, NodeRenderer* hit,
                  TreemapView* view) override;

    /// Highlight colour (default white).
    void setColour(float r, float g, float b);
    /// Which node of the hit path: 0, 1, ... from the root; -1 the deepest,
    /// -2 its parent, ... (a negative level never chooses the root).
    void setLevel(int l) { level = l; }
    int getLevel() const { return level; }
    /// 0: outline only (default); above 0: fill with this opacity.
    void setAlpha(float a) { alpha = a; }
    float getAlpha() const { return alpha; }

    /// The node currently highlighted in `view`, or null. Only for comparing:
    /// the node may have been freed with its tree since.
    const TreeNode* highlightedNode(const TreemapView* view) const;

private:
    /// What a highlight covered in one view.
    struct Highlight {
        std::unique_ptr<uint8_t[]> pixels; ///< RGB rows, stride a multiple of 4
        const TreeNode* node = nullptr;    ///< compared only, never dereferenced
        int x = 0, y = 0, width = 0, height = 0;
        int paintCount = 0;
    };
    void draw(TreeNode* node, TreemapView* view);

    std::map<const TreemapView*, Highlight> highlights;
    float red = 1, green = 1, blue = 1;
    int level = -1;
    float alpha = 0;
};

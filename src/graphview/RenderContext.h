#pragma once
// State shared by all renderer calls of one drawing (or one mouse dispatch).
// It lives inside the RendererMap, which fills it before walking the tree.

#include <string>
#include <vector>

class TreeNode;
struct CanvasImage;

/// What a renderer needs to know besides the node: where software pixels go,
/// how model units map to pixels, how deep the node is, and where the next
/// caption of a node may be written.
class RenderContext {
public:
    /// Software image of the drawing in progress (owned by the canvas); null
    /// during mouse handling and when the canvas does not cache.
    CanvasImage* image = nullptr;
    /// Pixels per model unit, horizontally and vertically. Both are 1 once the
    /// layout has run for the current window size.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    /// Several captions of one node go side by side (true) or one line below
    /// the other (false).
    bool captionsSideBySide = false;
    /// Depth of the node being drawn or picked: 0 at the root.
    int depth = 0;

    /// Set by the renderer map for the whole of a batched drawing (see
    /// RendererMap::setBatched): renderers may then take their fast paths.
    bool batched = false;
    /// Number of the drawing in progress, unique in the process (0 before the
    /// first), so that a renderer can keep what it worked out for one
    /// drawing (column positions, say) and know when to work it out again.
    unsigned drawSerial = 0;
    /// While set, setColour and currentColour work on `colour` only and the
    /// OpenGL colour is brought up to date later (the renderer map sets it
    /// around the renderers that only pass a colour on, so that a million
    /// tuple nodes do not cost a million round trips through the driver).
    /// While clear they go straight to OpenGL, and `colour` is not used.
    bool colourDeferred = false;
    /// Set by the renderer map for the whole of a drawing: `colour` follows
    /// every colour set through the context, so the current colour is known
    /// without reading it back from OpenGL. Renderers that set the OpenGL
    /// colour themselves put back the colour they found before they return.
    bool colourTracked = false;
    /// The current colour (RGBA, 0..1) while colourDeferred or colourTracked
    /// is set.
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    /// `colour` was changed since OpenGL last had it.
    bool colourPending = false;

    /// Sets the current colour to (r, g, b) with alpha 1, as glColor3f does.
    void setColour(float r, float g, float b);
    /// Sets the current colour to rgba (four components), as glColor4fv does.
    void setColour4(const float* rgba);
    /// The current colour (four components) into rgba; read back from OpenGL
    /// only outside a drawing.
    void currentColour(float* rgba) const;
    /// Gives OpenGL the deferred colour when it changed; a no-op otherwise.
    void flushColour();

    /// In a batched drawing, outlines of rectangles (model units) wait here
    /// and are drawn together, as long as their colour and line width stay
    /// the same: one draw call for thousands of borders instead of one each.
    /// Outlines are drawn over the software image like everything OpenGL
    /// draws, so only their order among OpenGL drawings matters: the
    /// renderer map draws them before any renderer draws with OpenGL, and
    /// at the end of the drawing. Queues one outline (drawing the queue first
    /// when colour or width differ).
    void queueOutline(float x0, float y0, float x1, float y1, const float* rgba, int width);
    /// Draws the queued outlines (polygon mode lines, then filled polygons
    /// and lines one pixel wide again) and empties the queue; the current
    /// colour is the context's again afterwards. A no-op when none wait.
    void flushOutlines();

    /// The queued outlines: four corners each, their colour and line width.
    std::vector<float> outlineCorners;
    float outlineColour[4] = {0, 0, 0, 1};
    int outlineWidth = 1;

    /// Caption placement state: model position of the last caption's corner,
    /// where a caption written side by side would start, and the node
    /// captioned last (not owned, only compared).
    float captionX = -1.0f;
    float captionY = -1.0f;
    float nextCaptionX = 0.0f;
    const TreeNode* captionNode = nullptr;
    /// Top-left corner (x0, y1) of captionNode when its first caption was
    /// placed; a node whose rectangle moved starts its captions afresh.
    float captionCornerX = -1.0f;
    float captionCornerY = -1.0f;

    /// Computes where the next caption of `node` starts, in model units, and
    /// updates the placement state. The first caption of a node sits 4 pixels
    /// right of and 14 pixels below its top-left corner; every further caption
    /// of the same node goes one 12-pixel line lower, or to nextCaptionX when
    /// captionsSideBySide. Pure arithmetic (no drawing), so it can be tested
    /// without a display.
    void captionOrigin(const TreeNode* node, float& x, float& y);

    /// Forgets the node captioned last, so the next caption of any node is its
    /// first. The renderer map calls it at the start of every drawing.
    void resetCaptions();

    /// Writes `text` as the next caption of `node` in 12-pixel bitmap text
    /// with a black drop shadow one pixel to the lower right, keeping the
    /// current colour for the text itself. Needs a current OpenGL context and
    /// initialised GLUT. Returns the text width in pixels and sets
    /// nextCaptionX just after the text.
    int placeCaption(const TreeNode* node, const std::string& text);
};

/// The current colour for a renderer called with `context` (null: read back
/// from OpenGL), so that it can put the colour back after drawing.
void currentColourOf(const RenderContext* context, float* rgba);

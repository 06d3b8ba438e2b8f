#pragma once
// The status-line texts of the describing interactors and the screen area a
// highlight covers: plain functions of values, tested without a display.

#include <string>
#include <vector>

struct NodeRect;

/// One attribute as a describing interactor shows it: its name, and its value
/// as text when it could be read (`readOk`), else shown as "<error>".
struct AttrText {
    std::string name;
    std::string value;
    bool readOk = false;
};

/// Text for a single tuple: for every attribute in order its name, ": ", the
/// value (or "<error>") and a blank.
std::string tupleDescription(const std::vector<AttrText>& attributes);

/// Text for a group of `tupleCount` tuples: "Elements: ", the count,
/// " Keys: ", then every attribute name followed by a blank.
std::string groupDescription(int tupleCount, const std::vector<std::string>& names);

/// Text of a cluster-value interactor showing the first `count` + 1 of its
/// attributes of a node's first tuple (`attributes` holds one entry per
/// attribute name, in order, with the first tuple's values): each name, ":",
/// the value (or "<error>") and three blanks. Empty for a negative count.
std::string clusterValueDescription(const std::vector<AttrText>& attributes, int count);

/// The window area a highlight of `rect` (model units, y up) saves and draws
/// over, in window pixels: x = trunc(sx x0), y = trunc(sy y0), width =
/// trunc(sx (x1 - x0) + 1), height = trunc(sy (y1 - y0) + 1), cut to the
/// window of `windowWidth` x `windowHeight`. Empty (width or height 0) when
/// nothing of it lies inside the window.
struct PixelArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};
PixelArea highlightArea(const NodeRect& rect, float scaleX, float scaleY, int windowWidth,
                        int windowHeight);

/// Which node of a hit path of `pathLength` nodes a selection interactor of
/// `level` highlights: level >= 0 counts from the root (none when the path is
/// too short); a negative level counts from the deepest node (-1 the deepest,
/// -2 its parent) and never chooses the root. -1 for none.
int highlightIndex(int level, int pathLength);

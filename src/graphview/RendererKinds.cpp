/*
 * Holds the process-wide registry of renderer kinds, a map from kind name to its icon, name and
 * number, and registers the standard kinds with one shared built-in icon. Callers get pointers
 * into the map; these stay valid because std::map does not move its elements and the map is never
 * destroyed.
 */
#include "RendererKinds.h"

#include <wx/image.h>

namespace {

// Never destroyed: bitmaps must not outlive the toolkit, and entries are
// pointed to by renderers until the very end.
std::map<std::string, RendererKindInfo>& kinds() {
    // Heap-allocated and never deleted, so it survives static destruction.
    static auto* map = new std::map<std::string, RendererKindInfo>;
    return *map;
}

// A small shaded cushion in a frame.
const char* const rendererIconXpm[] = {
    "16 16 6 1",        "  c None",         ". c #000000",      "o c #1E3C78",
    "x c #3C78C8",      "O c #78B4F0",      "+ c #FFFFFF",      "                ",
    " .............. ", " .oooooooooooo. ", " .oxxxxxxxxxxo. ", " .oxOOOOOOOOxo. ",
    " .oxO++++++Oxo. ", " .oxO++++++Oxo. ", " .oxO++++++Oxo. ", " .oxO++++++Oxo. ",
    " .oxO++++++Oxo. ", " .oxO++++++Oxo. ", " .oxOOOOOOOOxo. ", " .oxxxxxxxxxxo. ",
    " .oooooooooooo. ", " .............. ", "                ",
};

} // namespace

const RendererKindInfo* registerRendererKind(const std::string& name, const wxBitmap& icon,
                                             int kindNumber) {
    // operator[] creates the entry when it is missing; registering an existing name overwrites it
    // in place and returns the same pointer.
    RendererKindInfo& info = kinds()[name];
    info.icon = icon;
    info.kindName = name;
    info.kindNumber = kindNumber;
    return &info;
}

const RendererKindInfo* findRendererKind(const std::string& name) {
    auto it = kinds().find(name);
    return it == kinds().end() ? nullptr : &it->second;
}

const std::map<std::string, RendererKindInfo>& rendererKinds() {
    return kinds();
}

wxBitmap standardRendererIcon() {
    // A new bitmap is built from the XPM table on every call.
    return wxBitmap(rendererIconXpm);
}

void registerStandardRendererKinds() {
    static const char* const names[] = {"Basic renderer", "Material", "Cushion", "Block",
                                        "Collection",     "Graphic",  "Table"};
    // If the first name is present the standard kinds are already registered, so repeated calls do
    // nothing.
    if (findRendererKind(names[0])) return;
    const wxBitmap icon = standardRendererIcon();
    // Every standard kind gets kind number 0 and the same icon.
    for (const char* name : names)
        registerRendererKind(name, icon, 0);
}

#pragma once
// The renderer kind registry: one entry per kind of renderer, with the icon and
// name the visualization settings show. Filled once at start-up; entries are
// never removed, so pointers to them stay valid for the whole run.

#include <wx/bitmap.h>

#include <map>
#include <string>

/// One registered renderer kind.
struct RendererKindInfo {
    wxBitmap icon;        ///< 16 x 16 picture shown beside the renderer's name
    std::string kindName; ///< the name renderers answer from KindName()
    int kindNumber = 0;   ///< free for grouping kinds; every built-in kind uses 0
};

/// Registers (or replaces the icon and number of) the kind `name`. Returns the
/// entry, owned by the registry and valid until the process ends.
const RendererKindInfo* registerRendererKind(const std::string& name, const wxBitmap& icon,
                                             int kindNumber = 0);

/// The entry registered under `name`, or null. Not owned by the caller.
const RendererKindInfo* findRendererKind(const std::string& name);

/// All registered kinds, ordered by name.
const std::map<std::string, RendererKindInfo>& rendererKinds();

/// Registers the seven built-in kinds, in this order: "Basic renderer",
/// "Material", "Cushion", "Block", "Collection", "Graphic", "Table", all with
/// the same 16 x 16 icon and kind number 0. Needs the toolkit's GUI to be
/// initialised (it makes bitmaps). Calling it again changes nothing.
void registerStandardRendererKinds();

/// The icon shared by the built-in kinds (a 16 x 16 picture of six colours).
wxBitmap standardRendererIcon();

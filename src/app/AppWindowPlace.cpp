/*
 * Places the main window. The toolkit's persistence manager restores the remembered geometry,
 * which is kept when the window is maximised or when its top-left grip lies inside a current
 * screen's client area. Otherwise the window gets a centred two-thirds size on its own screen.
 */
#include "AppWindowPlace.h"

#include <wx/display.h>
#include <wx/persist/toplevel.h>
#include <wx/toplevel.h>

#include <algorithm>

wxRect firstRunFrameRect(const wxRect& area, const wxSize& minimum) {
    // Example: an area 1920 wide with a minimum of 800 gives max(800, 1280) = 1280, capped at
    // 1920, and the window is centred at x offset (1920 - 1280) / 2 = 320.
    const int w = std::min(area.width, std::max(minimum.x, area.width * 2 / 3));
    const int h = std::min(area.height, std::max(minimum.y, area.height * 2 / 3));
    return wxRect(area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h);
}

bool frameRectReachable(const wxRect& rect, const std::vector<wxRect>& screens) {
    // The title bar's left part is what a user drags a window by.
    const wxRect grip(rect.x, rect.y, std::min(rect.width, 100), std::min(rect.height, 50));
    for (const wxRect& screen : screens)
        if (screen.Contains(grip)) return true;
    return false;
}

bool rememberFramePlace(wxTopLevelWindow* frame, const wxSize& minimum) {
    if (!frame) return false;
    std::vector<wxRect> screens;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        screens.push_back(wxDisplay(i).GetClientArea());
    const bool restored = wxPersistenceManager::Get().RegisterAndRestore(frame);
    if (restored && (frame->IsMaximized() || frameRectReachable(frame->GetRect(), screens)))
        return true;
    // A window found on no display is placed on display 0.
    const int at = wxDisplay::GetFromWindow(frame);
    const wxRect area = wxDisplay(at == wxNOT_FOUND ? 0u : unsigned(at)).GetClientArea();
    frame->SetSize(firstRunFrameRect(area, minimum));
    return false;
}

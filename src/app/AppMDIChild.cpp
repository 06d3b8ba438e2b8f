#include "AppMDIChild.h"

#include "AppMainFrame.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {
int g_openWindowCount = 0;
std::set<int> g_freeNumbers;
std::vector<AppMDIChild*> g_viewRegistry;

int allocateViewNumber() {
    int number;
    if (g_freeNumbers.empty()) {
        number = g_openWindowCount;
    } else {
        number = *g_freeNumbers.begin();
        g_freeNumbers.erase(g_freeNumbers.begin());
    }
    ++g_openWindowCount;
    return number;
}

void giveBackViewNumber(int number) {
    const int before = g_openWindowCount--;
    if (before == 1)
        g_freeNumbers.clear(); // the last child went: numbering starts again at 0
    else
        g_freeNumbers.insert(number);
}
} // namespace

wxBEGIN_EVENT_TABLE(AppMDIChild, wxMDIChildFrame)
    EVT_CLOSE(AppMDIChild::OnClose)
wxEND_EVENT_TABLE()

AppMDIChild::AppMDIChild(AppMainFrame* parent, const wxPoint& pos, const wxSize& size)
    : wxMDIChildFrame(parent, wxID_ANY, wxEmptyString, pos, size, wxDEFAULT_FRAME_STYLE, "frame"),
      m_parentFrame(parent), m_viewNumber(allocateViewNumber()) {
    SetSizeHints(100, 100);
}

AppMDIChild::~AppMDIChild() {
    // A child destroyed without a close request (the toolkit tearing down the
    // frame) must not stay behind as a dangling registry entry.
    viewRegistryRemove(this);
    giveBackViewNumber(m_viewNumber);
}

void AppMDIChild::OnClose(wxCloseEvent& event) {
    viewRegistryRemove(this);
    event.Skip(); // the toolkit's default processing destroys the window
}

int openWindowCount() {
    return g_openWindowCount;
}

void viewRegistryInsert(AppMDIChild* view) {
    if (view && !viewRegistryContains(view)) g_viewRegistry.push_back(view);
}

void viewRegistryRemove(AppMDIChild* view) {
    auto it = std::find(g_viewRegistry.begin(), g_viewRegistry.end(), view);
    if (it != g_viewRegistry.end()) g_viewRegistry.erase(it);
}

bool viewRegistryIsEmpty() {
    return g_viewRegistry.empty();
}

AppMDIChild* viewRegistryFirst() {
    return g_viewRegistry.empty() ? nullptr : g_viewRegistry.front();
}

bool viewRegistryContains(const AppMDIChild* view) {
    return std::find(g_viewRegistry.begin(), g_viewRegistry.end(), view) != g_viewRegistry.end();
}

int viewRegistrySize() {
    return static_cast<int>(g_viewRegistry.size());
}

std::vector<AppMDIChild*> viewRegistryViews() {
    return g_viewRegistry;
}

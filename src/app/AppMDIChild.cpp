#include "AppMDIChild.h"

#include "AppMainFrame.h"
#include "AppTabCloseButton.h"
#include "StatusLog.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {
int g_openWindowCount = 0;
std::map<AppViewKind, std::set<int>> g_numbersInUse;
std::vector<AppMDIChild*> g_viewRegistry;

int allocateViewNumber(AppViewKind kind) {
    std::set<int>& used = g_numbersInUse[kind];
    int number = kind == AppViewKind::Database ? 0 : 1;
    while (used.count(number))
        ++number;
    used.insert(number);
    ++g_openWindowCount;
    return number;
}

void giveBackViewNumber(AppViewKind kind, int number) {
    --g_openWindowCount;
    g_numbersInUse[kind].erase(number);
}
} // namespace

wxBEGIN_EVENT_TABLE(AppMDIChild, wxMDIChildFrame)
    EVT_CLOSE(AppMDIChild::OnClose)
wxEND_EVENT_TABLE()

AppMDIChild::AppMDIChild(AppMainFrame* parent, const wxPoint& pos, const wxSize& size,
                         AppViewKind kind)
    : wxMDIChildFrame(parent, wxID_ANY, wxEmptyString, pos, size, wxDEFAULT_FRAME_STYLE, "frame"),
      m_parentFrame(parent), m_kind(kind), m_viewNumber(allocateViewNumber(kind)) {
    SetSizeHints(100, 100);
    // Bound, not in the event table: subclasses handle activation themselves
    // and this must run for every one of them.
    Bind(wxEVT_ACTIVATE, &AppMDIChild::OnActivateChild, this);
    m_tabCloseButton = addTabCloseButton(this);
}

void AppMDIChild::SetTitle(const wxString& title) {
    // The toolkit writes titles into a plain tab label, which the close
    // button's box replaced; a tab that has its plain label is left to it.
    if (m_tabCloseButton && setTabTitle(this, title)) {
        m_title = title;
        return;
    }
    wxMDIChildFrame::SetTitle(title);
}

wxString AppMDIChild::viewTitle(const std::string& table, const wxString& name, int number) {
    const wxString title = wxString::Format("%s %d", name, number);
    if (table.empty()) return title;
    return wxString::FromUTF8(table.c_str()) + wxString::FromUTF8(" \u2013 ") + title;
}

void AppMDIChild::OnActivateChild(wxActivateEvent& event) {
    if (event.GetActive()) clearHoverText();
    event.Skip();
}

AppMDIChild::~AppMDIChild() {
    // A child destroyed without a close request (the toolkit tearing down the
    // frame) must not stay behind as a dangling registry entry.
    viewRegistryRemove(this);
    giveBackViewNumber(m_kind, m_viewNumber);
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

bool AppMDIChild::renderPicture(int, int, wxImage&, std::string* error) {
    if (error) *error = "this view has no picture";
    return false;
}

/*
 * A child window that shows a treemap view of a table, with its own status bar below it. The bar
 * holds a drag button, buttons for quick settings, the scenario chooser, visualization settings,
 * building a view and the legend, and three zoom buttons, plus a breadcrumb in field 1 that zooms
 * to a depth when clicked; update-UI handlers enable the buttons only while the view has tree data
 * and is not busy. The window keeps the frame's shared settings and chooser dialogs pointed at the
 * active view, clears them on close, takes dropped selections as new data, and supplies drag data,
 * pictures and rows. Actions that read the table first pass refusedWhileBusy, which logs and shows
 * why one was refused.
 */
#include "AppMDIVisualization.h"

#include "AppBitmaps.h"
#include "AppMainFrame.h"
#include "CsmSelection.h"
#include "DnDSelectionDrag.h"
#include "LegendRenderer.h"
#include "QuickSettingsScenario.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "StatusLog.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"
#include "ViewRows.h"
#include "wxDnDButton.h"

#include <wx/bmpbuttn.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace {

// Quick settings: a slider with a knob.
const char* const quickSettingsXpm[] = {
    "16 16 5 1",        "  c None",         ". c #202020",      "o c #808080",
    "x c #C0C0C0",      "O c #E08020",      "                ", "                ",
    "     .....      ", "     .OOO.      ", "     .OOO.      ", "     .OOO.      ",
    " oooo.OOO.ooooo ", " .xxx.OOO.xxxx. ", " oooo.OOO.ooooo ", "     .OOO.      ",
    "     .OOO.      ", "     .OOO.      ", "     .....      ", "                ",
    "                ", "                ",
};

// Visualization settings: a small list of coloured rows.
const char* const visSettingsXpm[] = {
    "16 16 6 1",        "  c None",         ". c #000000",      "r c #D03030",
    "g c #30A030",      "b c #3050D0",      "w c #FFFFFF",      "................",
    ".wwwwwwwwwwwwww.", ".wrrwwwwwwwwwww.", ".wrrw.........w.", ".wwwwwwwwwwwwww.",
    ".wggwwwwwwwwwww.", ".wggw.......www.", ".wwwwwwwwwwwwww.", ".wbbwwwwwwwwwww.",
    ".wbbw..........w", ".wwwwwwwwwwwwww.", ".wrrwwwwwwwwwww.", ".wrrw.....wwwww.",
    ".wwwwwwwwwwwwww.", ".wwwwwwwwwwwwww.", "................",
};

// Build a view: three coloured tiles of a treemap.
const char* const buildViewXpm[] = {
    "16 16 5 1",        "  c None",         ". c #202020",      "b c #3B528B",
    "g c #5EC962",      "y c #FDE725",      "................", ".bbbbbb.ggggggg.",
    ".bbbbbb.ggggggg.", ".bbbbbb.ggggggg.", ".bbbbbb.ggggggg.", ".bbbbbb.ggggggg.",
    ".bbbbbb.........", ".bbbbbb.yyyyyyy.", ".bbbbbb.yyyyyyy.", ".bbbbbb.yyyyyyy.",
    ".bbbbbb.yyyyyyy.", ".bbbbbb.yyyyyyy.", ".bbbbbb.yyyyyyy.", "................",
    "                ", "                ",
};

// Legend: a colour ramp over lines of text.
const char* const legendXpm[] = {
    "16 16 6 1",        "  c None",         ". c #404040",      "v c #440154",
    "t c #21918C",      "y c #FDE725",      "w c #FFFFFF",      "................",
    ".wwwwwwwwwwwwww.", ".wvvvvtttttyyyw.", ".wvvvvtttttyyyw.", ".wwwwwwwwwwwwww.",
    ".w.....wwwwwwww.", ".wwwwwwwwwwwwww.", ".w.........wwww.", ".wwwwwwwwwwwwww.",
    ".w.......wwwwww.", ".wwwwwwwwwwwwww.", "................", "                ",
    "                ", "                ", "                ",
};

// Back: an arrow to the left.
const char* const zoomBackXpm[] = {
    "16 16 3 1",        "  c None",         ". c #202020",      "b c #3070C0",
    "                ", "                ", "      .         ", "     ..         ",
    "    .b.         ", "   .bb.......   ", "  .bbbbbbbbbb.  ", " .bbbbbbbbbbb.  ",
    "  .bbbbbbbbbb.  ", "   .bb.......   ", "    .b.         ", "     ..         ",
    "      .         ", "                ", "                ", "                ",
};

// Up: an arrow upwards.
const char* const zoomUpXpm[] = {
    "16 16 3 1",        "  c None",         ". c #202020",      "b c #3070C0",
    "                ", "       .        ", "      .b.       ", "     .bbb.      ",
    "    .bbbbb.     ", "   .bbbbbbb.    ", "  .....bbb....  ", "      .bbb.     ",
    "      .bbb.     ", "      .bbb.     ", "      .bbb.     ", "      .bbb.     ",
    "      .....     ", "                ", "                ", "                ",
};

// Home: a house.
const char* const zoomHomeXpm[] = {
    "16 16 3 1",        "  c None",         ". c #202020",      "b c #3070C0",
    "                ", "       ..       ", "      .bb.      ", "     .bbbb.     ",
    "    .bbbbbb.    ", "   .bbbbbbbb.   ", "  .bbbbbbbbbb.  ", "   .bbbbbbbb.   ",
    "   .bb....bb.   ", "   .bb.  .bb.   ", "   .bb.  .bb.   ", "   .bb.  .bb.   ",
    "   ..........   ", "                ", "                ", "                ",
};

wxBitmap loadPng(const char* path) {
    wxBitmap bmp = loadAppBitmap(path);
    // A failed load still yields a 16 x 16 bitmap, so every button keeps the same size.
    return bmp.IsOk() ? bmp : wxBitmap(16, 16); // a missing file gets a blank picture
}

// The frame's shared dialogs as the views see them (null when absent or a
// stand-in without the interface).
SharedViewDialog* settingsDialog(AppMainFrame* frame) {
    // dynamic_cast gives null for a window without the SharedViewDialog interface, so every caller
    // below checks the result.
    return frame ? dynamic_cast<SharedViewDialog*>(frame->visualizationTableWindow()) : nullptr;
}

SharedViewDialog* chooserDialog(AppMainFrame* frame) {
    return frame ? dynamic_cast<SharedViewDialog*>(frame->scenariosUIWindow()) : nullptr;
}

TreemapView* settingsViewOf(AppMainFrame* frame) {
    SharedViewDialog* dialog = settingsDialog(frame);
    return dialog ? dialog->getView() : nullptr;
}

void pointSettingsAt(AppMainFrame* frame, TreemapView* view) {
    // Without a dialog (no frame, or a window without the interface) the call does nothing.
    if (SharedViewDialog* dialog = settingsDialog(frame)) dialog->setView(view);
}

void pointChooserAt(AppMainFrame* frame, TreemapView* view) {
    if (SharedViewDialog* dialog = chooserDialog(frame)) dialog->setView(view);
}

} // namespace

// The base implementation ignores both arguments, so the Build button has no effect unless the
// chooser dialog does more.
void SharedViewDialog::buildView(wxWindow*, TreemapView*) {}

// ---------------------------------------------------------------------------
// Status bar

wxBEGIN_EVENT_TABLE(AppMDIVisualizationStatusBar, AppMDIStatusBar)
    EVT_BUTTON(AppMDIVisualization::ID_VIS_SETTINGS,
               AppMDIVisualizationStatusBar::OnVisualizationSettings)
    EVT_BUTTON(AppMDIVisualization::ID_SCENARIO_CHOOSER,
               AppMDIVisualizationStatusBar::OnScenarioChooser)
    EVT_BUTTON(AppMDIVisualization::ID_QUICK_SETTINGS,
               AppMDIVisualizationStatusBar::OnQuickSettings)
    EVT_UPDATE_UI(AppMDIVisualization::ID_VIS_SETTINGS,
                  AppMDIVisualizationStatusBar::OnUpdateButton)
    EVT_UPDATE_UI(AppMDIVisualization::ID_SCENARIO_CHOOSER,
                  AppMDIVisualizationStatusBar::OnUpdateButton)
    EVT_UPDATE_UI(AppMDIVisualization::ID_QUICK_SETTINGS,
                  AppMDIVisualizationStatusBar::OnUpdateButton)
    EVT_BUTTON(AppMDIVisualization::ID_BUILD_VIEW, AppMDIVisualizationStatusBar::OnBuildView)
    EVT_BUTTON(AppMDIVisualization::ID_TOGGLE_LEGEND, AppMDIVisualizationStatusBar::OnToggleLegend)
    EVT_UPDATE_UI(AppMDIVisualization::ID_BUILD_VIEW, AppMDIVisualizationStatusBar::OnUpdateButton)
    EVT_UPDATE_UI(AppMDIVisualization::ID_TOGGLE_LEGEND,
                  AppMDIVisualizationStatusBar::OnUpdateButton)
    EVT_BUTTON(AppMDIVisualization::ID_ZOOM_BACK, AppMDIVisualizationStatusBar::OnZoomButton)
    EVT_BUTTON(AppMDIVisualization::ID_ZOOM_UP, AppMDIVisualizationStatusBar::OnZoomButton)
    EVT_BUTTON(AppMDIVisualization::ID_ZOOM_HOME, AppMDIVisualizationStatusBar::OnZoomButton)
    EVT_UPDATE_UI(AppMDIVisualization::ID_ZOOM_BACK,
                  AppMDIVisualizationStatusBar::OnUpdateZoomButton)
    EVT_UPDATE_UI(AppMDIVisualization::ID_ZOOM_UP, AppMDIVisualizationStatusBar::OnUpdateZoomButton)
    EVT_UPDATE_UI(AppMDIVisualization::ID_ZOOM_HOME,
                  AppMDIVisualizationStatusBar::OnUpdateZoomButton)
    EVT_LEFT_DOWN(AppMDIVisualizationStatusBar::OnBreadcrumbClick)
wxEND_EVENT_TABLE()

AppMDIVisualizationStatusBar::AppMDIVisualizationStatusBar(AppMDIVisualization* window)
    : AppMDIStatusBar(window), m_window(window) {
    const long style = wxBU_AUTODRAW | wxBU_EXACTFIT;
    // Controls appear in the bar in the order they are added: the drag button first, then quick
    // settings, chooser and settings.
    addControl(new wxDnDButton(this, window));
    addControl(new wxBitmapButton(this, AppMDIVisualization::ID_QUICK_SETTINGS,
                                  wxBitmap(quickSettingsXpm), wxDefaultPosition, wxDefaultSize,
                                  style, wxDefaultValidator, "button"));
    addControl(new wxBitmapButton(this, AppMDIVisualization::ID_SCENARIO_CHOOSER,
                                  loadPng("bitmaps/open.png"), wxDefaultPosition, wxDefaultSize,
                                  style, wxDefaultValidator, "button"));
    addControl(new wxBitmapButton(this, AppMDIVisualization::ID_VIS_SETTINGS,
                                  wxBitmap(visSettingsXpm), wxDefaultPosition, wxDefaultSize, style,
                                  wxDefaultValidator, "button"));
    auto* build =
        new wxBitmapButton(this, AppMDIVisualization::ID_BUILD_VIEW, wxBitmap(buildViewXpm),
                           wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, "button");
    build->SetToolTip(wxString::FromUTF8("Build a view\xE2\x80\xA6"));
    addControl(build);
    auto* legend =
        new wxBitmapButton(this, AppMDIVisualization::ID_TOGGLE_LEGEND, wxBitmap(legendXpm),
                           wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, "button");
    legend->SetToolTip("Show or hide the legend");
    addControl(legend);
    // The zoom buttons differ only in id, picture and tip, so one table drives a single
    // construction loop.
    const struct {
        int id;
        const char* const* xpm;
        const char* tip;
    } zoomButtons[] = {
        {AppMDIVisualization::ID_ZOOM_BACK, zoomBackXpm, "Back (Backspace)"},
        {AppMDIVisualization::ID_ZOOM_UP, zoomUpXpm, "Up to the enclosing group"},
        {AppMDIVisualization::ID_ZOOM_HOME, zoomHomeXpm, "The whole table"},
    };
    for (const auto& b : zoomButtons) {
        auto* button = new wxBitmapButton(this, b.id, wxBitmap(b.xpm), wxDefaultPosition,
                                          wxDefaultSize, style, wxDefaultValidator, "button");
        button->SetToolTip(b.tip);
        addControl(button);
    }
    // Widths are computed once all controls exist, and the controls start disabled until data
    // arrives (OnSelectionDropped enables them).
    updateWidths();
    enableControls(false);
}

void AppMDIVisualizationStatusBar::showBreadcrumb() {
    TreemapView* view = m_window->getView();
    // Without a view the breadcrumb becomes empty, which clears field 1.
    m_breadcrumb = view ? zoomBreadcrumb(view->zoomSteps()) : std::string();
    SetStatusText(wxString::FromUTF8(m_breadcrumb.c_str()), 1);
}

int AppMDIVisualizationStatusBar::breadcrumbStepAt(int x) const {
    TreemapView* view = m_window->getView();
    wxRect field;
    // No view, no field 1, or a click outside that field gives -1, which OnBreadcrumbClick treats
    // as no step.
    if (!view || !GetFieldRect(1, field) || x < field.x || x >= field.GetRight()) return -1;
    // The field's text starts a few pixels in from its left edge.
    const int inset = 4;
    // The click is made relative to where the text starts and text is measured in the bar's font:
    // field at x 200, click at 250 gives offset 46.
    return zoomBreadcrumbStepAt(
        view->zoomSteps(), x - field.x - inset,
        [this](const std::string& t) { return GetTextExtent(wxString::FromUTF8(t.c_str())).x; });
}

void AppMDIVisualizationStatusBar::OnBreadcrumbClick(wxMouseEvent& event) {
    // Skipped first so the click still gets the bar's default handling whatever happens below.
    event.Skip();
    const int step = breadcrumbStepAt(event.GetX());
    TreemapView* view = m_window->getView();
    // The busy check runs only when a step was hit, so clicks elsewhere on the bar are not refused
    // with a message.
    if (step >= 0 && m_window->refusedWhileBusy()) return;
    // The view is redrawn only when zoomToDepth reports that the zoom changed.
    if (step >= 0 && view && view->zoomToDepth(size_t(step))) view->Redraw();
}

void AppMDIVisualizationStatusBar::OnZoomButton(wxCommandEvent& event) {
    TreemapView* view = m_window->getView();
    if (!view || m_window->refusedWhileBusy()) return;
    bool changed = false;
    // Any id other than back or up is treated as home.
    if (event.GetId() == AppMDIVisualization::ID_ZOOM_BACK)
        changed = view->zoomBack();
    else if (event.GetId() == AppMDIVisualization::ID_ZOOM_UP)
        changed = view->zoomUp();
    else
        changed = view->zoomHome();
    if (changed) view->Redraw();
    // Focus goes back to the window rather than staying on the pressed button.
    m_window->SetFocus();
}

void AppMDIVisualizationStatusBar::OnUpdateZoomButton(wxUpdateUIEvent& event) {
    TreemapView* view = m_window->getView();
    const bool back = event.GetId() == AppMDIVisualization::ID_ZOOM_BACK;
    // Back needs a history to return to; up and home need a zoomed view.
    event.Enable(view && view->getTreeData() && !view->isBusy() &&
                 (back ? view->getZoom().canGoBack() : view->getZoom().zoomed()));
}

void AppMDIVisualizationStatusBar::OnVisualizationSettings(wxCommandEvent&) {
    AppMainFrame* frame = m_window->liveFrame();
    wxWindow* dialog = frame ? frame->visualizationTableWindow() : nullptr;
    if (!dialog) return;
    TreemapView* view = m_window->getView();
    // A click while the dialog already shows this view hides it; otherwise the dialog is pointed
    // at this view and shown.
    if (dialog->IsShown() && settingsViewOf(frame) == view) {
        dialog->Hide();
        return;
    }
    pointSettingsAt(frame, view);
    dialog->Show();
    m_window->SetFocus();
}

void AppMDIVisualizationStatusBar::OnScenarioChooser(wxCommandEvent&) {
    AppMainFrame* frame = m_window->liveFrame();
    wxWindow* chooser = frame ? frame->scenariosUIWindow() : nullptr;
    if (!chooser) return;
    // Unlike the settings button, the chooser is not toggled: it is always pointed at this view
    // and shown.
    pointChooserAt(frame, m_window->getView());
    chooser->Show();
    m_window->SetFocus();
}

bool AppMDIVisualizationStatusBar::buttonAvailable(int id) const {
    TreemapView* view = m_window->getView();
    if (!view || !view->getTreeData()) return false;
    // Every button's dialog or redraw reads the table.
    if (view->isBusy()) return false;
    // Quick settings need the view to have a quick-settings object; every other button only needs
    // data and an idle view.
    if (id == AppMDIVisualization::ID_QUICK_SETTINGS) return view->getQuickSettings() != nullptr;
    return true;
}

void AppMDIVisualizationStatusBar::OnUpdateButton(wxUpdateUIEvent& event) {
    // Handled here and not passed on: the main frame's commands share these
    // numbers, and their state must not decide this bar's buttons.
    event.Enable(buttonAvailable(event.GetId()));
}

void AppMDIVisualizationStatusBar::OnBuildView(wxCommandEvent&) {
    if (SharedViewDialog* chooser = chooserDialog(m_window->liveFrame()))
        chooser->buildView(m_window, m_window->getView());
}

void AppMDIVisualizationStatusBar::OnToggleLegend(wxCommandEvent&) {
    // The legend flag is shared by all views, so every registered view is redrawn, not just this
    // one.
    LegendRenderer::shown() = !LegendRenderer::shown();
    // Every view draws its legend or not.
    for (TreemapView* view : TreemapView::registry())
        view->Redraw();
}

void AppMDIVisualizationStatusBar::OnQuickSettings(wxCommandEvent&) {
    TreemapView* view = m_window->getView();
    if (view && view->getQuickSettings()) view->getQuickSettings()->showSettings(view);
}

// ---------------------------------------------------------------------------
// Window

wxBEGIN_EVENT_TABLE(AppMDIVisualization, AppMDIChild)
    EVT_MENU(AppMDIVisualization::ID_REDRAW, AppMDIVisualization::OnRedraw)
    EVT_ACTIVATE(AppMDIVisualization::OnActivate)
wxEND_EVENT_TABLE()

AppMDIVisualization::AppMDIVisualization(AppMainFrame* parent, const wxPoint& pos,
                                         const wxSize& size)
    : AppMDIChild(parent, pos, size, AppViewKind::Graphical) {
    // Until data is dropped the title is built from an empty table name.
    const wxString title = viewTitle(std::string(), "View", viewNumber());
    SetTitle(title);
    const wxBitmap icon = loadAppBitmap("bitmaps/quenchbay.png");
    if (icon.IsOk()) {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(icon);
        SetIcon(frameIcon);
    }
    // MDI children on this toolkit are notebook pages, which neither make nor
    // place a status bar of their own: the window makes its bar itself and
    // keeps it under the view with a sizer.
    m_statusBar = new AppMDIVisualizationStatusBar(this);
    m_view = new TreemapView(this, wxID_ANY, wxDefaultPosition, GetClientSize());
    m_view->setViewName(title.ToStdString());
    // Zooms started inside the view itself, not from the bar, also refresh the breadcrumb through
    // this listener.
    m_view->setZoomListener([this] {
        if (m_statusBar) m_statusBar->showBreadcrumb();
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The view takes all spare height (proportion 1) and the bar keeps its own height below it.
    sizer->Add(m_view, 1, wxEXPAND);
    sizer->Add(m_statusBar, 0, wxEXPAND);
    SetSizer(sizer);
    installSelectionDropTarget(this, this);
    // The picture covers the whole page, so it takes drops for the window too.
    installSelectionDropTarget(m_view, this);
}

AppMDIVisualization::~AppMDIVisualization() {
    // liveFrame is null while the main frame is being destroyed, so the dialogs are left alone
    // then.
    AppMainFrame* frame = liveFrame();
    // The settings dialog is cleared only when it points at this view, so a choice made for
    // another window survives.
    if (m_view && settingsViewOf(frame) == m_view) pointSettingsAt(frame, nullptr);
    // The chooser must never apply to a closed view.
    SharedViewDialog* chooser = chooserDialog(frame);
    if (m_view && chooser && chooser->getView() == m_view) chooser->setView(nullptr);
}

void AppMDIVisualization::OnDataClosed(const SqlDatabase* db) {
    TreeData* tree = m_view ? m_view->getTreeData() : nullptr;
    CsmSelection* shown = tree && tree->getRoot() ? tree->getRoot()->selection() : nullptr;
    // Only the closing of the database this view shows matters; any other database is ignored.
    if (!shown || shown->database() != db) return;
    // Its work reads the file: it ends before the file goes.
    m_view->stopWork();
    m_view->clearData();
    // The buttons are disabled and field 0 explains why the picture went empty.
    if (m_statusBar) {
        m_statusBar->enableControls(false);
        m_statusBar->SetStatusText(wxString::Format("Data gone: %s was closed",
                                                    wxString::FromUTF8(db->fileName().c_str())),
                                   0);
    }
    m_view->Redraw();
}

Ref<TreeData> AppMDIVisualization::GetDragData() {
    // A zoomed view drags a new tree built from its shown group, with tuples expanded under a busy
    // cursor; otherwise it drags its own tree, or null without a view.
    if (m_view && m_view->getZoom().zoomed()) {
        TreeNode* group = m_view->getShownRoot();
        if (group && group->selection()) {
            wxBusyCursor busy;
            ::Ref<TreeData> tree(new TreeData(group->selection()));
            tree->expandTuples();
            return tree;
        }
    }
    return ::Ref<TreeData>(m_view ? m_view->getTreeData() : nullptr);
}

void AppMDIVisualization::OnSelectionDropped(int, int, const ::Ref<TreeData>& tree,
                                             DnDSelectionSource* source) {
    // A zoomed view's own drag carries a new tree of its group: dropped back
    // here it is still what the view shows.
    if (!m_view || tree.get() == m_view->getTreeData() || source == this) return;
    if (refusedWhileBusy()) return;
    // Showing the tree reads its table, which work may hold.
    CsmSelection* dropped = tree && tree->getRoot() ? tree->getRoot()->selection() : nullptr;
    SqlDatabase* droppedDb = dropped ? dropped->database() : nullptr;
    // A table without a handle is not checked for work, so the drop goes ahead.
    SqlTable* droppedTable = droppedDb ? droppedDb->tableHandle(dropped->tableName()) : nullptr;
    if (droppedTable && droppedTable->busy()) {
        refuse("Not dropped: the table \"" + dropped->tableName() +
               "\" is busy with other work; drop it again when that has ended.");
        return;
    }
    // A null tree disables the controls and a real one enables them, matching what the view is
    // about to show.
    if (m_statusBar) m_statusBar->enableControls(tree.get() != nullptr);
    m_view->setTreeData(tree.get());
    // The tab names the table it shows.
    const CsmSelection* table = tree && tree->getRoot() ? tree->getRoot()->selection() : nullptr;
    const wxString title =
        viewTitle(table ? table->tableName() : std::string(), "View", viewNumber());
    SetTitle(title);
    m_view->setViewName(std::string(title.utf8_str()));
    // UpdateWindowUI sets the button states at once instead of waiting for the next idle update.
    if (m_statusBar) m_statusBar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    if (m_statusBar) m_statusBar->showBreadcrumb();
    m_view->Redraw();
}

bool AppMDIVisualization::refusedWhileBusy() {
    if (!m_view || !m_view->isBusy()) return false;
    // The view's own work is named by its first busy line; otherwise the table is held by work
    // elsewhere and the message names the table.
    if (m_view->working()) {
        refuse("The view is busy (" + m_view->busyLines().front() +
               "): wait for it to end, or press Escape in the view to cancel it.");
    } else {
        TreeNode* root = m_view->getTreeData() ? m_view->getTreeData()->getRoot() : nullptr;
        refuse("The table \"" +
               (root && root->selection() ? root->selection()->tableName() : std::string()) +
               "\" is busy with other work: try again when it has ended.");
    }
    return true;
}

void AppMDIVisualization::refuse(const std::string& message) {
    // Each refusal goes both to the status log and to field 0 of this window's bar.
    statusLog("%s", message.c_str());
    if (m_statusBar) m_statusBar->SetStatusText(wxString::FromUTF8(message.c_str()), 0);
}

AppMainFrame* AppMDIVisualization::liveFrame() const {
    // While the main frame is being destroyed it still destroys its children,
    // and its own members are gone by then.
    return theMainFrame() == parentFrame() ? parentFrame() : nullptr;
}

void AppMDIVisualization::OnRedraw(wxCommandEvent&) {
    if (m_view) m_view->Redraw();
}

void AppMDIVisualization::OnActivate(wxActivateEvent& event) {
    if (m_view) {
        // On activation the view gets focus and both shared dialogs follow it; on deactivation
        // they are pointed at nothing.
        if (event.GetActive()) m_view->SetFocus();
        AppMainFrame* frame = liveFrame();
        pointSettingsAt(frame, event.GetActive() ? m_view : nullptr);
        pointChooserAt(frame, event.GetActive() ? m_view : nullptr);
    }
    // Skipped so the default activation handling still runs.
    event.Skip();
}

wxSize AppMDIVisualization::pictureSize() const {
    // The picture has the view's client size; without a view it is 0 x 0.
    return m_view ? m_view->GetClientSize() : wxSize(0, 0);
}

bool AppMDIVisualization::renderPicture(int width, int height, wxImage& image, std::string* error) {
    if (!m_view) {
        if (error) *error = "the view is gone";
        return false;
    }
    return m_view->renderPicture(width, height, image, error);
}

wxString AppMDIVisualization::pictureCaption() const {
    // A zoomed view's caption adds the breadcrumb after the title; otherwise it is just the title.
    if (!m_view || !m_view->getZoom().zoomed()) return GetTitle();
    return GetTitle() + ": " + wxString::FromUTF8(zoomBreadcrumb(m_view->zoomSteps()).c_str());
}

bool AppMDIVisualization::viewRows(ViewRows& rows, bool pickedOnly) {
    TreeNode* shown = m_view ? m_view->getShownRoot() : nullptr;
    // A request for picked rows only is always answered false here, as is a view without a shown
    // group or its selection.
    if (pickedOnly || !shown || !shown->selection()) return false;
    // Whoever asked reads the rows next.
    if (refusedWhileBusy()) return false;
    rows.table = shown->selection();
    rows.columns = rows.table->columnNames();
    rows.rowids.clear();
    // The shown selection's size is used as the expected number of row ids.
    rows.rowids.reserve(size_t(shown->selection()->size()));
    // The tuples as the view draws them: depth first, children in order.
    std::vector<TreeNode*> stack{shown};
    while (!stack.empty()) {
        TreeNode* node = stack.back();
        stack.pop_back();
        // Only leaves add row ids; an inner node's own selection is never added, so no id comes
        // twice through its children.
        if (!node->hasChildren()) {
            if (const CsmSelection* tuple = node->selection())
                for (int id : tuple->ids())
                    rows.rowids.push_back(id);
            continue;
        }
        for (int i = node->childCount() - 1; i >= 0; --i)
            stack.push_back(node->child(i));
    }
    // rows.what tells the reader whether the rows cover the zoomed group or the whole table.
    rows.what = m_view->getZoom().zoomed() ? "the zoomed group" : "the whole table";
    return true;
}

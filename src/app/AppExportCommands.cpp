/*
 * Puts the active view's picture or rows in a file, on the clipboard or on paper. Free functions
 * do each job and report failure through an error string. AppExportCommands maps the menu and tool
 * ids onto them, finds the active view through the main frame and enables the items through
 * available(). Print and Print preview draw the picture into a one-page ViewPrintout, and one
 * print setup shared by the whole process carries the chosen printer settings from one print to
 * the next.
 */
#include "AppExportCommands.h"

#include "AppMDIChild.h"
#include "AppMainFrame.h"
#include "AppMessageBox.h"
#include "StatusLog.h"
#include "ViewRows.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

// The smaller of the two ratios keeps the whole picture inside the area: 800x600 into a 400x400
// area at (0,0) gives scale min(0.5, 0.667) = 0.5, size 400x300 and position (0,50). The negated
// comparisons also reject NaN sizes.
PagePlacement fitPictureToPage(int pictureW, int pictureH, double areaX, double areaY, double areaW,
                               double areaH) {
    PagePlacement p;
    if (pictureW <= 0 || pictureH <= 0 || !(areaW > 0) || !(areaH > 0)) return p;
    p.scale = std::min(areaW / pictureW, areaH / pictureH);
    p.width = pictureW * p.scale;
    p.height = pictureH * p.scale;
    p.x = areaX + (areaW - p.width) / 2;
    p.y = areaY + (areaH - p.height) / 2;
    return p;
}

// Spaces are removed first, so "1200 x 900" becomes "1200x900". sscanf then reads width, separator
// and height, and %n (not counted in the return value) records how many characters were used: for
// "1200x900" that is 8, the whole text, while "12x9px" stops at 4 and is refused for its trailing
// characters.
bool parsePictureSize(const std::string& text, int maxSide, int* width, int* height,
                      std::string* error) {
    int w = 0, h = 0, used = 0;
    char x = 0;
    std::string compact;
    for (char c : text)
        if (c != ' ') compact += c;
    const bool ok = std::sscanf(compact.c_str(), "%d%c%d%n", &w, &x, &h, &used) == 3 &&
                    used == int(compact.size()) && (x == 'x' || x == 'X');
    if (!ok || w < 1 || h < 1 || w > maxSide || h > maxSide) {
        if (error)
            *error = "a picture size is WIDTHxHEIGHT with sides from 1 to " +
                     std::to_string(maxSide) + ", not \"" + text + "\"";
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

bool saveViewPicture(AppMDIChild* view, const std::string& fileName, int width, int height,
                     std::string* error) {
    if (!view) {
        if (error) *error = "no view";
        return false;
    }
    // A side of zero or less means the view's size as shown; both sides are then taken from the
    // view.
    if (width <= 0 || height <= 0) {
        const wxSize shown = view->pictureSize();
        width = shown.x;
        height = shown.y;
    }
    wxBusyCursor busy;
    wxImage image;
    if (!view->renderPicture(width, height, image, error)) return false;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // Silences wx logging so a failed write reaches the caller as the error text rather than as a
    // log popup.
    wxLogNull quiet;
    if (!image.SaveFile(wxString::FromUTF8(fileName.c_str()), wxBITMAP_TYPE_PNG)) {
        if (error) *error = "cannot write " + fileName;
        return false;
    }
    return true;
}

bool exportViewRows(AppMDIChild* view, const std::string& fileName, std::string* what,
                    std::string* error) {
    ViewRows rows;
    // Asks for rows with true first and falls back to false; rows filled by either call are
    // exported.
    if (!view || (!view->viewRows(rows, true) && !view->viewRows(rows, false))) {
        if (error) *error = "the view shows no rows";
        return false;
    }
    wxBusyCursor busy;
    // A failed open skips the writing, and close() leaves the stream failed after any open, write
    // or flush error, so the one check after it covers all three.
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (out) writeViewRows(out, ',', rows);
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + fileName;
        return false;
    }
    if (what) *what = std::to_string(rows.rowids.size()) + " rows of " + rows.what;
    return true;
}

bool pickedRowsText(AppMDIChild* view, std::string& text) {
    ViewRows rows;
    if (!view || !view->viewRows(rows, true)) return false;
    std::ostringstream out;
    writeViewRows(out, '\t', rows);
    text = out.str();
    return true;
}

// Picked rows take precedence as text; only without them is the picture drawn at the view's shown
// size.
bool copyFromView(AppMDIChild* view, std::string* what, std::string* error) {
    if (!view) {
        if (error) *error = "no view";
        return false;
    }
    std::string text;
    wxDataObject* data = nullptr;
    if (pickedRowsText(view, text)) {
        data = new wxTextDataObject(wxString::FromUTF8(text.c_str()));
        if (what) *what = "the picked rows";
    } else {
        const wxSize size = view->pictureSize();
        wxImage image;
        if (!view->renderPicture(size.x, size.y, image, error)) return false;
        data = new wxBitmapDataObject(wxBitmap(image));
        if (what) *what = "the picture";
    }
    // When the clipboard cannot be opened it never took the data object, so it is deleted here.
    if (!wxTheClipboard->Open()) {
        delete data;
        if (error) *error = "the clipboard is busy";
        return false;
    }
    wxTheClipboard->SetData(data); // the clipboard owns it now
    wxTheClipboard->Close();
    return true;
}

void addExportMenuItems(wxMenu* file, wxMenuBar* bar) {
    if (file) {
        // Before Exit, which stays last.
        size_t at = file->GetMenuItemCount() > 0 ? file->GetMenuItemCount() - 1 : 0;
        file->Insert(at++, ID_SAVE_PICTURE, "Save &picture...\tCtrl-Shift-S",
                     "Save the active view's picture as a PNG file");
        file->Insert(at++, ID_EXPORT_ROWS, "&Export rows...",
                     "Write the active view's rows as a CSV file");
        file->Insert(at++, ID_PRINT_PREVIEW, "Print pre&view", "Preview the printed view");
        file->Insert(at++, ID_PRINT, "&Print...\tCtrl-P", "Print the active view's picture");
    }
    if (bar) {
        auto* edit = new wxMenu;
        edit->Append(ID_COPY, "&Copy\tCtrl-C",
                     "Copy the picked rows as text, or else the view's picture");
        // Position 1 puts Edit directly after the first menu of the bar.
        bar->Insert(1, edit, "&Edit");
    }
}

namespace {

// The view's picture on one page, scaled to the printable area keeping its
// aspect, with the view's title above it.
class ViewPrintout : public wxPrintout {
public:
    ViewPrintout(const wxImage& picture, const wxString& caption)
        : wxPrintout(caption), m_picture(picture), m_caption(caption) {}

    // The printout always has exactly one page.
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *maxPage = *from = *to = 1;
    }
    bool OnPrintPage(int) override {
        wxDC* dc = GetDC();
        if (!dc || !m_picture.IsOk()) return false;
        // A margin of a seventeenth of the width (half an inch on A4 or
        // Letter) and a line of caption at the top.
        MapScreenSizeToPage();
        const wxRect page = GetLogicalPageRect();
        // On a page 1700 units wide the margin is 100 units; the picture starts half a text line
        // below the caption (1.5 line heights from the caption's top).
        const int margin = page.width / 17;
        dc->SetFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
        const wxSize text = dc->GetTextExtent(m_caption);
        dc->DrawText(m_caption, page.x + margin, page.y + margin);
        const double top = page.y + margin + text.y * 1.5;
        const PagePlacement place =
            fitPictureToPage(m_picture.GetWidth(), m_picture.GetHeight(), page.x + margin, top,
                             page.width - 2.0 * margin, page.GetBottom() - margin - top);
        // A page too small for any picture still counts as printed, with the caption only.
        if (place.scale <= 0) return true;
        dc->SetUserScale(place.scale, place.scale);
        // Drawing coordinates are multiplied by the user scale, so the position is divided by it
        // first; x = 200 at scale 0.5 is passed as 400. The scale is reset afterwards so later
        // drawing on the context is unscaled.
        dc->DrawBitmap(wxBitmap(m_picture), wxCoord(place.x / place.scale),
                       wxCoord(place.y / place.scale));
        dc->SetUserScale(1, 1);
        return true;
    }

private:
    wxImage m_picture;
    wxString m_caption;
};

// One static print setup for the process, so paper and printer chosen in one print are offered
// again the next time.
wxPrintData& printData() {
    static wxPrintData data;
    return data;
}

// Each failure goes both to the status log and to a modal error box over the main frame.
void report(AppMainFrame* frame, const std::string& what, const std::string& error) {
    statusLog("%s: %s", what.c_str(), error.c_str());
    appMessageBox(wxString::FromUTF8((what + ": " + error).c_str()), "Brandolin",
                  wxOK | wxICON_ERROR, frame);
}

} // namespace

// Two ids lead to OnSavePicture, and every id shares OnUpdate, which enables an item only when
// available() says it can act.
wxBEGIN_EVENT_TABLE(AppExportCommands, wxEvtHandler)
    EVT_MENU(ID_SAVE_PICTURE, AppExportCommands::OnSavePicture)
    EVT_MENU(ID_SAVE_DATA, AppExportCommands::OnSavePicture)
    EVT_MENU(ID_EXPORT_ROWS, AppExportCommands::OnExportRows)
    EVT_MENU(ID_COPY, AppExportCommands::OnCopy)
    EVT_MENU(ID_PRINT, AppExportCommands::OnPrint)
    EVT_MENU(ID_PRINT_PREVIEW, AppExportCommands::OnPrintPreview)
    EVT_UPDATE_UI(ID_SAVE_PICTURE, AppExportCommands::OnUpdate)
    EVT_UPDATE_UI(ID_SAVE_DATA, AppExportCommands::OnUpdate)
    EVT_UPDATE_UI(ID_EXPORT_ROWS, AppExportCommands::OnUpdate)
    EVT_UPDATE_UI(ID_COPY, AppExportCommands::OnUpdate)
    EVT_UPDATE_UI(ID_PRINT, AppExportCommands::OnUpdate)
    EVT_UPDATE_UI(ID_PRINT_PREVIEW, AppExportCommands::OnUpdate)
wxEND_EVENT_TABLE()

AppExportCommands::AppExportCommands(AppMainFrame* frame) : m_frame(frame) {}

// Children that are not AppMDIChild fail the dynamic_cast, and database views are refused, so only
// table and graphical views reach the commands.
AppMDIChild* AppExportCommands::activeView() const {
    auto* child = m_frame ? dynamic_cast<AppMDIChild*>(m_frame->GetActiveChild()) : nullptr;
    if (!child || child->viewKind() == AppViewKind::Database) return nullptr;
    return child;
}

// Export rows needs rows from either kind of viewRows call; every other id needs a picture with
// both sides greater than zero.
bool AppExportCommands::available(int id) const {
    AppMDIChild* view = activeView();
    if (!view) return false;
    if (id == ID_EXPORT_ROWS) {
        ViewRows rows;
        return view->viewRows(rows, true) || view->viewRows(rows, false);
    }
    const wxSize size = view->pictureSize();
    return size.x > 0 && size.y > 0;
}

void AppExportCommands::OnUpdate(wxUpdateUIEvent& event) {
    event.Enable(available(event.GetId()));
}

void AppExportCommands::OnSavePicture(wxCommandEvent&) {
    AppMDIChild* view = activeView();
    if (!view) return;
    wxFileDialog dialog(m_frame, "Save picture", wxEmptyString, "view.png",
                        "PNG pictures (*.png)|*.png", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    const wxSize shown = view->pictureSize();
    const wxString answer = wxGetTextFromUser(
        wxString::Format("Size of the picture in pixels, up to %dx%d:", kMaxPictureSide,
                         kMaxPictureSide),
        "Save picture", wxString::Format("%dx%d", shown.x, shown.y), m_frame);
    // Cancelling the size dialog returns an empty string, which ends the command without a
    // message.
    if (answer.empty()) return;
    int width = 0, height = 0;
    std::string error;
    const std::string file(dialog.GetPath().utf8_str());
    // A bad size and a failed save are reported through the same message, titled "Picture not
    // saved".
    if (!parsePictureSize(std::string(answer.utf8_str()), kMaxPictureSide, &width, &height,
                          &error) ||
        !saveViewPicture(view, file, width, height, &error)) {
        report(m_frame, "Picture not saved", error);
        return;
    }
    statusLog("Saved picture %s (%dx%d)", file.c_str(), width, height);
}

void AppExportCommands::OnExportRows(wxCommandEvent&) {
    AppMDIChild* view = activeView();
    if (!view) return;
    wxFileDialog dialog(m_frame, "Export rows", wxEmptyString, "rows.csv",
                        "CSV files (*.csv)|*.csv", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    const std::string file(dialog.GetPath().utf8_str());
    std::string what, error;
    if (!exportViewRows(view, file, &what, &error)) {
        report(m_frame, "Rows not exported", error);
        return;
    }
    statusLog("Exported %s to %s", what.c_str(), file.c_str());
}

void AppExportCommands::OnCopy(wxCommandEvent&) {
    std::string what, error;
    if (!copyFromView(activeView(), &what, &error)) {
        statusLog("Nothing copied: %s", error.c_str());
        return;
    }
    statusLog("Copied %s", what.c_str());
}

bool AppExportCommands::activePicture(const char* failure, wxImage& picture,
                                      std::string& caption) const {
    AppMDIChild* view = activeView();
    if (!view) return false;
    std::string error;
    const wxSize size = view->pictureSize();
    if (!view->renderPicture(size.x, size.y, picture, &error)) {
        report(m_frame, failure, error);
        return false;
    }
    caption = view->pictureCaption();
    return true;
}

// Print(…, true) shows the print dialog first. On success the settings used are kept for the next
// print; a cancelled dialog leaves a different last error, so only a real printer error is
// reported.
void AppExportCommands::OnPrint(wxCommandEvent&) {
    wxImage picture;
    std::string caption;
    if (!activePicture("Nothing printed", picture, caption)) return;
    wxPrintDialogData data(printData());
    wxPrinter printer(&data);
    ViewPrintout printout(picture, caption);
    if (printer.Print(m_frame, &printout, true))
        printData() = printer.GetPrintDialogData().GetPrintData();
    else if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
        report(m_frame, "Nothing printed", "the printer reported an error");
}

void AppExportCommands::OnPrintPreview(wxCommandEvent&) {
    wxImage picture;
    std::string caption;
    if (!activePicture("No preview", picture, caption)) return;
    wxPrintDialogData data(printData());
    // The preview takes two printouts, one to show and one to print from the preview window;
    // deleting the preview on failure also disposes of them.
    auto* preview = new wxPrintPreview(new ViewPrintout(picture, caption),
                                       new ViewPrintout(picture, caption), &data);
    if (!preview->IsOk()) {
        delete preview;
        report(m_frame, "No preview", "printing is not set up on this computer");
        return;
    }
    auto* frame =
        new wxPreviewFrame(preview, m_frame, "Print preview", wxDefaultPosition, wxSize(700, 800));
    frame->Initialize();
    frame->Show();
}

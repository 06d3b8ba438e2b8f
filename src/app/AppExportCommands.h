#pragma once
// Pictures and rows out of the active view: Save picture, Copy, Export rows,
// Print and Print preview. The commands live in their own event handler,
// pushed onto the main frame, which decides whether their menu items and
// tools are enabled; the views supply their pictures and rows through
// AppMDIChild (pictureSize, renderPicture, viewRows).

#include <wx/event.h>

#include <string>

class AppMDIChild;
class AppMainFrame;
class wxImage;
class wxMenu;
class wxMenuBar;

/// Command ids of these commands (the main frame's Save, Copy and Print tools
/// keep their own numbers and lead here too).
enum AppExportCommand {
    ID_SAVE_PICTURE = 7150,
    ID_EXPORT_ROWS = 7151,
    ID_PRINT_PREVIEW = 7152,
};

/// Where a picture goes on a page: scaled by `scale` (the same both ways, so
/// the aspect is kept) to fit inside the printable area and centred in it.
/// Units are those of the page (device pixels of the printer).
struct PagePlacement {
    double x = 0, y = 0, width = 0, height = 0, scale = 0;
};
/// Fits a picture of pictureW x pictureH pixels into the area (areaX, areaY,
/// areaW, areaH). Nothing fits (scale 0, empty placement) when either
/// picture or area is empty.
PagePlacement fitPictureToPage(int pictureW, int pictureH, double areaX, double areaY, double areaW,
                               double areaH);

/// Reads "WxH" (also "W x H", 'X' for 'x') with sides 1 to maxSide. False
/// with a message in *error otherwise.
bool parsePictureSize(const std::string& text, int maxSide, int* width, int* height,
                      std::string* error);

/// The largest picture side Save picture and --save-size accept.
constexpr int kMaxPictureSide = 8000;

/// Draws the view's picture at width x height (0 x 0: its size as shown) and
/// writes it as a PNG file. False with a reason in *error otherwise.
bool saveViewPicture(AppMDIChild* view, const std::string& fileName, int width, int height,
                     std::string* error);

/// Writes the view's rows (the zoomed group, the picked rows, or the whole
/// table, in the view's order) as CSV. Picked rows win over the rest when
/// there are any. *what names the rows written.
bool exportViewRows(AppMDIChild* view, const std::string& fileName, std::string* what,
                    std::string* error);

/// Copy: a table view's picked rows as tab-separated text with a header line;
/// otherwise the view's picture. Puts it on the clipboard and says in *what
/// what was copied. False with a reason in *error when nothing could be.
bool copyFromView(AppMDIChild* view, std::string* what, std::string* error);

/// The text Copy puts on the clipboard for the view's picked rows; false
/// when none are picked.
bool pickedRowsText(AppMDIChild* view, std::string& text);

/// Adds "Save picture…", "Export rows…", "Print preview" and "Print…" to
/// the File menu (before its last item, Exit) and an "Edit" menu with
/// "Copy" to the menu bar (after File).
void addExportMenuItems(wxMenu* file, wxMenuBar* bar);

/// The handler of the commands; the main frame pushes one onto itself.
class AppExportCommands : public wxEvtHandler {
public:
    explicit AppExportCommands(AppMainFrame* frame);

    /// The active table or graphical view, or null.
    AppMDIChild* activeView() const;
    /// Whether command id can do something now: Save picture, Copy and Print
    /// need an active view with a picture, Export rows one with rows.
    bool available(int id) const;

private:
    void OnSavePicture(wxCommandEvent& event);
    void OnExportRows(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnUpdate(wxUpdateUIEvent& event);

    /// The active view's picture at its size on screen into `picture`, with
    /// its caption; false (and a message titled `failure` to the user)
    /// without one.
    bool activePicture(const char* failure, wxImage& picture, std::string& caption) const;

    AppMainFrame* m_frame;

    wxDECLARE_EVENT_TABLE();
};

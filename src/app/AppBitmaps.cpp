/*
 * Finds the program's image files under the working directory, or else beside the executable and
 * up to four of its parent folders, and loads them as PNG bitmaps, giving an invalid bitmap
 * instead of an error message when that fails.
 */
#include "AppBitmaps.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

// The loop tries the executable's own folder first and then climbs one folder per pass, five
// folders at most, stopping early at the top of the path; for /a/b/c/d/e/prog it tries /a/b/c/d/e,
// then /a/b/c/d, down to /a.
wxString appImagePath(const wxString& relativePath) {
    if (wxFileName::FileExists(relativePath)) return relativePath;
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    wxFileName dir = wxFileName::DirName(exe.GetPath());
    for (int up = 0; up <= 4 && dir.GetDirCount() > 0; ++up) {
        wxFileName candidate(dir.GetPath() + wxFILE_SEP_PATH + relativePath);
        if (candidate.FileExists()) return candidate.GetFullPath();
        dir.RemoveLastDir();
    }
    return relativePath;
}

wxBitmap loadAppBitmap(const wxString& relativePath) {
    const wxString path = appImagePath(relativePath);
    if (!wxFileName::FileExists(path)) return wxBitmap();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxLogNull quiet; // a broken image file means "no image", not an error dialog
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_PNG) || !image.IsOk()) return wxBitmap();
    return wxBitmap(image);
}

#pragma once
// Finding the program's image files ("bitmaps/open.png", ...).
//
// Images are looked up first under the working directory (the program's usual
// home is the folder that holds bitmaps/). When the working directory has no
// such file, the folder of the executable and up to four of its ancestors are
// tried, so a build started from anywhere (build/src/main/brandolin) still finds
// the images of the source tree it was built from.

#include <wx/bitmap.h>
#include <wx/string.h>

/// The path of an image file given relative to the program's home, such as
/// "bitmaps/table.png": the first existing candidate (working directory, then
/// beside the executable and its ancestors). Returns relativePath unchanged when
/// no candidate exists, so error messages still name the expected file.
wxString appImagePath(const wxString& relativePath);

/// Loads a PNG image found by appImagePath without any error popup. Returns an
/// invalid bitmap (IsOk() false) when the file is missing or unreadable.
wxBitmap loadAppBitmap(const wxString& relativePath);

#pragma once
// Saving a picture of a window as the user sees it.

#include <string>

class wxWindow;

/// Lets the toolkit draw every pending window (OpenGL canvases included), then
/// reads the window's screen area back from the X server and saves it as a PNG
/// file. Tries again for a few seconds while the picture is still blank (one
/// colour). Returns false with a reason in *error when the area cannot be read,
/// stays blank or the file cannot be written. GUI thread only.
bool saveWindowScreenshot(wxWindow* window, const std::string& fileName, std::string* error);

class wxImage;

/// Reads the window's area as it is on screen now (after letting pending
/// paints happen) into `image`. False with a reason in *error when the area
/// cannot be read. GUI thread only.
bool grabWindowImage(wxWindow* window, wxImage& image, std::string* error);

#include "wxGLGridCellWorker.h"

wxGLGridCellWorker::~wxGLGridCellWorker() = default;

void wxGLGridCellWorker::SetParameters(const wxString&) {}

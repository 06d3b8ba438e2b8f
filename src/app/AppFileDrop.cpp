#include "AppFileDrop.h"

#include "AppMainFrame.h"

#include <string>
#include <vector>

bool AppFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    if (files.empty() || !m_frame) return false;
    std::vector<std::string> names;
    for (const wxString& f : files)
        names.push_back(std::string(f.fn_str()));
    // The frame outlives the drop target it owns, but not necessarily a call
    // queued behind the drop: go through theMainFrame() when it runs.
    m_frame->CallAfter([names] {
        if (AppMainFrame* frame = theMainFrame()) frame->openFiles(names);
    });
    return true;
}

/*
 * Routes message boxes, file choosers and single-choice prompts through replaceable functions:
 * each app* call uses the installed function when one is set, otherwise the matching wxWidgets
 * dialog. Each setter swaps in a new function and returns the previous one, so a caller can
 * restore it afterwards.
 */
#include "AppMessageBox.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace {
// A function-local static is built on first use, so a setter may run before any other static
// initialisation.
AppMessageBoxFunction& messageBoxFunction() {
    static AppMessageBoxFunction fn;
    return fn;
}
AppFileChooserFunction& fileChooserFunction() {
    static AppFileChooserFunction fn;
    return fn;
}
AppChoiceFunction& choiceFunction() {
    static AppChoiceFunction fn;
    return fn;
}
} // namespace

int appMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) {
    if (messageBoxFunction()) return messageBoxFunction()(message, caption, style, parent);
    return wxMessageBox(message, caption, style, parent);
}

AppMessageBoxFunction setAppMessageBox(AppMessageBoxFunction fn) {
    // Passing an empty function brings back the toolkit dialog.
    AppMessageBoxFunction old = std::move(messageBoxFunction());
    messageBoxFunction() = std::move(fn);
    return old;
}

wxString appChooseFile(wxWindow* parent, const wxString& caption, const wxString& wildcard) {
    if (fileChooserFunction()) return fileChooserFunction()(parent, caption, wildcard);
    wxFileDialog dialog(parent, caption, wxEmptyString, wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // A cancelled dialog yields an empty path, which callers such as OnOpenFile take as no choice.
    if (dialog.ShowModal() != wxID_OK) return wxString();
    return dialog.GetPath();
}

AppFileChooserFunction setAppFileChooser(AppFileChooserFunction fn) {
    AppFileChooserFunction old = std::move(fileChooserFunction());
    fileChooserFunction() = std::move(fn);
    return old;
}

int appChooseOne(wxWindow* parent, const wxString& message, const wxString& caption,
                 const wxArrayString& choices) {
    if (choiceFunction()) return choiceFunction()(parent, message, caption, choices);
    // Returns -1 when the user cancels.
    return wxGetSingleChoiceIndex(message, caption, choices, parent);
}

AppChoiceFunction setAppChoice(AppChoiceFunction fn) {
    AppChoiceFunction old = std::move(choiceFunction());
    choiceFunction() = std::move(fn);
    return old;
}

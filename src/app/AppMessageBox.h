#pragma once
// Questions and file choosers of the shell, replaceable so that tests can
// answer them without a modal window. The program never replaces them; tests
// do, through the guards at the end (which restore the function before).

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <utility>

class wxWindow;

/// Shows a message box like wxMessageBox(message, caption, style, parent) and
/// returns the button pressed (wxYES, wxNO, wxOK, wxCANCEL).
using AppMessageBoxFunction = std::function<int(const wxString& message, const wxString& caption,
                                                long style, wxWindow* parent)>;

/// Asks the user for an existing file to open. Returns the chosen path, or an
/// empty string when the user cancels.
using AppFileChooserFunction =
    std::function<wxString(wxWindow* parent, const wxString& caption, const wxString& wildcard)>;

/// Asks the user to pick one of choices. Returns its index, or -1 when the
/// user cancels.
using AppChoiceFunction = std::function<int(wxWindow* parent, const wxString& message,
                                            const wxString& caption, const wxArrayString& choices)>;

/// Shows a message box through the installed function (wxMessageBox by default).
int appMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent);

/// Installs the message box function; an empty function restores wxMessageBox.
/// Returns the previous one.
AppMessageBoxFunction setAppMessageBox(AppMessageBoxFunction fn);

/// Asks for a file to open through the installed chooser (a wxFileDialog for
/// existing files by default).
wxString appChooseFile(wxWindow* parent, const wxString& caption, const wxString& wildcard);

/// Installs the file chooser; an empty function restores the file dialog.
/// Returns the previous one.
AppFileChooserFunction setAppFileChooser(AppFileChooserFunction fn);

/// Asks for one of choices through the installed function (a single-choice
/// dialog by default).
int appChooseOne(wxWindow* parent, const wxString& message, const wxString& caption,
                 const wxArrayString& choices);

/// Installs the choice function; an empty function restores the dialog.
/// Returns the previous one.
AppChoiceFunction setAppChoice(AppChoiceFunction fn);

/// Replaces one of the functions above with a setter of this file for the
/// guard's life; the function before comes back when the guard goes, also
/// when an assertion leaves a test early.
template <class Function, Function (*install)(Function)> class AppDialogOverride {
public:
    explicit AppDialogOverride(Function fn) : m_previous(install(std::move(fn))) {}
    ~AppDialogOverride() { install(std::move(m_previous)); }
    AppDialogOverride(const AppDialogOverride&) = delete;
    AppDialogOverride& operator=(const AppDialogOverride&) = delete;

private:
    Function m_previous;
};

/// Answers message boxes while it lives.
using AppMessageBoxOverride = AppDialogOverride<AppMessageBoxFunction, setAppMessageBox>;
/// Chooses files while it lives.
using AppFileChooserOverride = AppDialogOverride<AppFileChooserFunction, setAppFileChooser>;
/// Picks one of several choices while it lives.
using AppChoiceOverride = AppDialogOverride<AppChoiceFunction, setAppChoice>;

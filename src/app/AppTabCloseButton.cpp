/*
 * Puts a close button beside the title in the GTK notebook tab of an MDI child frame, calling GTK
 * and GObject through function pointers looked up at run time with dlsym. addTabCloseButton
 * replaces the tab label with a horizontal box holding the original label and the button, and
 * stores both on the box under two data keys. setTabTitle, tabTitle and clickTabCloseButton find
 * them through those keys and do nothing on a tab without the button. A click queues Close(false)
 * on the child frame. Nothing happens unless every symbol was found and the child's MDI client has
 * a native handle.
 */
#include "AppTabCloseButton.h"

#include <wx/mdi.h>

#include <dlfcn.h>

#include <type_traits>

namespace {

// The few GTK and GObject calls needed, looked up once in the process.
struct Gtk {
    // Each pointer has the shape of the named C function with widget types as void*; int
    // parameters carry enum and boolean values.
    void* (*getTabLabel)(void* notebook, void* child) = nullptr;
    void (*setTabLabel)(void* notebook, void* child, void* label) = nullptr;
    void* (*boxNew)(int orientation, int spacing) = nullptr;
    void (*boxPackStart)(void* box, void* child, int expand, int fill, unsigned padding) = nullptr;
    void* (*buttonFromIcon)(const char* icon, int size) = nullptr;
    void (*buttonSetRelief)(void* button, int relief) = nullptr;
    void (*buttonClicked)(void* button) = nullptr;
    void (*showAll)(void* widget) = nullptr;
    void (*setTooltip)(void* widget, const char* text) = nullptr;
    void (*setLabelText)(void* label, const char* text) = nullptr;
    void (*setEllipsize)(void* label, int mode) = nullptr;
    void (*setWidthChars)(void* label, int chars) = nullptr;
    void (*childSet)(void* container, void* child, const char* property, ...) = nullptr;
    const char* (*labelText)(void* label) = nullptr;
    void* (*objectRef)(void* object) = nullptr;
    void (*objectUnref)(void* object) = nullptr;
    void (*setData)(void* object, const char* key, void* data) = nullptr;
    void* (*getData)(void* object, const char* key) = nullptr;
    unsigned long (*connect)(void* instance, const char* signal, void (*handler)(), void* data,
                             void* destroy, int flags) = nullptr;

    // ok is true only when every symbol was found; tabOf checks it before any pointer is used.
    bool ok = false;

    Gtk() {
        // find casts dlsym's result to the exact type of the field it fills; RTLD_DEFAULT searches
        // symbols already loaded, so nothing new is loaded and a process without them gets ok
        // false.
        auto find = [](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(RTLD_DEFAULT, name));
            return fn != nullptr;
        };
        // The && chain stops at the first missing symbol and leaves later pointers null, which ok
        // covers.
        ok = find(getTabLabel, "gtk_notebook_get_tab_label") &&
             find(setTabLabel, "gtk_notebook_set_tab_label") && find(boxNew, "gtk_box_new") &&
             find(boxPackStart, "gtk_box_pack_start") &&
             find(buttonFromIcon, "gtk_button_new_from_icon_name") &&
             find(buttonSetRelief, "gtk_button_set_relief") &&
             find(buttonClicked, "gtk_button_clicked") && find(showAll, "gtk_widget_show_all") &&
             find(setTooltip, "gtk_widget_set_tooltip_text") &&
             find(setLabelText, "gtk_label_set_text") &&
             find(setEllipsize, "gtk_label_set_ellipsize") &&
             find(setWidthChars, "gtk_label_set_width_chars") &&
             find(childSet, "gtk_container_child_set") && find(labelText, "gtk_label_get_text") &&
             find(objectRef, "g_object_ref") && find(objectUnref, "g_object_unref") &&
             find(setData, "g_object_set_data") && find(getData, "g_object_get_data") &&
             find(connect, "g_signal_connect_data");
    }
};

const Gtk& gtk() {
    // A function-local static is built once, on first use, and its initialization is thread-safe
    // under C++11.
    static const Gtk instance;
    return instance;
}

constexpr int kHorizontal = 0;   // GTK_ORIENTATION_HORIZONTAL
constexpr int kMenuIconSize = 1; // GTK_ICON_SIZE_MENU
constexpr int kNoRelief = 2;     // GTK_RELIEF_NONE
constexpr int kEllipsizeEnd = 3; // PANGO_ELLIPSIZE_END
const char* const kLabelKey = "brandolin-tab-label";
const char* const kButtonKey = "brandolin-tab-close";

// The MDI client window's native handle is used as the notebook; a missing child, parent or client
// gives null.
void* notebookOf(wxMDIChildFrame* child) {
    wxMDIParentFrame* parent = child ? child->GetMDIParent() : nullptr;
    wxMDIClientWindowBase* client = parent ? parent->GetClientWindow() : nullptr;
    return client ? client->GetHandle() : nullptr;
}

void* tabOf(wxMDIChildFrame* child) {
    void* notebook = notebookOf(child);
    if (!gtk().ok || !notebook || !child->GetHandle()) return nullptr;
    return gtk().getTabLabel(notebook, child->GetHandle());
}

// The parameters match a clicked-signal handler: the button, then the user data passed to connect.
void onCloseClicked(void* /*button*/, void* data) {
    auto* child = static_cast<wxMDIChildFrame*>(data);
    // After the click's own handling: closing destroys the button.
    child->CallAfter([child] { child->Close(false); });
}

} // namespace

bool addTabCloseButton(wxMDIChildFrame* child) {
    const Gtk& g = gtk();
    void* notebook = notebookOf(child);
    void* label = tabOf(child);
    // After the first call the tab label is the box, which carries the button key, so a second
    // call returns false instead of adding another button.
    if (!label || g.getData(label, kButtonKey)) return false;
    void* box = g.boxNew(kHorizontal, 4);
    void* button = g.buttonFromIcon("window-close-symbolic", kMenuIconSize);
    if (!box || !button) return false;
    g.buttonSetRelief(button, kNoRelief);
    g.setTooltip(button, "Close this view (Ctrl+W)");
    // The child frame is the signal's user data with no destroy notify; the handler casts it back.
    g.connect(button, "clicked", reinterpret_cast<void (*)()>(&onCloseClicked), child, nullptr, 0);
    // The toolkit's label moves into the box, kept alive across the move.
    g.objectRef(label);
    // Setting the box as the tab label drops the notebook's hold on the old label; the reference
    // taken above keeps it alive until the box holds it and objectUnref gives the reference back.
    g.setTabLabel(notebook, child->GetHandle(), box);
    // The tabs share the width of the window: a title shortens ("quotes – V…")
    // where the tabs of all open views do not fit whole, instead of the tabs
    // asking for more width than a narrow window has (which the toolkit
    // allocates as negative sizes).
    g.setEllipsize(label, kEllipsizeEnd);
    g.setWidthChars(label, 6);
    // tab-expand lets the tabs share the notebook's width; the null ends the property list.
    g.childSet(notebook, child->GetHandle(), "tab-expand", 1, nullptr);
    // The label expands and fills, taking the spare width, while the button, packed after it
    // without expanding, keeps its natural size at the end.
    g.boxPackStart(box, label, 1, 1, 0);
    g.objectUnref(label);
    g.boxPackStart(box, button, 0, 0, 0);
    // The keys go on the box because getTabLabel returns the box from now on, and that is where
    // the other functions look.
    g.setData(box, kLabelKey, label);
    g.setData(box, kButtonKey, button);
    g.showAll(box);
    return true;
}

bool setTabTitle(wxMDIChildFrame* child, const wxString& title) {
    void* tab = tabOf(child);
    void* label = tab ? gtk().getData(tab, kLabelKey) : nullptr;
    if (!label) return false;
    gtk().setLabelText(label, title.utf8_str());
    return true;
}

wxString tabTitle(wxMDIChildFrame* child) {
    void* tab = tabOf(child);
    void* label = tab ? gtk().getData(tab, kLabelKey) : nullptr;
    // A tab without the button gives an empty string rather than the title the toolkit shows.
    return label ? wxString::FromUTF8(gtk().labelText(label)) : wxString();
}

bool clickTabCloseButton(wxMDIChildFrame* child) {
    void* tab = tabOf(child);
    void* button = tab ? gtk().getData(tab, kButtonKey) : nullptr;
    if (!button) return false;
    // This emits the clicked signal, so it runs the same handler as a real click, with the close
    // queued the same way.
    gtk().buttonClicked(button);
    return true;
}

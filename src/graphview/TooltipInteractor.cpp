/*
 * Shows a popup near the pointer that describes the node under it, one popup per view. interact
 * gathers TooltipFacts with factsFor: group labels along the path, the row count, the summed size,
 * and the colour value or most frequent category, plus a single row's attributes. It turns these
 * into lines with tooltipLines and places the popup. The popup is found again as the view's
 * TooltipWindow child, which is also how shownTooltip reads it. sizeSum caches each node's sum
 * keyed by node and checks it against the node's current selection.
 */
#include "TooltipInteractor.h"

#include "ColumnColourRenderer.h"
#include "CsmSelection.h"
#include "RowidValues.h"
#include "TooltipText.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <chrono>
#include <cmath>

namespace {

/// The small window the tooltip is drawn in: one per view, a child of it, so
/// it goes with the view.
class TooltipWindow : public wxPopupWindow {
public:
    explicit TooltipWindow(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE) {
        SetBackgroundColour(wxColour(255, 255, 225));
        text = new wxStaticText(this, wxID_ANY, "");
        text->SetForegroundColour(*wxBLACK);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(text, 0, wxALL, 4);
        SetSizer(sizer);
    }
    void showAt(const wxString& label, const wxPoint& screen) {
        // The window is refitted only when the text changes; otherwise moving the pointer only
        // repositions it.
        if (text->GetLabel() != label) {
            text->SetLabel(label);
            GetSizer()->Fit(this);
        }
        // Below and right of the pointer, turned back at the screen's edges.
        const wxSize size = GetSize();
        const wxRect display(wxPoint(0, 0), wxGetDisplaySize());
        // Placed 16 right and 20 below the pointer. If that would pass the display's right or
        // bottom edge, it goes 8 pixels left of or above the pointer instead. For example, with
        // the pointer at x 1900 on a 1920-wide display and a 200-wide tip, 1916 plus 200 passes
        // 1919, so x becomes 1900 minus 8 minus 200, which is 1692.
        wxPoint at(screen.x + 16, screen.y + 20);
        if (at.x + size.x > display.GetRight()) at.x = screen.x - 8 - size.x;
        if (at.y + size.y > display.GetBottom()) at.y = screen.y - 8 - size.y;
        Move(at);
        if (!IsShown()) Show();
    }
    // Empty while the window is hidden, so shownTooltip reports nothing for a hidden tip.
    wxString label() const { return IsShown() ? text->GetLabel() : wxString(); }

private:
    wxStaticText* text;
};

// The popup is looked up among the view's children rather than held by pointer, so no stored
// pointer can outlive it.
TooltipWindow* findTooltip(const wxWindow* view) {
    if (!view) return nullptr;
    for (wxWindow* child : view->GetChildren())
        if (auto* tip = dynamic_cast<TooltipWindow*>(child)) return tip;
    return nullptr;
}

} // namespace

TooltipInteractor::TooltipInteractor(RowidValues* sizeValues, ColumnColourRenderer* colour)
    : sizeValues_(sizeValues), colour_(colour) {}

TooltipInteractor::~TooltipInteractor() = default;

// Sums only finite, positive size values; NaN, infinities, zero and negatives are skipped. A
// cached sum is reused only while the node still has the same selection pointer, so a node given a
// new selection is summed again.
double TooltipInteractor::sizeSum(const TreeNode* node) const {
    const CsmSelection* s = node->selection();
    if (!sizeValues_ || !s) return 0;
    auto it = sums_.find(node);
    if (it != sums_.end() && it->second.first == s) return it->second.second;
    double sum = 0;
    for (int i = 0, n = s->size(); i < n; ++i) {
        const double v = sizeValues_->number(s->tupleAt(i));
        if (std::isfinite(v) && v > 0) sum += v;
    }
    sums_[node] = {s, sum};
    return sum;
}

TooltipFacts TooltipInteractor::factsFor(const HitPath& path) const {
    TooltipFacts facts;
    if (path.empty()) return facts;
    const TreeNode* tile = path.back();
    for (const TreeNode* node : path) {
        const CsmSelection* s = node->selection();
        // Only labelled inner nodes below the root are named as groups, so the root and a leaf
        // tile never appear.
        if (node->level() > 0 && node->hasChildren() && s && !s->label().empty())
            facts.groups.push_back(s->label());
    }
    const CsmSelection* s = tile->selection();
    facts.rows = s ? s->size() : 0;
    if (sizeValues_) {
        facts.sizeColumn = sizeValues_->column();
        facts.sizeValue = sizeSum(tile);
    }
    if (colour_ && colour_->values()) {
        facts.colourColumn = colour_->values()->column();
        facts.colourValue = colour_->nodeValue(tile);
        if (colour_->scale().kind == 4 && s && s->size() > 0) {
            // Categories: the row's own, or the group's most frequent.
            const RowidValues& values = *colour_->values();
            int best = -1, bestCount = 0;
            std::unordered_map<int, int> tally;
            // At most the first 200000 tuples are counted, so for a bigger group the result is the
            // most frequent category of that prefix. On a tie the category that reached the count
            // first stays, because only a strictly higher count replaces best. Negative categories
            // are not counted.
            for (int i = 0, n = std::min(s->size(), 200000); i < n; ++i) {
                const int c = values.category(s->tupleAt(i));
                if (c >= 0 && ++tally[c] > bestCount) {
                    bestCount = tally[c];
                    best = c;
                }
            }
            if (best >= 0) facts.colourText = values.categories()[static_cast<size_t>(best)];
        }
    }
    // A row's attributes are listed only for a leaf holding exactly one tuple.
    if (!tile->hasChildren() && s && s->size() == 1)
        facts.row = readAttributes(*s, s->tupleAt(0), s->columnNames());
    return facts;
}

void TooltipInteractor::interact(const HitPath& path, float, float, NodeRenderer*,
                                 TreemapView* view) {
    if (!view) return;
    const auto start = std::chrono::steady_clock::now();
    TooltipWindow* tip = findTooltip(view);
    // The root, at level 0, gets no tooltip: an empty path or a root hit hides an open one.
    if (path.empty() || path.back()->level() == 0) {
        if (tip && tip->IsShown()) tip->Hide();
        return;
    }
    std::string text;
    // Joins the lines with newlines, with none before the first.
    for (const std::string& line : tooltipLines(factsFor(path)))
        text += (text.empty() ? "" : "\n") + line;
    // Created once per view as its child; later calls reuse it through findTooltip.
    if (!tip) tip = new TooltipWindow(view);
    tip->showAt(wxString::FromUTF8(text.c_str()), wxGetMousePosition());
    // Seconds spent building and placing this tooltip, measured from the start of the call.
    lastSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Empty when the view has no tooltip or its tooltip is hidden.
std::string shownTooltip(const TreemapView* view) {
    const TooltipWindow* tip = findTooltip(view);
    return tip ? std::string(tip->label().utf8_str()) : std::string();
}

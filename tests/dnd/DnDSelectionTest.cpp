// Hierarchy drag and drop without a real drag: the payload is moved by hand
// from the dragging data object to a drop target, as the toolkit would.
#include "DnDSelectionDataObject.h"
#include "DnDSelectionDrag.h"
#include "DnDSelectionDropTarget.h"
#include "DnDSelectionSource.h"
#include "DnDSelectionTarget.h"
#include "DnDTokenTable.h"
#include "TreeData.h"
#include "wxDnDButton.h"

#include "GuiTestHelpers.h"
#include "RealDrag.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A window that can be dragged from and dropped on, recording the drops.
class TestWindow : public wxFrame, public DnDSelectionSource, public DnDSelectionTarget {
public:
    // Installs the drop target on the frame itself, passing the frame in both roles, so that
    // target() can later cast GetDropTarget() back to the selection drop target.
    TestWindow() : wxFrame(nullptr, wxID_ANY, "dnd test", wxPoint(0, 0), wxSize(200, 150)) {
        installSelectionDropTarget(this, this);
    }
    ::Ref<TreeData> GetDragData() override { return dragTree; }
    void OnSelectionDropped(int x, int y, const ::Ref<TreeData>& tree,
                            DnDSelectionSource* source) override {
        // Each drop is kept with its tree Ref, so the receiver's hold on the tree lasts until
        // drops is cleared; the reference counts checked in the tests rely on this.
        drops.push_back({x, y, tree, source});
    }
    // The static_cast holds only because the constructor installed a DnDSelectionDropTarget and
    // nothing replaces it.
    DnDSelectionDropTarget* target() const {
        return static_cast<DnDSelectionDropTarget*>(GetDropTarget());
    }

    struct Drop {
        int x, y;
        ::Ref<TreeData> tree;
        DnDSelectionSource* source;
    };
    std::vector<Drop> drops;
    ::Ref<TreeData> dragTree;
};

// A source that offers no tree; the tests use it only as an identity that the receiver should
// report back.
struct PlainSource : DnDSelectionSource {
    Ref<TreeData> GetDragData() override { return nullptr; }
};

using Bytes = std::vector<unsigned char>;

// Sizes the buffer from GetDataSize before copying into it; a data object made without a tree
// still reports a token-sized payload, so this never returns fewer bytes than a token.
Bytes payloadOf(const DnDSelectionDataObject& data) {
    const wxDataFormat& format = DnDSelectionDataObject::selectionFormat();
    Bytes bytes(data.GetDataSize(format));
    EXPECT_TRUE(data.GetDataHere(format, bytes.data()));
    return bytes;
}

// Hands bytes to the window's drop target as the toolkit does on a drop.
wxDragResult dropBytes(TestWindow& window, const Bytes& bytes) {
    // Loads the bytes into the target's own data object and then delivers at (7, 9); the
    // round-trip test checks for those coordinates.
    window.target()->GetDataObject()->SetData(DnDSelectionDataObject::selectionFormat(),
                                              bytes.size(), bytes.data());
    return window.target()->deliver(7, 9, wxDragCopy);
}

class DnDSelection : public testing::Test {
protected:
    void SetUp() override { window = new TestWindow; }
    // Drops are cleared before the frame is destroyed so their tree Refs are released first; the
    // check after it catches any token left in the table by the test.
    void TearDown() override {
        window->drops.clear();
        window->Destroy();
        EXPECT_EQ(DnDTokenTable::instance().size(), 0u) << "a token outlived its data object";
    }
    TestWindow* window = nullptr;
};

} // namespace

TEST_F(DnDSelection, OffersOneFormatOfItsOwn) {
    DnDSelectionDataObject data;
    const wxDataFormat& format = DnDSelectionDataObject::selectionFormat();
    EXPECT_EQ(format.GetId(), "QuenchbaySelection");
    for (auto dir : {wxDataObject::Get, wxDataObject::Set}) {
        EXPECT_EQ(data.GetFormatCount(dir), 1u);
        EXPECT_EQ(data.GetPreferredFormat(dir), format);
        wxDataFormat all[1];
        data.GetAllFormats(all, dir);
        EXPECT_EQ(all[0], format);
    }
    // The payload is exactly one token, with no tree address or other data.
    EXPECT_EQ(data.GetDataSize(format), sizeof(DnDSelectionToken));
    EXPECT_EQ(data.GetDataSize(wxDataFormat(wxDF_TEXT)), 0u);
    unsigned char buf[64];
    EXPECT_FALSE(data.GetDataHere(wxDataFormat(wxDF_TEXT), buf));
}

TEST_F(DnDSelection, RoundTripDeliversTheSameTreeAndSource) {
    ::Ref<TreeData> tree(new TreeData(new TreeNode(0)));
    PlainSource source;
    {
        DnDSelectionDataObject sending(tree.get(), &source);
        // The token table holds its own reference to the tree for as long as the data object
        // lives.
        EXPECT_EQ(tree->refCount(), 3); // ours, the data object's, the token's
        Bytes bytes = payloadOf(sending);
        // The payload names the tree without holding its address.
        TreeData* address = tree.get();
        // Scans the payload for the raw bytes of the tree pointer; std::search returning end()
        // means the address does not appear anywhere in it.
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), (unsigned char*)&address,
                              (unsigned char*)&address + sizeof address),
                  bytes.end());
        // The drop happens inside this scope, while the data object and its token are still alive;
        // leaving the scope destroys both.
        EXPECT_EQ(dropBytes(*window, bytes), wxDragCopy);
    }
    ASSERT_EQ(window->drops.size(), 1u);
    const TestWindow::Drop& drop = window->drops[0];
    EXPECT_EQ(drop.tree, tree);
    EXPECT_EQ(drop.source, &source);
    EXPECT_EQ(drop.x, 7);
    EXPECT_EQ(drop.y, 9);
    // Once the drag is over only the receiver's count remains besides ours.
    EXPECT_EQ(tree->refCount(), 2);
    // Delivering again with no new SetData finds nothing to deliver, so a single payload yields at
    // most one drop.
    EXPECT_EQ(window->target()->deliver(1, 1, wxDragCopy), wxDragNone)
        << "a delivered payload was delivered twice";
    window->drops.clear();
    EXPECT_EQ(tree->refCount(), 1);
}

TEST_F(DnDSelection, RefusesPayloadsItDidNotIssue) {
    ::Ref<TreeData> tree(new TreeData(new TreeNode(0)));
    PlainSource source;
    DnDSelectionDataObject sending(tree.get(), &source);
    const Bytes good = payloadOf(sending);
    // A copy of a good token, whose fields the cases below change one at a time.
    DnDSelectionToken token;
    std::memcpy(&token, good.data(), sizeof token);

    Bytes stale;
    {
        // This data object and its token end with the scope, so its payload names a key that is no
        // longer issued.
        DnDSelectionDataObject earlier(tree.get(), &source);
        stale = payloadOf(earlier);
    }
    // Builds a token-sized payload from a copy of the good token after applying one change to it.
    auto with = [&](auto change) {
        DnDSelectionToken t = token;
        change(t);
        Bytes b(sizeof t);
        std::memcpy(b.data(), &t, sizeof t);
        return b;
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"stale key of a finished drag", stale},
        {"another process", with([](DnDSelectionToken& t) { t.process ^= 1; })},
        {"another run with the same process id",
         with([](DnDSelectionToken& t) { t.instance ^= 1; })},
        {"key never issued", with([](DnDSelectionToken& t) { t.key += 1000; })},
        {"key 0", with([](DnDSelectionToken& t) { t.key = 0; })},
        {"short payload", Bytes(good.begin(), good.begin() + 8)},
        {"empty payload", Bytes()},
    };
    // A rejected payload must leave the tree's count unchanged; the good data object's own
    // references are part of this baseline.
    const int counted = tree->refCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is refused with wxDragNone and records no drop.
        EXPECT_EQ(dropBytes(*window, c.bytes), wxDragNone);
        EXPECT_TRUE(window->drops.empty());
        EXPECT_EQ(tree->refCount(), counted);
    }
    // Another format is refused even with a good token.
    EXPECT_FALSE(window->target()->GetDataObject()->SetData(wxDataFormat(wxDF_TEXT), good.size(),
                                                            good.data()));
    // The text-format SetData was refused, so there is no payload left to deliver.
    EXPECT_EQ(window->target()->deliver(0, 0, wxDragCopy), wxDragNone);
    // The good token still works after all that.
    EXPECT_EQ(dropBytes(*window, good), wxDragCopy);
    EXPECT_EQ(window->drops.size(), 1u);
}

TEST_F(DnDSelection, SourceDestroyedDuringTheDragArrivesAsNone) {
    ::Ref<TreeData> tree(new TreeData(new TreeNode(0)));
    auto source = std::make_unique<PlainSource>();
    DnDSelectionDataObject sending(tree.get(), source.get());
    Bytes bytes = payloadOf(sending);
    // The source is destroyed while its token is still live; the drop still brings the tree but
    // reports a null source.
    source.reset();
    EXPECT_EQ(dropBytes(*window, bytes), wxDragCopy);
    ASSERT_EQ(window->drops.size(), 1u);
    EXPECT_EQ(window->drops[0].tree, tree);
    EXPECT_EQ(window->drops[0].source, nullptr);
}

TEST_F(DnDSelection, NoTreeMeansNoDrag) {
    // A data object without a tree issues no live token.
    DnDSelectionDataObject empty;
    // A default-constructed data object adds nothing to the token table.
    EXPECT_EQ(DnDTokenTable::instance().size(), 0u);
    EXPECT_EQ(dropBytes(*window, payloadOf(empty)), wxDragNone);

    // Neither the helper nor the button start anything without a tree.
    EXPECT_EQ(startSelectionDrag(window, nullptr, window), wxDragNone);
    auto* button = new wxDnDButton(window, window);
    EXPECT_EQ(button->source(), window);
    EXPECT_EQ(button->GetName(), "button");
    EXPECT_TRUE(button->GetBitmapLabel().IsOk());
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(button);
    // The press is processed directly, without a real pointer; with no drag tree on the window no
    // token appears and nothing is dropped.
    button->ProcessWindowEvent(press);
    EXPECT_EQ(DnDTokenTable::instance().size(), 0u);
    EXPECT_TRUE(window->drops.empty());
}

// A real press on the drag button, seen through the X server, drags the
// source's tree to another window.
TEST_F(DnDSelection, PressingTheButtonDragsTheSourcesTree) {
    // The source frame is placed below and to the side of the receiving window, so the pointer has
    // to leave the source to reach the drop point.
    auto* sourceWindow = new TestWindow;
    sourceWindow->SetPosition(wxPoint(0, 500));
    sourceWindow->dragTree = new TreeData(new TreeNode(0));
    auto* button = new wxDnDButton(sourceWindow, sourceWindow);
    button->SetPosition(wxPoint(10, 10));
    window->SetPosition(wxPoint(600, 100));
    sourceWindow->Show();
    window->Show();
    ASSERT_TRUE(guitest::waitUntil("both windows to be shown", [&] {
        return window->IsShownOnScreen() && button->IsShownOnScreen();
    }));

    // Both windows must have settled before their screen coordinates are taken; a window that
    // moves afterwards would send the press or the drop to the wrong place.
    ASSERT_TRUE(guitest::waitUntilSettled(button));
    ASSERT_TRUE(guitest::waitUntilSettled(window));
    const wxPoint press = button->ClientToScreen(wxPoint(5, 5));
    const wxPoint drop = window->ClientToScreen(wxPoint(100, 70));
    // The three predicates report a token being issued, a drop being recorded, and the token table
    // emptying again; the outcome's started and dropped flags separate a press that began no drag
    // from a drag that never landed.
    const guitest::DragOutcome drag = guitest::realDrag(
        button, press, drop, [] { return DnDTokenTable::instance().size() > 0; },
        [&] { return !window->drops.empty(); },
        [] { return DnDTokenTable::instance().size() == 0; });

    ASSERT_TRUE(drag.dropped) << (drag.started ? "nothing was dropped"
                                               : "the press started no drag");
    EXPECT_EQ(window->drops[0].tree, sourceWindow->dragTree);
    EXPECT_EQ(window->drops[0].source, static_cast<DnDSelectionSource*>(sourceWindow));
    // By now the token is gone, so the only references left are the source window's dragTree and
    // the receiver's recorded drop.
    EXPECT_EQ(sourceWindow->dragTree->refCount(), 2); // the source's and the receiver's
    // The source frame is destroyed here and its pending delete processed; the receiving window is
    // destroyed in TearDown.
    sourceWindow->Destroy();
    guitest::processPendingDeletes();
}

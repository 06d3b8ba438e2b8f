#pragma once
// The toolkit data object of a hierarchy drag, in the private clipboard
// format "QuenchbaySelection".
//
// On the dragging side it is made with the tree and its source; while it
// holds a tree it owns a token in DnDTokenTable, and the token is what
// GetDataHere writes. On the receiving side it starts empty; SetData resolves
// the token back into a counted tree and its source, or refuses it.

#include "DnDTokenTable.h"
#include "RefCount.h"

#include <wx/dataobj.h>

class DnDSelectionSource;
class TreeData;

class DnDSelectionDataObject : public wxDataObject {
public:
    /// The format, registered under "QuenchbaySelection" on first use.
    static const wxDataFormat& selectionFormat();

    /// tree: held (counted) until the object is destroyed or the tree is
    /// taken; may be null (an empty object for a drop target).
    /// source: the window the drag starts from; not owned, may be null.
    explicit DnDSelectionDataObject(TreeData* tree = nullptr, DnDSelectionSource* source = nullptr);
    ~DnDSelectionDataObject() override;

    DnDSelectionDataObject(const DnDSelectionDataObject&) = delete;
    DnDSelectionDataObject& operator=(const DnDSelectionDataObject&) = delete;

    /// The tree held, null when none. The object keeps its count.
    TreeData* tree() const;
    /// The source of the tree held (null when none or when the source window
    /// was destroyed during the drag).
    DnDSelectionSource* source() const { return m_source; }

    /// Hands the held tree over to the caller together with its count; the
    /// object then holds nothing (the source stays readable).
    Ref<TreeData> takeTree();

    // wxDataObject: one format, in both directions.
    wxDataFormat GetPreferredFormat(Direction dir = Get) const override;
    size_t GetFormatCount(Direction dir = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction dir = Get) const override;

    /// sizeof(DnDSelectionToken) for the selection format, 0 for any other.
    size_t GetDataSize(const wxDataFormat& format) const override;

    /// Writes the token of the held tree (key 0 when there is none) into buf,
    /// which must hold GetDataSize bytes. False for any other format.
    bool GetDataHere(const wxDataFormat& format, void* buf) const override;

    /// Releases the tree held, then resolves the token in buf. Answers true
    /// and holds the tree (counted) when the token is live and made by this
    /// process; answers false and holds nothing for another format, a wrong
    /// length, a stale key or a token of another process.
    bool SetData(const wxDataFormat& format, size_t len, const void* buf) override;

private:
    void hold(TreeData* tree, DnDSelectionSource* source);

    Ref<TreeData> m_tree;
    DnDSelectionSource* m_source = nullptr;
    uint64_t m_key = 0; // the token owned while m_tree is held; 0 when none
};

/*
 * Helpers for interactors: status-line output, and reading a tuple's attribute values as text for
 * descriptions.
 */
#include "NodeInteractor.h"

#include "CsmSelection.h"
#include "StatusLog.h"

NodeInteractor::~NodeInteractor() = default;

void NodeInteractor::showStatus(const std::string& text) {
    hoverLog("%s", text.c_str());
}

std::vector<AttrText> NodeInteractor::readAttributes(const CsmSelection& selection, int rowid,
                                                     const std::vector<std::string>& names) {
    std::vector<AttrText> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
        int status = 0;
        const AttrValue value = selection.value(rowid, name, &status);
        // A failed read (nonzero status) keeps its entry with empty text and a false flag, so the
        // result has one entry per name, in order.
        out.push_back(AttrText{name, status == 0 ? value.format() : std::string(), status == 0});
    }
    return out;
}

std::string NodeInteractor::describeSingleTuple(const CsmSelection& selection) {
    // An empty selection gives an empty description; otherwise only the first tuple is described.
    if (selection.size() < 1) return std::string();
    return tupleDescription(
        readAttributes(selection, selection.tupleAt(0), selection.columnNames()));
}

#pragma once
// Process-local table of the hierarchies that are being dragged.
//
// A drag payload travels through the windowing system's selection mechanism,
// so anything could arrive in it: bytes from a second running instance of the
// program, a stale payload from an earlier drag, or plain garbage. The payload
// therefore never carries a pointer. It carries a token: this process's id, a
// random number drawn once per process (process ids repeat across containers)
// and a key into this table. Only a token whose process id and instance
// number match and whose key is live yields a tree.

#include "RefCount.h"

#include <cstddef>
#include <cstdint>
#include <map>

class DnDSelectionSource;
class TreeData;

/// The bytes of the "QuenchbaySelection" format, in this machine's byte order.
struct DnDSelectionToken {
    uint32_t process = 0;  ///< id of the process that made the token
    uint32_t instance = 0; ///< random number of that process's run
    uint64_t key = 0;      ///< key into that process's table; 0 is never issued
};
static_assert(sizeof(DnDSelectionToken) == 16, "the token is 16 bytes on the wire");

class DnDTokenTable {
public:
    /// The table of this process (created on first use, lives until exit).
    static DnDTokenTable& instance();

    /// Registers tree (counted by the table) and source (not owned) and
    /// returns the token that names them. Keys are never reused, so a token
    /// stays dead once withdrawn. A null tree gets a token with key 0, which
    /// nothing accepts.
    DnDSelectionToken issue(TreeData* tree, DnDSelectionSource* source);

    /// Drops the entry of key (releasing the table's count on its tree).
    /// Unknown keys are ignored.
    void withdraw(uint64_t key);

    /// Looks a token up. Returns true and fills tree (a new counted
    /// reference) and source when the token was made by this process and is
    /// still live; otherwise false, leaving both untouched.
    bool resolve(const DnDSelectionToken& token, Ref<TreeData>& tree,
                 DnDSelectionSource*& source) const;

    /// Replaces source by null in every live entry; called when a source
    /// window is destroyed.
    void forgetSource(const DnDSelectionSource* source);

    /// Number of live entries (for tests: 0 when no drag is in flight).
    size_t size() const { return m_entries.size(); }

    /// The process id and instance number written into this process's tokens.
    uint32_t processId() const { return m_process; }
    uint32_t instanceNumber() const { return m_instance; }

private:
    DnDTokenTable();
    ~DnDTokenTable();

    struct Entry {
        Ref<TreeData> tree;
        DnDSelectionSource* source = nullptr;
    };

    uint32_t m_process;
    uint32_t m_instance;
    uint64_t m_nextKey = 1;
    std::map<uint64_t, Entry> m_entries;
};

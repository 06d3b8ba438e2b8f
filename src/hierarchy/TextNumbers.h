#pragma once
// Numbers distinct texts in the order they are first given: the texts of a
// distinct-value clustering. Each text is copied once into large blocks (a
// clustering of 100,000 categories would otherwise allocate a string and a
// tree node per category) and found again through one open-addressed hash
// table. Numbers run 0, 1, 2, ... ; text(n) gives the text back, valid until
// the next clear().

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TextNumbers {
public:
    /// Number of distinct texts numbered since the last clear().
    size_t size() const { return texts.size(); }
    bool empty() const { return texts.empty(); }
    /// The text numbered n (0 <= n < size()).
    std::string_view text(size_t n) const { return texts[n]; }

    /// The number of text, or -1 when it has none.
    int32_t find(std::string_view text) const {
        if (slots.empty()) return -1;
        const size_t h = std::hash<std::string_view>()(text);
        const size_t mask = slots.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& s = slots[i];
            if (s.number < 0) return -1;
            if (s.hash == h && texts[static_cast<size_t>(s.number)] == text) return s.number;
        }
    }
    /// The number of text, numbering it (size() before the call) when new.
    int32_t number(std::string_view text) {
        if ((texts.size() + 1) * 2 > slots.size()) grow();
        const size_t h = std::hash<std::string_view>()(text);
        const size_t mask = slots.size() - 1;
        size_t i = h & mask;
        for (;; i = (i + 1) & mask) {
            const Slot& s = slots[i];
            if (s.number < 0) break;
            if (s.hash == h && texts[static_cast<size_t>(s.number)] == text) return s.number;
        }
        const int32_t n = static_cast<int32_t>(texts.size());
        texts.push_back(keep(text));
        slotOf.push_back(static_cast<uint32_t>(i));
        slots[i] = Slot{h, n};
        return n;
    }
    /// Forgets every text. A large table and its blocks are given back rather
    /// than kept for the small runs that usually follow.
    /// A run of one text (the many one-tuple clusterings of a deep tree)
    /// frees just its slot, not the whole kept table.
    void clear() {
        if (texts.empty()) return;
        if (slots.size() > kKeptSlots) {
            std::vector<Slot>().swap(slots);
            std::vector<std::string_view>().swap(texts);
            std::vector<uint32_t>().swap(slotOf);
        } else if (texts.size() * 4 < slots.size()) {
            for (uint32_t i : slotOf)
                slots[i] = Slot();
        } else {
            std::fill(slots.begin(), slots.end(), Slot());
        }
        texts.clear();
        slotOf.clear();
        if (blocks.size() > 1) blocks.resize(1);
        blockSize = blocks.empty() ? 0 : blocks[0].size;
        used = 0;
    }

private:
    struct Slot {
        size_t hash = 0;
        int32_t number = -1; // -1: free
    };
    static constexpr size_t kKeptSlots = 1024;
    static constexpr size_t kBlockBytes = 64 * 1024;

    // A copy of text in the blocks (zero-terminated, for whoever needs it).
    std::string_view keep(std::string_view text) {
        const size_t need = text.size() + 1;
        if (blocks.empty() || used + need > blockSize) {
            blockSize = need > kBlockBytes ? need : kBlockBytes;
            blocks.push_back(Block{std::unique_ptr<char[]>(new char[blockSize]), blockSize});
            used = 0;
        }
        char* at = blocks.back().data.get() + used;
        std::memcpy(at, text.data(), text.size());
        at[text.size()] = '\0';
        used += need;
        return std::string_view(at, text.size());
    }
    void grow() {
        std::vector<Slot> fresh(slots.empty() ? 16 : slots.size() * 2);
        const size_t mask = fresh.size() - 1;
        for (const Slot& s : slots) {
            if (s.number < 0) continue;
            size_t i = s.hash & mask;
            while (fresh[i].number >= 0)
                i = (i + 1) & mask;
            fresh[i] = s;
            slotOf[static_cast<size_t>(s.number)] = static_cast<uint32_t>(i);
        }
        slots.swap(fresh);
    }

    std::vector<Slot> slots; // a power of two in size, or empty
    std::vector<std::string_view> texts;
    std::vector<uint32_t> slotOf; // the slot of each text
    struct Block {
        std::unique_ptr<char[]> data;
        size_t size;
    };
    std::vector<Block> blocks;
    size_t blockSize = 0; // of the last block
    size_t used = 0;      // bytes used in the last block
};

#pragma once
// A memo from the raw identity of a value (kind and payload bits; for texts
// the address of their characters) to the number a value map gave it, so that
// the million look-ups of a large clustering mostly skip the ordered map.
//
// The memo never decides anything on its own: two values with the same
// identity are the same value, and a miss falls back to the ordered map.
//
// The table is open-addressed in one array (a clustering of 100,000 distinct
// values would otherwise allocate and chase a node per value), and clearing
// costs nothing until the array is large: slots carry the generation they
// were written in, so a clear starts a new generation instead of wiping the
// array. A one-tuple clustering runs once per node of a big tree.

#include "AttrValue.h"

#include <cstdint>
#include <cstring>
#include <vector>

class ValueMemo {
public:
    /// The remembered number of value, or -1.
    int32_t find(const AttrValue& value) const {
        Key k = keyOf(value);
        if (k == last_key && last_number >= 0) return last_number;
        if (count == 0) return -1;
        const Slot* slot = &slots[slotOf(k)];
        if (slot->generation != generation) return -1;
        last_key = k;
        last_number = slot->number;
        return slot->number;
    }
    void remember(const AttrValue& value, int32_t number) {
        Key k = keyOf(value);
        if ((count + 1) * 2 > slots.size()) grow();
        Slot& slot = slots[slotOf(k)];
        if (slot.generation != generation) {
            slot.generation = generation;
            slot.key = k;
            ++count;
        }
        slot.number = number;
        last_key = k;
        last_number = number;
    }
    void clear() {
        last_number = -1;
        if (count == 0) return;
        count = 0;
        // A large array is given back rather than kept for the small runs
        // that usually follow; its cost was paid by the values that filled it.
        if (slots.size() > kKeptSlots) {
            std::vector<Slot>().swap(slots);
            generation = 1;
        } else if (++generation == 0) {
            for (Slot& s : slots)
                s.generation = 0;
            generation = 1;
        }
    }

private:
    struct Key {
        uint64_t bits = 0;
        int32_t kind = -1;
        bool operator==(const Key& o) const { return bits == o.bits && kind == o.kind; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            // Every bit of the key reaches the low bits the table indexes
            // with (addresses and instants differ mostly in their middle).
            uint64_t h = k.bits ^ static_cast<uint64_t>(static_cast<uint32_t>(k.kind)) << 56;
            h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
            h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
            return static_cast<size_t>(h ^ (h >> 33));
        }
    };
    static Key keyOf(const AttrValue& v) {
        Key k;
        k.kind = v.kind();
        switch (k.kind) {
        case AttrValue::Integer:
            k.bits = static_cast<uint64_t>(v.intValue());
            break;
        case AttrValue::Real: {
            double r = v.realValue();
            std::memcpy(&k.bits, &r, sizeof k.bits);
            break;
        }
        case AttrValue::String:
            k.bits = reinterpret_cast<uintptr_t>(v.stringValue());
            break;
        case AttrValue::Date:
        case AttrValue::Time:
            k.bits = static_cast<uint64_t>(v.instant());
            break;
        case AttrValue::Handle:
            k.bits = v.handleValue();
            break;
        case AttrValue::Vector:
            k.bits = reinterpret_cast<uintptr_t>(v.vectorData());
            break;
        default:
            break;
        }
        return k;
    }

    struct Slot {
        Key key;
        uint32_t generation = 0; // in use when equal to the memo's generation
        int32_t number = -1;
    };
    static constexpr size_t kKeptSlots = 4096;

    // The slot of k: where it is, or the free slot where it would go (the
    // table is at most half full, so a free slot is always found).
    size_t slotOf(const Key& k) const {
        const size_t mask = slots.size() - 1;
        size_t i = KeyHash()(k) & mask;
        while (slots[i].generation == generation && !(slots[i].key == k))
            i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(slots);
        const uint32_t oldGeneration = generation;
        slots.assign(old.empty() ? 16 : old.size() * 2, Slot());
        generation = 1;
        count = 0;
        for (const Slot& s : old)
            if (s.generation == oldGeneration) {
                Slot& slot = slots[slotOf(s.key)];
                slot = s;
                slot.generation = generation;
                ++count;
            }
    }

    std::vector<Slot> slots; // a power of two in size, or empty
    size_t count = 0;        // slots in use
    uint32_t generation = 1;
    mutable Key last_key;
    mutable int32_t last_number = -1;
};

#pragma once
// A memo from the raw identity of a value (kind and payload bits; for texts
// the address of their characters) to the number a value map gave it, so that
// the million look-ups of a large clustering mostly skip the ordered map.
//
// The memo never decides anything on its own: two values with the same
// identity are the same value, and a miss falls back to the ordered map.

#include "AttrValue.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

class ValueMemo {
public:
    /// The remembered number of value, or -1.
    int32_t find(const AttrValue& value) const {
        Key k = keyOf(value);
        if (k == last_key && last_number >= 0) return last_number;
        auto it = memo.find(k);
        if (it == memo.end()) return -1;
        last_key = k;
        last_number = it->second;
        return it->second;
    }
    void remember(const AttrValue& value, int32_t number) {
        Key k = keyOf(value);
        memo[k] = number;
        last_key = k;
        last_number = number;
    }
    void clear() {
        memo.clear();
        last_number = -1;
    }

private:
    struct Key {
        uint64_t bits = 0;
        int32_t kind = -1;
        bool operator==(const Key& o) const { return bits == o.bits && kind == o.kind; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t h = k.bits * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.kind);
            return static_cast<size_t>(h ^ (h >> 29));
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

    std::unordered_map<Key, int32_t, KeyHash> memo;
    mutable Key last_key;
    mutable int32_t last_number = -1;
};

#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "script/run_memory.h"

namespace corvane::script {

struct ClassInfo;

// Reference-counted payloads; which one a value holds follows from its static type, so no
// tag is stored.
struct HeapData {
    HeapData() = default;
    HeapData(const HeapData&) = delete;
    HeapData& operator=(const HeapData&) = delete;
    virtual ~HeapData() {
        if (countedBytes != 0) {
            ForgetMemory(countedIn, countedBytes);
        }
    }
    // The run whose memory counts this payload (0: none), and the bytes it counts.
    std::uint64_t countedIn = 0;
    std::size_t countedBytes = 0;
};

// What the allocator and the shared pointer's control block add to every payload.
constexpr std::size_t kPayloadOverhead = 32;

struct Value {
    union {
        std::int64_t i;
        double d;
    };
    std::shared_ptr<HeapData> h;

    Value() : i(0) {}
    static Value Int(std::int64_t v) {
        Value r;
        r.i = v;
        return r;
    }
    static Value Real(double v) {
        Value r;
        r.d = v;
        return r;
    }
};

// Strings are shared and copied on write, as in Delphi; the empty string is a null payload.
struct StringData : HeapData {
    std::u16string s;
};

inline void CountPayload(StringData& data) {
    CountMemory(data, sizeof(StringData) + kPayloadOverhead + data.s.capacity() * sizeof(char16_t));
}

// One element of an unboxed array: the bits a Value keeps in its number part.
union Scalar {
    std::int64_t i;
    double d;
};

// Dynamic arrays, static arrays and records all keep their elements here. Dynamic arrays are
// shared by reference; static arrays and records are copied on assignment.
//
// Dynamic arrays of numbers, Booleans, characters and enumerations that the script makes keep
// their elements unboxed, 8 bytes each instead of a whole Value: large arrays then take a
// third of the memory, and loops over them stay in the cache. An element that has to be
// passed by reference turns the array into boxed values for good, since references are
// addresses of Values. Readers that do not know the element type use Size() and At().
struct ArrayData : HeapData {
    std::vector<Value> items;
    std::vector<Scalar> scalars;
    bool unboxed = false;

    std::size_t Size() const { return unboxed ? scalars.size() : items.size(); }
    Value At(std::size_t k) const {
        if (!unboxed) {
            return items[k];
        }
        Value v;
        v.i = scalars[k].i;
        return v;
    }
    std::vector<Value>& Boxed();
};

inline void CountPayload(ArrayData& data) {
    CountMemory(data, sizeof(ArrayData) + kPayloadOverhead + data.items.capacity() * sizeof(Value) +
                          data.scalars.capacity() * sizeof(Scalar));
}

inline std::vector<Value>& ArrayData::Boxed() {
    if (unboxed) {
        ReserveMemory(scalars.size() * sizeof(Value));
        items.reserve(scalars.size());
        for (const Scalar s : scalars) {
            Value v;
            v.i = s.i;
            items.push_back(std::move(v));
        }
        std::vector<Scalar>().swap(scalars);
        unboxed = false;
        CountPayload(*this);
    }
    return items;
}

struct SetData : HeapData {
    std::bitset<256> bits;
};

struct ObjectData : HeapData {
    ObjectData() = default;
    ObjectData(const ObjectData&) = delete;
    ObjectData& operator=(const ObjectData&) = delete;
    // Lets go of what the fields hold without recursion (see runtime.cpp).
    ~ObjectData() override;
    const ClassInfo* cls = nullptr;
    std::vector<Value> fields;
    std::shared_ptr<void> host;                // what a host class keeps for this object
    const std::type_info* hostType = nullptr;  // the C++ type of `host`, checked before use
    bool freed = false;
};

inline void CountPayload(ObjectData& data) {
    CountMemory(data,
                sizeof(ObjectData) + kPayloadOverhead + data.fields.capacity() * sizeof(Value));
}

inline const std::u16string& StrOf(const Value& v) {
    static const std::u16string empty;
    return v.h ? static_cast<StringData*>(v.h.get())->s : empty;
}

inline Value MakeStr(std::u16string s) {
    Value v;
    if (!s.empty()) {
        auto data = std::make_shared<StringData>();
        data->s = std::move(s);
        CountPayload(*data);
        v.h = std::move(data);
    }
    return v;
}

inline ArrayData* ArrOf(const Value& v) {
    return static_cast<ArrayData*>(v.h.get());
}
inline ObjectData* ObjOf(const Value& v) {
    return static_cast<ObjectData*>(v.h.get());
}

inline const std::bitset<256>& SetOf(const Value& v) {
    static const std::bitset<256> empty;
    return v.h ? static_cast<SetData*>(v.h.get())->bits : empty;
}

inline Value MakeSet(const std::bitset<256>& bits) {
    Value v;
    if (bits.any()) {
        auto data = std::make_shared<SetData>();
        data->bits = bits;
        CountMemory(*data, sizeof(SetData) + kPayloadOverhead);
        v.h = std::move(data);
    }
    return v;
}

}  // namespace corvane::script

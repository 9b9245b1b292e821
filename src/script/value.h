#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane::script {

struct ClassInfo;

// Reference-counted payloads; which one a value holds follows from its static type, so no
// tag is stored.
struct HeapData {
    virtual ~HeapData() = default;
};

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

// Dynamic arrays, static arrays and records all keep their elements here. Dynamic arrays are
// shared by reference; static arrays and records are copied on assignment.
struct ArrayData : HeapData {
    std::vector<Value> items;
};

struct SetData : HeapData {
    std::bitset<256> bits;
};

struct ObjectData : HeapData {
    const ClassInfo* cls = nullptr;
    std::vector<Value> fields;
    std::shared_ptr<void> host;  // what a host class keeps for this object
    bool freed = false;
};

inline const std::u16string& StrOf(const Value& v) {
    static const std::u16string empty;
    return v.h ? static_cast<StringData*>(v.h.get())->s : empty;
}

inline Value MakeStr(std::u16string s) {
    Value v;
    if (!s.empty()) {
        auto data = std::make_shared<StringData>();
        data->s = std::move(s);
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
        v.h = std::move(data);
    }
    return v;
}

}  // namespace corvane::script

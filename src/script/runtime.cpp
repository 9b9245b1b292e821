/*
 * Builds, copies and releases the values a script works with, and raises its exceptions.
 * NewObject, DefaultValue and CopyValue fill a payload first and then count it; the length checks
 * run before a string or array is made, so that one too large raises before it is allocated.
 * Errors go through MakeException, which picks the class and puts the message in the object's
 * first field, and then through Throw, which tells the host's handler before it unwinds with a
 * ScriptThrow.
 */
#include "script/runtime.h"

#include <new>

#include "text/encoding.h"
#include "text/string_utils.h"

namespace corvane::script {

namespace {

// Objects whose last reference went while an outer object was being let go.
thread_local std::vector<std::shared_ptr<HeapData>>* tLetGo = nullptr;

}  // namespace

// An object let go lets go of what its fields hold, which may be objects again: a list of a
// million objects would recurse a million times and overflow the native stack. So the
// outermost object collects the objects that lose their last reference, and lets them go
// one after another. (Chains of records and arrays are bounded by their types; only
// objects can nest without end.)
ObjectData::~ObjectData() {
    // The pointer is set only while an outermost destructor runs, so null marks this object as the
    // start. When A holds B and B holds C, A collects B; letting B go enters this destructor
    // again, which adds C to A's list instead of destroying it one level deeper.
    const bool outermost = tLetGo == nullptr;
    std::vector<std::shared_ptr<HeapData>> letGo;
    if (outermost) {
        tLetGo = &letGo;
    }
    for (Value& field : fields) {
        // Only a sole reference is taken over; a payload that others share just loses one count
        // when the field goes.
        if (field.h && field.h.use_count() == 1) {
            try {
                tLetGo->push_back(std::move(field.h));
            } catch (const std::bad_alloc&) {
                // no room to collect it: it goes with the field, the old way
            }
        }
    }
    if (outermost) {
        while (!letGo.empty()) {
            // Taken off the list before it is let go, since its destructor may push onto the same
            // vector and move the vector's storage.
            std::shared_ptr<HeapData> last = std::move(letGo.back());
            letGo.pop_back();
            last.reset();
        }
        tLetGo = nullptr;
    }
}

// Looks the name up in upper case, then asks the hook, and falls back to the base class when
// neither knows it. The hook that Run() installs adds the class it makes to the map, so raising
// the same name again finds it there.
ClassInfo* Runtime::ExceptionClass(const std::string& name) {
    const auto it = exceptionClasses.find(AsciiUpper(name));
    if (it != exceptionClasses.end()) {
        return it->second;
    }
    if (classForName) {
        if (ClassInfo* cls = classForName(name)) {
            return cls;
        }
    }
    return exceptionBase;
}

// The object keeps the bare class pointer, so the class must not be null and has to outlive the
// object.
Value NewObject(const ClassInfo* cls) {
    auto object = std::make_shared<ObjectData>();
    object->cls = cls;
    object->fields.reserve(cls->fields.size());
    for (const FieldInfo& field : cls->fields) {
        object->fields.push_back(DefaultValue(field.type));
    }
    CountPayload(*object);
    Value v;
    v.h = std::move(object);
    return v;
}

std::shared_ptr<ArrayData> NewArrayData(const Type* arrayType) {
    auto data = std::make_shared<ArrayData>();
    data->unboxed = arrayType != nullptr && arrayType->HasUnboxedElements();
    return data;
}

// Goes down through nested records and static arrays, so that none of them is left without a
// payload. A null type gives an empty Value.
Value DefaultValue(const Type* type) {
    Value v;
    if (type == nullptr) {
        return v;
    }
    if (type->kind == TypeKind::Record) {
        auto data = std::make_shared<ArrayData>();
        data->items.reserve(type->fields.size());
        for (const FieldInfo& field : type->fields) {
            data->items.push_back(DefaultValue(field.type));
        }
        CountPayload(*data);
        v.h = std::move(data);
    } else if (type->kind == TypeKind::StaticArray) {
        auto data = std::make_shared<ArrayData>();
        data->items.resize(static_cast<std::size_t>(type->count));
        if (type->base->IsValueAggregate()) {
            for (Value& item : data->items) {
                // Each element needs a payload of its own: copies of one default would share it,
                // and a write to one element would show in all.
                item = DefaultValue(type->base);
            }
        }
        CountPayload(*data);
        v.h = std::move(data);
    } else if (type->kind == TypeKind::Int || type->kind == TypeKind::Char ||
               type->kind == TypeKind::Enum) {
        // A subrange that excludes 0 starts at its lowest value.
        if (type->lo > 0) {
            v.i = type->lo;
        }
    }
    return v;
}

// Copies records and static arrays in depth; any other value is returned as it is and shares its
// payload. A record holding a static array and an object thus gets a new array but refers to the
// same object. The type must be the one the value was built from, as its fields are matched by
// index.
Value CopyValue(const Type* type, const Value& v) {
    if (type == nullptr || !type->IsValueAggregate() || !v.h) {
        return v;
    }
    const ArrayData* from = ArrOf(v);
    auto data = std::make_shared<ArrayData>();
    data->items.reserve(from->items.size());
    for (std::size_t k = 0; k < from->items.size(); ++k) {
        const Type* itemType = type->kind == TypeKind::Record ? type->fields[k].type : type->base;
        data->items.push_back(CopyValue(itemType, from->items[k]));
    }
    CountPayload(*data);
    Value r;
    r.h = std::move(data);
    return r;
}

void AssignInPlace(const Type* type, Value& target, Value&& source) {
    // Without two separate payloads of equal size there is nothing to match element by element, so
    // the target takes over the source's payload, and addresses into its old one no longer lead to
    // the target.
    if (type == nullptr || !type->IsValueAggregate() || !target.h || !source.h ||
        target.h == source.h || ArrOf(target)->items.size() != ArrOf(source)->items.size()) {
        target = std::move(source);
        return;
    }
    std::vector<Value>& to = ArrOf(target)->items;
    std::vector<Value>& from = ArrOf(source)->items;
    for (std::size_t k = 0; k < to.size(); ++k) {
        const Type* itemType = type->kind == TypeKind::Record ? type->fields[k].type : type->base;
        // The elements are moved out of the source's payload, so a source that a variable still
        // shares has to go through CopyValue first.
        AssignInPlace(itemType, to[k], std::move(from[k]));
    }
}

// Keeps the low bits of the value and reads them back as signed or unsigned. For 8 bits, 300
// becomes 44, while 200 stays 200 unsigned and becomes -56 signed. Widths other than 8, 16 and 32
// leave the value unchanged.
std::int64_t WrapOrdinal(const Type* type, std::int64_t v) {
    switch (type->bits) {
        case 8:
            return type->isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint8_t>(v))
                                    : static_cast<std::int64_t>(static_cast<std::int8_t>(v));
        case 16:
            return type->isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint16_t>(v))
                                    : static_cast<std::int64_t>(static_cast<std::int16_t>(v));
        case 32:
            return type->isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint32_t>(v))
                                    : static_cast<std::int64_t>(static_cast<std::int32_t>(v));
        default:
            return v;
    }
}

// The message goes into field 0, where ExceptionMessage looks for it, so the class found must have
// at least that field. Tracking the object lets the end of the run drop its fields.
Value MakeException(Ctx& c, const std::string& className, const std::u16string& message) {
    ClassInfo* cls = c.rt->ExceptionClass(className);
    Value object = NewObject(cls);
    c.rt->Track(object);
    ObjOf(object)->fields[0] = MakeStr(message);
    return object;
}

std::u16string ExceptionMessage(const Value& object) {
    if (!object.h) {
        return u"";
    }
    const ObjectData* data = ObjOf(object);
    if (data->fields.empty()) {
        return u"";
    }
    return StrOf(data->fields[0]);
}

void Throw(Ctx& c, Value object) {
    // The handler hears of the exception before the unwinding starts, so it also sees those the
    // script goes on to catch.
    if (c.rt->onException && object.h) {
        c.rt->onException(ObjOf(object)->cls->name, Utf16ToUtf8(ExceptionMessage(object)));
    }
    throw ScriptThrow{std::move(object), c.line};
}

void RaiseError(Ctx& c, const std::string& className, const std::string& message) {
    Throw(c, MakeException(c, className, Utf8ToUtf16(message)));
}

void CheckStringLength(Ctx& c, std::size_t length) {
    if (length > c.maxStringLength) {
        RaiseError(c, "EOutOfMemory", "String too long");
    }
    ReserveMemory(length * sizeof(char16_t));
}

void CheckStringGrowth(Ctx& c, const std::u16string& s, std::size_t length) {
    if (length > c.maxStringLength) {
        RaiseError(c, "EOutOfMemory", "String too long");
    }
    // A string that outgrows its storage at least doubles it.
    if (length > s.capacity()) {
        // Only the growth is asked for. With a capacity of 100, a length of 101 asks for 100 more
        // units, or 200 bytes, and a length of 500 asks for 400 units.
        ReserveMemory((std::max(length, 2 * s.capacity()) - s.capacity()) * sizeof(char16_t));
    }
}

void CheckArrayLength(Ctx& c, std::int64_t length) {
    // Tested before the cast below, which would turn -1 into a huge number and report it as out of
    // memory instead of a range error.
    if (length < 0) {
        RaiseError(c, "ERangeError", "Range check error");
    }
    if (static_cast<std::uint64_t>(length) > c.maxArrayLength) {
        RaiseError(c, "EOutOfMemory", "Array too long");
    }
    // The least an element takes; what the array really takes counts once it is made.
    ReserveMemory(static_cast<std::size_t>(length) * sizeof(Scalar));
}

// The returned pointer owns nothing; it holds only as long as some Value still refers to the
// object.
ObjectData* LiveObject(Ctx& c, const Value& v) {
    if (!v.h) {
        RaiseError(c, "EAccessViolation", "Access violation: object is nil");
    }
    ObjectData* object = ObjOf(v);
    if (object->freed) {
        RaiseError(c, "EAccessViolation", "Access violation: object was freed");
    }
    return object;
}

}  // namespace corvane::script

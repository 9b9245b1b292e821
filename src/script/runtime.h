#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/program.h"

namespace corvane::script {

// What the running code needs from the compiled program: the exception classes it raises
// by itself and the host's handler that sees every exception.
class Runtime {
  public:
    std::map<std::string, ClassInfo*> exceptionClasses;  // upper-cased name
    ClassInfo* exceptionBase = nullptr;
    std::function<ClassInfo*(const std::string&)> classForName;  // host-raised class names
    std::function<void(const std::string& className, const std::string& message)> onException;

    ClassInfo* ExceptionClass(const std::string& name);

    // Objects the run created; their fields are dropped when the run ends, so that objects
    // referring to each other do not outlive it.
    void Track(const Value& object) {
        if (objects.size() >= trackLimit) {
            std::erase_if(objects, [](const auto& weak) { return weak.expired(); });
            trackLimit = std::max<std::size_t>(1024, objects.size() * 2);
        }
        objects.push_back(std::static_pointer_cast<ObjectData>(object.h));
    }
    void ReleaseObjects() {
        for (const auto& weak : objects) {
            if (auto object = weak.lock()) {
                std::vector<Value> fields;
                fields.swap(object->fields);
            }
        }
        objects.clear();
    }
    std::vector<std::weak_ptr<ObjectData>> objects;
    std::size_t trackLimit = 1024;
};

inline void CheckCancel(Ctx& c) {
    if (c.cancel != nullptr && c.cancel->Cancelled()) {
        throw ScriptAbort{c.line};
    }
}

Value NewObject(const ClassInfo* cls);
// Storage for a dynamic array of the given type, unboxed where its elements allow.
std::shared_ptr<ArrayData> NewArrayData(const Type* arrayType);
Value DefaultValue(const Type* type);
Value CopyValue(const Type* type, const Value& v);
// target = source for a value of the type; records and static arrays keep their storage and
// take the source's elements, so addresses of their fields stay valid.
void AssignInPlace(const Type* type, Value& target, Value&& source);
std::int64_t WrapOrdinal(const Type* type, std::int64_t v);

Value MakeException(Ctx& c, const std::string& className, const std::u16string& message);
std::u16string ExceptionMessage(const Value& object);
// Raises a script exception of a class the engine knows by name.
[[noreturn]] void RaiseError(Ctx& c, const std::string& className, const std::string& message);
[[noreturn]] void Throw(Ctx& c, Value object);
// Before a string of `length` code units is made: within the length cap and the run's memory.
void CheckStringLength(Ctx& c, std::size_t length);
// Before `s` itself grows to `length` code units.
void CheckStringGrowth(Ctx& c, const std::u16string& s, std::size_t length);
void CheckArrayLength(Ctx& c, std::int64_t length);

// Object access that fails like Delphi's access violation, but safely.
ObjectData* LiveObject(Ctx& c, const Value& v);

}  // namespace corvane::script

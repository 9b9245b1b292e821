/*
 * Implements the accessors through which host code reads arguments, reaches its own C++ objects
 * and returns a result. Arg and SetArg hide whether a slot holds a value or the address of a
 * script variable, and the typed readers go through Arg. Host objects travel as untyped shared
 * pointers, with a stored type_info that guards the cast back.
 */
#include "script/host_call.h"

#include "script/nodes.h"
#include "text/encoding.h"

namespace corvane::script {

const Value& HostCall::Arg(std::size_t i) const {
    if (modes_[i] == PMode::Var || modes_[i] == PMode::Out) {
        return *PointerIn(args_[i]);
    }
    return args_[i];
}

double HostCall::Real(std::size_t i) const {
    const Type* t = types_[i];
    // Other kinds are read from i and converted; an argument without a type is read as a real.
    if (t != nullptr && t->kind != TypeKind::Real) {
        return static_cast<double>(Arg(i).i);
    }
    return Arg(i).d;
}

std::u16string HostCall::UStr(std::size_t i) const {
    const Type* t = types_[i];
    if (t != nullptr && t->kind == TypeKind::Char) {
        std::u16string one(1, static_cast<char16_t>(Arg(i).i));
        return one;
    }
    return StrOf(Arg(i));
}

std::string HostCall::Str(std::size_t i) const {
    return Utf16ToUtf8(UStr(i));
}

std::shared_ptr<void> HostCall::HostData(const Value& object, const std::type_info& type) {
    const ObjectData* data = ObjOf(object);
    // The type must match exactly, so even a base class is refused, because ObjectArg and Self
    // cast the void pointer without a check of their own.
    if (!data->host || data->hostType == nullptr || *data->hostType != type) {
        throw ScriptException("EAccessViolation", "Access violation: the " + data->cls->name +
                                                      " object was not made by the host");
    }
    return data->host;
}

void HostCall::SetArg(std::size_t i, Value v) {
    if (modes_[i] == PMode::Var || modes_[i] == PMode::Out) {
        *PointerIn(args_[i]) = std::move(v);
    } else {
        args_[i] = std::move(v);
    }
}

std::shared_ptr<void> HostCall::SelfHostData(const std::type_info& type) const {
    // HostData looks inside the object at once, so nil has to be caught first.
    if (self_ == nullptr || !self_->h) {
        throw ScriptException("EAccessViolation", "Access violation: object is nil");
    }
    return HostData(*self_, type);
}

void HostCall::SetSelfHostData(std::shared_ptr<void> data, const std::type_info& type) {
    if (self_ != nullptr && self_->h) {
        ObjectData* object = ObjOf(*self_);
        object->host = std::move(data);
        // data has been moved from by now, so the stored pointer is tested; an empty one clears
        // the type as well.
        object->hostType = object->host ? &type : nullptr;
    }
}

void HostCall::Return(Value v) {
    if (result_ != nullptr) {
        *result_ = std::move(v);
    }
}

void HostCall::ReturnStr(const std::string& utf8) {
    Return(MakeStr(Utf8ToUtf16(utf8)));
}

}  // namespace corvane::script

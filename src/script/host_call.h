#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "script/program.h"

namespace corvane::script {

// Thrown by a host routine or method to raise a script exception of a class of the host's
// choosing; the script can catch it with "on E: ClassName do". Any other std::exception
// from the host becomes an Exception with its text.
class ScriptException : public std::runtime_error {
  public:
    ScriptException(std::string className, const std::string& message)
        : std::runtime_error(message), className_(std::move(className)) {}
    const std::string& ClassName() const { return className_; }

  private:
    std::string className_;
};

// The arguments and result of one call of a host routine, method or property accessor.
// Var and out arguments are written through SetArg. Texts cross as UTF-8.
class HostCall {
  public:
    HostCall(Ctx& ctx, Value* args, const Type* const* types, const PMode* modes, std::size_t count,
             Value* self, Value* result)
        : ctx_(ctx),
          args_(args),
          types_(types),
          modes_(modes),
          count_(count),
          self_(self),
          result_(result) {}

    std::size_t Count() const { return count_; }
    const Value& Arg(std::size_t i) const;
    const Type* ArgType(std::size_t i) const { return types_[i]; }
    std::int64_t Int(std::size_t i) const { return Arg(i).i; }
    double Real(std::size_t i) const;
    bool Bool(std::size_t i) const { return Arg(i).i != 0; }
    std::u16string UStr(std::size_t i) const;
    std::string Str(std::size_t i) const;
    // The host data of an object argument; null for nil. An object without host data of
    // this type (made by the script itself) raises an exception in the script.
    template <typename T>
    std::shared_ptr<T> ObjectArg(std::size_t i) const {
        const Value& v = Arg(i);
        if (!v.h) {
            return nullptr;
        }
        return std::static_pointer_cast<T>(HostData(v, typeid(T)));
    }
    void SetArg(std::size_t i, Value v);

    // Write-style routines: the width and decimals written after the argument, or -1.
    int Width(std::size_t i) const { return widths_ ? widths_[i] : -1; }
    int Decimals(std::size_t i) const { return decimals_ ? decimals_[i] : -1; }
    void SetWidths(const int* widths, const int* decimals) {
        widths_ = widths;
        decimals_ = decimals;
    }

    // The host data of the object a method was called on. An object without host data of
    // this type (made with the class's inherited constructor, or of a script class derived
    // from a host class) raises an exception in the script instead.
    template <typename T>
    T* Self() const {
        return static_cast<T*>(SelfHostData(typeid(T)).get());
    }
    // Constructors attach the host's object to the new script object.
    template <typename T>
    void SetSelfData(std::shared_ptr<T> data) {
        SetSelfHostData(std::move(data), typeid(T));
    }
    const Value* SelfValue() const { return self_; }

    void Return(Value v);
    void ReturnInt(std::int64_t v) { Return(Value::Int(v)); }
    void ReturnBool(bool v) { Return(Value::Int(v ? 1 : 0)); }
    void ReturnReal(double v) { Return(Value::Real(v)); }
    void ReturnStr(const std::string& utf8);
    void ReturnUStr(std::u16string text) { Return(MakeStr(std::move(text))); }

    Ctx& Context() { return ctx_; }
    // The longest string (in UTF-16 code units) the script may make.
    std::size_t MaxStringLength() const { return ctx_.maxStringLength; }

  private:
    static std::shared_ptr<void> HostData(const Value& object, const std::type_info& type);
    std::shared_ptr<void> SelfHostData(const std::type_info& type) const;
    void SetSelfHostData(std::shared_ptr<void> data, const std::type_info& type);

    Ctx& ctx_;
    Value* args_;
    const Type* const* types_;
    const PMode* modes_;
    std::size_t count_;
    Value* self_;
    Value* result_;
    const int* widths_ = nullptr;
    const int* decimals_ = nullptr;
};

}  // namespace corvane::script

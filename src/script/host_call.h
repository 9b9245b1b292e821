#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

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
    // The host data of an object argument; null for nil.
    std::shared_ptr<void> ObjectData(std::size_t i) const;
    void SetArg(std::size_t i, Value v);

    // Write-style routines: the width and decimals written after the argument, or -1.
    int Width(std::size_t i) const { return widths_ ? widths_[i] : -1; }
    int Decimals(std::size_t i) const { return decimals_ ? decimals_[i] : -1; }
    void SetWidths(const int* widths, const int* decimals) {
        widths_ = widths;
        decimals_ = decimals;
    }

    template <typename T>
    T* Self() const {
        return self_ != nullptr && self_->h ? static_cast<T*>(SelfData().get()) : nullptr;
    }
    std::shared_ptr<void> SelfData() const;
    // Constructors attach the host's object to the new script object.
    void SetSelfData(std::shared_ptr<void> data);
    const Value* SelfValue() const { return self_; }

    void Return(Value v);
    void ReturnInt(std::int64_t v) { Return(Value::Int(v)); }
    void ReturnBool(bool v) { Return(Value::Int(v ? 1 : 0)); }
    void ReturnReal(double v) { Return(Value::Real(v)); }
    void ReturnStr(const std::string& utf8);
    void ReturnUStr(std::u16string text) { Return(MakeStr(std::move(text))); }

    Ctx& Context() { return ctx_; }

  private:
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

// The dynamic value of the script seams: what host records, dialog
// environments and callbacks carry. Nothing converts implicitly; every read
// names the type it wants and handles the case where the value is another.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace moravale::script {

class Table;
class Value;
using TableRef = std::shared_ptr<Table>;
using Args = std::span<const Value>;

// A callable shared by handle. Two Functions are equal when they are the same
// handle (copies of one Function), never by what they do.
class Function {
 public:
  using Signature = Value(Args);

  Function() = default;
  // From anything a std::function of the signature is made from; an empty
  // std::function or a null pointer makes an empty Function. The callable
  // lives in the handle's own allocation, whatever its size. A template, so
  // that copying a Function never asks whether a Function is such a callable
  // (which needs Value complete; clang checks it here).
  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, Function>) explicit Function(F&& fn) {
    using Fn = std::remove_cvref_t<F>;
    if constexpr (kNullable<Fn>) {
      if (!fn) return;
    }
    fn_ = std::make_shared<const Callable<Fn>>(std::forward<F>(fn));
  }

  explicit operator bool() const { return fn_ != nullptr; }
  // Calls the function; an empty Function answers nil.
  Value operator()(Args args) const;
  Value operator()() const;

  friend bool operator==(const Function& a, const Function& b) { return a.fn_ == b.fn_; }

 private:
  struct Body {
    virtual ~Body() = default;
    virtual Value call(Args args) const = 0;
  };
  // Called as std::function calls its target: as a non-const lvalue, so a
  // callable with state of its own may change it.
  template <class Fn>
  struct Callable final : Body {
    template <class G>
    explicit Callable(G&& g) : fn(std::forward<G>(g)) {}
    Value call(Args args) const override;
    mutable Fn fn;
  };
  template <class Fn>
  struct IsStdFunction : std::false_type {};
  template <class R, class... P>
  struct IsStdFunction<std::function<R(P...)>> : std::true_type {};
  template <class Fn>
  static constexpr bool kNullable =
      std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> || IsStdFunction<Fn>::value;

  std::shared_ptr<const Body> fn_;
};

// A host object seen from the layer. The host owns it; the reference does not
// keep it alive, and `lock` answers nothing once the host destroyed it.
class Object {
 public:
  virtual ~Object() = default;
  // The host class name, for log lines.
  virtual std::string_view class_name() const = 0;
};

class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(const std::shared_ptr<Object>& object) : object_(object) {}

  std::shared_ptr<Object> lock() const { return object_.lock(); }
  bool expired() const { return object_.expired(); }

  // Identity: the same host object, even after it was destroyed.
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return !a.object_.owner_before(b.object_) && !b.object_.owner_before(a.object_);
  }

 private:
  std::weak_ptr<Object> object_;
};

enum class ValueType { nil, boolean, number, string, table, function, object };

// Names the type as the script world writes it ("nil", "boolean", ...).
std::string_view type_name(ValueType type);

class Value {
 public:
  Value() = default;
  explicit Value(bool b) : v_(b) {}
  explicit Value(double d) : v_(d) {}
  template <std::integral I>
  requires(!std::same_as<I, bool>) explicit Value(I i) : v_(static_cast<double>(i)) {}
  explicit Value(std::string s) : v_(std::move(s)) {}
  explicit Value(std::string_view s) : v_(std::string(s)) {}
  explicit Value(const char* s) : v_(std::string(s)) {}
  explicit Value(TableRef t);
  explicit Value(Function f);
  explicit Value(ObjectRef o) : v_(std::move(o)) {}

  ValueType type() const { return static_cast<ValueType>(v_.index()); }
  bool is_nil() const { return v_.index() == 0; }
  // The script world's truth: everything but nil and false.
  bool truthy() const;

  std::optional<bool> as_bool() const;
  std::optional<double> as_number() const;
  // The text, when the value is a text; nothing for every other type. On a
  // temporary Value the text is copied out, so no view outlives its value.
  std::optional<std::string_view> as_string() const&;
  std::optional<std::string> as_string() &&;
  std::optional<std::string> as_string() const&&;
  // The table, or null when the value is not a table.
  TableRef as_table() const;
  // The function, or an empty Function when the value is not one.
  Function as_function() const;
  std::optional<ObjectRef> as_object() const;

  // The value written as text: a whole number without a decimal part, a
  // boolean as "true" or "false", nil as "nil", a table as "table".
  std::string to_text() const;

  // Scalars compare by value; tables, functions and objects by identity.
  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, double, std::string, TableRef, Function, ObjectRef> v_;
};

template <class Fn>
Value Function::Callable<Fn>::call(Args args) const {
  return std::invoke(fn, args);
}

// Writes a number as the script world prints it: whole values without ".0",
// others with up to 14 significant digits.
std::string number_to_text(double d);
// The same text, appended to `out`.
void append_number_text(std::string& out, double d);

// The value as text when it is a text or a number (written as
// `number_to_text` writes it), as host records give ids and labels; nothing
// for every other type.
std::optional<std::string> text_or_number(const Value& v);

// Calls `f` with the given values as arguments.
template <class... A>
Value call(const Function& f, A&&... args) {
  const Value argv[] = {Value(std::forward<A>(args))...};
  return f(Args(argv));
}

// The live host or layer object a value refers to, as T; null when the value
// is no object, the object is gone, or it is not a T.
template <class T>
std::shared_ptr<T> object_as(const Value& v) {
  const std::optional<ObjectRef> ref = v.as_object();
  return ref ? std::dynamic_pointer_cast<T>(ref->lock()) : nullptr;
}

// Argument `i` of a call, nil when the caller passed fewer.
inline Value arg(Args args, std::size_t i) { return i < args.size() ? args[i] : Value(); }

}  // namespace moravale::script

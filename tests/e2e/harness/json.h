#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace e2e {

// A JSON value as a compositor's IPC answers: enough to read its replies.
class Json {
 public:
  using Array = std::vector<Json>;
  using Object = std::map<std::string, Json>;

  Json() = default;
  // Throws HarnessError on text that is no JSON.
  static Json Parse(std::string_view text);

  bool is_null() const { return std::holds_alternative<std::monostate>(value_); }
  const Array& array() const;
  const Object& object() const;
  const std::string& string() const;
  double number() const;
  bool boolean() const;
  // A member of an object; a null value when absent.
  const Json& operator[](const std::string& key) const;

 private:
  friend class JsonParser;
  std::variant<std::monostate, bool, double, std::string, Array, Object> value_;
};

}  // namespace e2e

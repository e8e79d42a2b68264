#pragma once
// A compact, read-only JSON tree of one reply body, read by a strict RFC 8259
// reader: UTF-8 only (a leading byte order mark is skipped), every escape
// including surrogate pairs, numbers as in JSON. It keeps the body and a flat
// array of nodes pointing into it, so reading costs one allocation for the
// nodes; texts are decoded only when a value is read. It is the one reader of
// reply bodies: HttpClient decides with it whether a body is JSON.
//
// Values read from it equal those that QJsonDocument gives for the same
// body: numbers that are whole and fit 64 bits stay exact, the others are
// doubles; of duplicate keys the last one counts. A body the reader refuses
// (invalid JSON, nesting deeper than kMaxDepth, a number that does not fit a
// finite double, a lone surrogate escape, a body of 2 GiB or more) gives an
// invalid tree. That includes a few texts that QJsonDocument tolerates but
// JSON does not allow, such as the number "1." or a lone "\ud800"; such a
// body is not JSON here, on purpose.
//
// A tree and its values are immutable; a Value is valid while its tree
// lives. Safe to read from several threads.

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace http {

class JsonTree {
 public:
  enum class Type : std::uint8_t { Undefined, Null, Bool, Number, String, Array, Object };

  static constexpr int kMaxDepth = 1024;

  // Reads `body`; see isValid().
  explicit JsonTree(const QByteArray& body);

  // Whether the body was one well-formed JSON value.
  bool isValid() const { return valid_; }
  // Byte offset of the first error (0 when valid).
  qsizetype errorOffset() const { return errorOffset_; }

  class Value;
  // The top-level value (Undefined in an invalid tree).
  Value root() const;

 private:
  struct Node {
    Type type = Type::Undefined;
    bool isInteger = false;  // Number: whole and within 64 bits
    bool escaped = false;    // String: holds escapes
    bool ascii = false;      // String: only ASCII bytes
    bool boolean = false;
    std::int32_t end = 0;    // index after this node's subtree
    std::int32_t count = 0;  // Array: elements, Object: members
    std::int32_t offset = 0; // String: first byte after the opening quote;
                             // Number: its first byte
    std::int32_t length = 0; // String: bytes up to the closing quote;
                             // Number: bytes of its text
    union {
      double real;
      qint64 integer;
    } number{0.0};
  };

  friend class Value;
  friend class JsonTreeParser;
  friend class JsonTreeWriter;

  QByteArray body_;
  std::vector<Node> nodes_;
  bool valid_ = false;
  qsizetype errorOffset_ = 0;
};

class JsonTree::Value {
 public:
  Value() = default;

  Type type() const { return node_ ? node_->type : Type::Undefined; }
  bool isObject() const { return type() == Type::Object; }
  bool isArray() const { return type() == Type::Array; }
  bool isString() const { return type() == Type::String; }
  bool isNumber() const { return type() == Type::Number; }

  // Bool: its value; else false.
  bool toBool() const { return type() == Type::Bool && node_->boolean; }
  // Number: its value as a double (exact integers converted); else 0.
  double toDouble() const;
  // Number held exactly as a 64-bit integer.
  bool isInteger() const { return type() == Type::Number && node_->isInteger; }
  qint64 toInteger() const { return isInteger() ? node_->number.integer : 0; }
  // String: its text, decoded (never null); else a null QString.
  QString toString() const;

  // Object: the number of members; Array: of elements; else 0.
  qsizetype size() const { return (isObject() || isArray()) ? node_->count : 0; }
  // Object: the value of the last member named `key`; Undefined if none.
  Value member(QLatin1StringView key) const;
  // Object: calls f(keyValue, value) for each member in document order
  // (keyValue is the key as a String value). Array: nothing.
  template <class F>
  void forEachMember(F&& f) const {
    if (!isObject()) return;
    const Node* child = node_ + 1;
    for (std::int32_t i = 0; i < node_->count; ++i) {
      const Node* value = child + 1;
      f(Value(tree_, child), Value(tree_, value));
      child = tree_->nodes_.data() + value->end;
    }
  }
  // Array: calls f(element) for each element in order. Else nothing.
  template <class F>
  void forEachElement(F&& f) const {
    if (!isArray()) return;
    const Node* child = node_ + 1;
    for (std::int32_t i = 0; i < node_->count; ++i) {
      f(Value(tree_, child));
      child = tree_->nodes_.data() + child->end;
    }
  }

  // String without escapes: its UTF-8 bytes, straight from the body (for
  // reading numbers out of texts without decoding them). Else false.
  bool plainUtf8(QByteArrayView& bytes) const {
    if (type() != Type::String || node_->escaped) return false;
    bytes = QByteArrayView(tree_->body_.constData() + node_->offset, node_->length);
    return true;
  }

  // String: whether its text equals the ASCII text `key`.
  bool equals(QLatin1StringView key) const;

  // The value as compact JSON text (UTF-8, no white space): members in body
  // order, duplicates kept, texts and numbers spelled as in the body. The
  // value of every member named `maskedKey` (at any depth; none when empty)
  // is written as the text "***". Undefined writes nothing.
  QByteArray toCompactJson(QLatin1StringView maskedKey = {}) const;
  // Appends the same to `out`.
  void writeCompactJson(QByteArray& out, QLatin1StringView maskedKey = {}) const;
  // The same with several keys masked.
  void writeCompactJson(QByteArray& out, std::span<const QLatin1StringView> maskedKeys) const;

 private:
  friend class JsonTree;
  friend class JsonTreeWriter;
  Value(const JsonTree* tree, const Node* node) : tree_(tree), node_(node) {}

  const JsonTree* tree_ = nullptr;
  const Node* node_ = nullptr;
};

}  // namespace http

/*
 * Reads a JSON body into a flat vector of nodes in document order and gives typed access to it
 * without copying the text. JsonTreeParser walks the body once. Each node records end, the index
 * just past its subtree, so the next sibling is found by jumping to end; containers also record
 * their count of elements or members. Strings and numbers keep an offset and length into body_,
 * which the tree holds. Value pairs the tree with one node and decodes string escapes only when
 * asked; JsonTreeWriter walks the same nodes to write compact JSON, replacing the values of chosen
 * keys with "***".
 */
#include "http/JsonTree.h"

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

#include <locale.h>
#include <stdlib.h>

namespace http {

// The reader proper: a recursive descent over the body that appends one node
// per value (an object member's key is a String node before its value).
class JsonTreeParser {
 public:
  // For [1,{"a":2}] the nodes are Array (count 2, end 5), Number (end 2), Object (count 1, end 5),
  // String "a" (end 4) and Number (end 5).
  JsonTreeParser(const QByteArray& body, std::vector<JsonTree::Node>& nodes)
      : begin_(body.constData()), p_(body.constData()), end_(body.constData() + body.size()), nodes_(nodes) {}

  // Reads the whole body; returns false and sets errorOffset on failure.
  bool parse(qsizetype& errorOffset) {
    // A UTF-8 byte order mark is skipped. Whitespace around the single top-level value is allowed,
    // and anything else after it fails, with errorOffset at its first byte.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    skipSpace();
    bool ok = value(0);
    if (ok) {
      skipSpace();
      ok = p_ == end_;
    }
    if (!ok) errorOffset = p_ - begin_;
    return ok;
  }

 private:
  using Node = JsonTree::Node;
  using Type = JsonTree::Type;

  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // Only bytes are compared: "trueish" passes here and fails later, because "ish" is neither a
  // separator nor the end.
  bool literal(const char* word, std::size_t size) {
    if (std::size_t(end_ - p_) < size || std::memcmp(p_, word, size) != 0) return false;
    p_ += size;
    return true;
  }

  std::int32_t append(Type type) {
    nodes_.emplace_back();
    nodes_.back().type = type;
    return std::int32_t(nodes_.size() - 1);
  }

  // Depth grows only on entering an object or array, so scalars never reach the limit, while
  // containers nested one level beyond kMaxDepth fail.
  bool value(int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return object(depth + 1);
      case '[':
        return array(depth + 1);
      case '"':
        return string();
      case 't':
        if (!literal("true", 4)) return false;
        leaf(Type::Bool).boolean = true;
        return true;
      case 'f':
        if (!literal("false", 5)) return false;
        leaf(Type::Bool);
        return true;
      case 'n':
        if (!literal("null", 4)) return false;
        leaf(Type::Null);
        return true;
      default:
        return number();
    }
  }

  Node& leaf(Type type) {
    const std::int32_t index = append(type);
    nodes_[index].end = index + 1;
    return nodes_[index];
  }

  // Keys must be strings, and a comma must be followed by another member: {"a":1,} fails because
  // no quote follows the comma. count counts members, not key nodes, and end is set only after
  // every child has been appended.
  bool object(int depth) {
    if (depth > JsonTree::kMaxDepth) return false;
    const std::int32_t index = append(Type::Object);
    ++p_;
    skipSpace();
    std::int32_t count = 0;
    if (p_ < end_ && *p_ == '}') {
      ++p_;
    } else {
      for (;;) {
        if (p_ == end_ || *p_ != '"' || !string()) return false;
        skipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        skipSpace();
        if (!value(depth)) return false;
        ++count;
        skipSpace();
        if (p_ == end_) return false;
        if (*p_ == ',') {
          ++p_;
          skipSpace();
          continue;
        }
        if (*p_ != '}') return false;
        ++p_;
        break;
      }
    }
    nodes_[index].count = count;
    nodes_[index].end = std::int32_t(nodes_.size());
    return true;
  }

  bool array(int depth) {
    if (depth > JsonTree::kMaxDepth) return false;
    const std::int32_t index = append(Type::Array);
    ++p_;
    skipSpace();
    std::int32_t count = 0;
    if (p_ < end_ && *p_ == ']') {
      ++p_;
    } else {
      for (;;) {
        // A missing element after a comma, as in [1,], fails in number because ']' starts no
        // number.
        if (!value(depth)) return false;
        ++count;
        skipSpace();
        if (p_ == end_) return false;
        if (*p_ == ',') {
          ++p_;
          skipSpace();
          continue;
        }
        if (*p_ != ']') return false;
        ++p_;
        break;
      }
    }
    nodes_[index].count = count;
    nodes_[index].end = std::int32_t(nodes_.size());
    return true;
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Reads the four hex digits after "\u" at p_ (p_ at the 'u').
  bool hex4(unsigned& unit) {
    // Five bytes are needed, the 'u' and four hex digits; p_ ends just past them.
    if (end_ - p_ < 5) return false;
    unit = 0;
    for (int i = 1; i <= 4; ++i) {
      const int d = hexDigit(p_[i]);
      if (d < 0) return false;
      unit = unit * 16 + unsigned(d);
    }
    p_ += 5;
    return true;
  }

  // One well-formed UTF-8 sequence of two to four bytes at p_.
  bool utf8Sequence() {
    const auto* s = reinterpret_cast<const unsigned char*>(p_);
    const qsizetype left = end_ - p_;
    const unsigned c = s[0];
    auto cont = [&](qsizetype i) { return i < left && (s[i] & 0xC0) == 0x80; };
    // Lead bytes C0, C1 and F5 to FF fall to the else branch and fail. For example, "\xC3\xA9"
    // passes as one two-byte sequence.
    if (c >= 0xC2 && c <= 0xDF) {
      if (!cont(1)) return false;
      p_ += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(1) || !cont(2)) return false;
      if (c == 0xE0 && s[1] < 0xA0) return false;   // overlong
      if (c == 0xED && s[1] >= 0xA0) return false;  // surrogate
      p_ += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) return false;
      if (c == 0xF0 && s[1] < 0x90) return false;   // overlong
      if (c == 0xF4 && s[1] >= 0x90) return false;  // beyond U+10FFFF
      p_ += 4;
    } else {
      return false;
    }
    return true;
  }

  // Whether any of the eight bytes of `x` is '"', '\\', below 0x20 or not
  // ASCII (exact as a yes/no answer).
  static bool needsAttention(std::uint64_t x) {
    // Subtracting 0x20 from each byte sets the high bit of any byte below 0x20. XOR with a
    // repeated '"' or '\\' zeroes a matching byte, which hasZero then finds, and x & kHigh catches
    // bytes of 0x80 and above. A borrow between bytes starts only at a byte that already matched,
    // so extra bits never change the yes/no answer.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const std::uint64_t control = (x - kOnes * 0x20) & ~x & kHigh;
    return (control | hasZero(x ^ (kOnes * '"')) | hasZero(x ^ (kOnes * '\\')) | (x & kHigh)) != 0;
  }

  // The node spans the raw bytes between the quotes with escapes left in. escaped tells toString
  // whether decoding is needed, and ascii whether a Latin-1 conversion suffices.
  bool string() {
    const std::int32_t index = append(Type::String);
    ++p_;
    const char* start = p_;
    bool escaped = false;
    bool ascii = true;
    for (;;) {
      // Eight plain ASCII bytes at a time while no quote, backslash, control
      // or non-ASCII byte is among them.
      while (end_ - p_ >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p_, 8);
        if (needsAttention(x)) break;
        p_ += 8;
      }
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') break;
      // Raw control bytes, a literal newline among them, are refused inside strings.
      if (c < 0x20) return false;
      if (c < 0x80 && c != '\\') {
        ++p_;
        continue;
      }
      if (c >= 0x80) {
        ascii = false;
        if (!utf8Sequence()) return false;
        continue;
      }
      escaped = true;
      ++p_;
      if (p_ == end_) return false;
      switch (*p_) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
          ++p_;
          break;
        case 'u': {
          unsigned unit = 0;
          if (!hex4(unit)) return false;
          if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // lone low surrogate
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            ++p_;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
          }
          break;
        }
        default:
          return false;
      }
    }
    Node& node = nodes_[index];
    node.offset = std::int32_t(start - begin_);
    node.length = std::int32_t(p_ - start);
    node.escaped = escaped;
    node.ascii = ascii;
    node.end = index + 1;
    ++p_;
    return true;
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  bool number() {
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ == end_ || !isDigit(*p_)) return false;
    // A leading zero stands alone, so "01" reads as "0" and then fails on the "1" after it.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    // whole stays true only without a fraction or exponent, so "2.0" and "1e3" are stored as
    // reals.
    bool whole = true;
    if (p_ < end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    Node& node = leaf(Type::Number);
    node.offset = std::int32_t(start - begin_);
    node.length = std::int32_t(p_ - start);
    // Integers that fit 64 bits are kept exactly; a larger one such as 9223372036854775808 falls
    // through to strtod_l as a real.
    if (whole && integer(start, p_, node.number.integer)) {
      node.isInteger = true;
      return true;
    }
    // The text is short and plain ASCII: read it in the C locale.
    char buffer[64];
    QByteArray longText;
    const qsizetype size = p_ - start;
    const char* text = buffer;
    // strtod_l needs a terminated string: texts under 64 bytes go to the stack buffer, longer ones
    // into longText.
    if (size < qsizetype(sizeof buffer)) {
      std::memcpy(buffer, start, size);
      buffer[size] = '\0';
    } else {
      longText = QByteArray(start, size);
      text = longText.constData();
    }
    // The C locale is created once and reused, so '.' is the decimal mark whatever the process
    // locale is.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    errno = 0;
    const double d = strtod_l(text, nullptr, cLocale);
    // Out of the finite range, or so small that it reads as 0 although it
    // is not: refused, as QJsonDocument refuses them (denormals are kept).
    if (!std::isfinite(d) || (errno == ERANGE && d == 0.0)) {
      // p_ is reset so errorOffset points at the number's first byte. "1e400" becomes infinity and
      // "1e-400" reads as 0 with ERANGE, so both are refused, while "1e-310" is kept.
      p_ = start;
      return false;
    }
    node.number.real = d;
    return true;
  }

  // A whole decimal (optional '-') that fits 64 bits.
  static bool integer(const char* s, const char* e, qint64& out) {
    const bool negative = *s == '-';
    if (negative) ++s;
    quint64 magnitude = 0;
    constexpr quint64 kMax = quint64(std::numeric_limits<qint64>::max());
    // The negative limit is one larger so that -9223372036854775808 fits. The check before each
    // step keeps magnitude*10+digit within the limit.
    const quint64 limit = negative ? kMax + 1 : kMax;
    for (; s < e; ++s) {
      const quint64 digit = quint64(*s - '0');
      if (magnitude > (limit - digit) / 10) return false;
      magnitude = magnitude * 10 + digit;
    }
    // The negation is done in unsigned arithmetic, so the most negative value needs no signed
    // negation.
    out = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::vector<JsonTree::Node>& nodes_;
};

JsonTree::JsonTree(const QByteArray& body) : body_(body) {
  // Nodes address the body with 32-bit offsets.
  if (body.size() >= std::numeric_limits<std::int32_t>::max()) return;
  // About one node per eight bytes in replies; the vector grows if needed.
  nodes_.reserve(std::size_t(body.size() / 8 + 4));
  JsonTreeParser parser(body_, nodes_);
  valid_ = parser.parse(errorOffset_);
  // On failure the nodes are dropped, so root returns an undefined Value.
  if (!valid_) nodes_.clear();
}

JsonTree::Value JsonTree::root() const {
  if (!valid_ || nodes_.empty()) return Value();
  // The top-level value is the first node, because the parser appends it before its children.
  return Value(this, nodes_.data());
}

double JsonTree::Value::toDouble() const {
  if (type() != Type::Number) return 0.0;
  return node_->isInteger ? double(node_->number.integer) : node_->number.real;
}

namespace {

// No invalid digit is handled, because only escapes the parser has already checked reach decode.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

unsigned hex4At(const char* s) {
  return unsigned(hexValue(s[0]) << 12 | hexValue(s[1]) << 8 | hexValue(s[2]) << 4 | hexValue(s[3]));
}

// The text of a validated string with escapes, as UTF-16.
QString decode(const char* s, qsizetype length) {
  QString out;
  out.reserve(length);
  const char* end = s + length;
  while (s < end) {
    const char* run = s;
    while (s < end && *s != '\\') ++s;
    // Text between escapes is decoded as UTF-8 one run at a time.
    if (s > run) out += QString::fromUtf8(run, s - run);
    if (s == end) break;
    ++s;  // the backslash
    switch (*s) {
      case 'b': out += QChar(u'\b'); ++s; break;
      case 'f': out += QChar(u'\f'); ++s; break;
      case 'n': out += QChar(u'\n'); ++s; break;
      case 'r': out += QChar(u'\r'); ++s; break;
      case 't': out += QChar(u'\t'); ++s; break;
      case 'u': {
        out += QChar(char16_t(hex4At(s + 1)));
        s += 5;
        break;
      }
      default: out += QLatin1Char(*s); ++s; break;  // " \ /
    }
  }
  return out;
}

}  // namespace

QString JsonTree::Value::toString() const {
  if (type() != Type::String) return QString();
  const char* s = tree_->body_.constData() + node_->offset;
  // An empty string yields a non-null empty QString, unlike the null QString returned for a value
  // of another type.
  if (node_->length == 0) return QStringLiteral("");
  if (!node_->escaped)
    return node_->ascii ? QString::fromLatin1(s, node_->length) : QString::fromUtf8(s, node_->length);
  return decode(s, node_->length);
}

bool JsonTree::Value::equals(QLatin1StringView key) const {
  if (type() != Type::String) return false;
  // Without escapes the raw bytes are compared with the key directly; only escaped strings are
  // decoded first.
  if (!node_->escaped)
    return node_->length == key.size() &&
           std::memcmp(tree_->body_.constData() + node_->offset, key.data(), std::size_t(key.size())) == 0;
  return toString() == key;
}

JsonTree::Value JsonTree::Value::member(QLatin1StringView key) const {
  Value found;
  // Every member is visited and each matching key overwrites found, so with duplicate keys the
  // last match visited is returned. No match gives an undefined Value.
  forEachMember([&](const Value& k, const Value& v) {
    if (k.equals(key)) found = v;
  });
  return found;
}

// Writes values as compact JSON into a buffer that grows as needed (one
// resize for a whole reply in practice: compact text is no longer than its
// body but for masked values).
class JsonTreeWriter {
 public:
  // Writing starts after any bytes already in out. size_ is the length used while out_ is resized
  // ahead of it, and the destructor truncates out_ back to size_.
  JsonTreeWriter(const JsonTree& tree, QByteArray& out, std::span<const QLatin1StringView> maskedKeys)
      : tree_(tree), body_(tree.body_.constData()), out_(out), maskedKeys_(maskedKeys), size_(out.size()) {
    grow(tree.body_.size() + 16);
  }
  ~JsonTreeWriter() { out_.truncate(size_); }

  void value(const JsonTree::Node* node) {
    switch (node->type) {
      case JsonTree::Type::Undefined:
        return;
      case JsonTree::Type::Null:
        put("null", 4);
        return;
      case JsonTree::Type::Bool:
        if (node->boolean)
          put("true", 4);
        else
          put("false", 5);
        return;
      case JsonTree::Type::Number:
        // A number is copied as its source text, so "1.50" stays "1.50".
        put(body_ + node->offset, node->length);
        return;
      case JsonTree::Type::String:
        // A string is copied with its escapes as received, which keeps it valid JSON without
        // re-escaping.
        ensure(qsizetype(node->length) + 2);
        buffer_[size_++] = '"';
        std::memcpy(buffer_ + size_, body_ + node->offset, std::size_t(node->length));
        size_ += node->length;
        buffer_[size_++] = '"';
        return;
      case JsonTree::Type::Array: {
        put('[');
        const JsonTree::Node* child = node + 1;
        for (std::int32_t i = 0; i < node->count; ++i) {
          if (i) put(',');
          value(child);
          // child->end jumps over the whole subtree just written to the next sibling.
          child = tree_.nodes_.data() + child->end;
        }
        put(']');
        return;
      }
      case JsonTree::Type::Object: {
        put('{');
        const JsonTree::Node* key = node + 1;
        for (std::int32_t i = 0; i < node->count; ++i) {
          if (i) put(',');
          value(key);
          put(':');
          const JsonTree::Node* member = key + 1;
          // Masking applies to object keys at any depth and keeps the key: {"pin":"1234"} with key
          // "pin" becomes {"pin":"***"}.
          if (masked(key))
            put("\"***\"", 5);
          else
            value(member);
          key = tree_.nodes_.data() + member->end;
        }
        put('}');
        return;
      }
    }
  }

 private:
  bool masked(const JsonTree::Node* key) const {
    for (const QLatin1StringView& k : maskedKeys_)
      if (!k.isEmpty() && JsonTree::Value(&tree_, key).equals(k)) return true;
    return false;
  }
  void grow(qsizetype room) {
    // The buffer at least doubles, so many small puts cost few resizes. buffer_ is refreshed
    // because a resize may move the data.
    out_.resize(std::max(out_.size() * 2, size_ + room));
    buffer_ = out_.data();
  }
  void ensure(qsizetype room) {
    if (out_.size() - size_ < room) grow(room);
  }
  void put(char c) {
    ensure(1);
    buffer_[size_++] = c;
  }
  void put(const char* text, qsizetype length) {
    ensure(length);
    std::memcpy(buffer_ + size_, text, std::size_t(length));
    size_ += length;
  }

  const JsonTree& tree_;
  const char* body_;
  QByteArray& out_;
  std::span<const QLatin1StringView> maskedKeys_;
  qsizetype size_;
  char* buffer_ = nullptr;
};

void JsonTree::Value::writeCompactJson(QByteArray& out, QLatin1StringView maskedKey) const {
  // The single key is passed on as a span of one element.
  writeCompactJson(out, std::span<const QLatin1StringView>(&maskedKey, 1));
}

void JsonTree::Value::writeCompactJson(QByteArray& out, std::span<const QLatin1StringView> maskedKeys) const {
  // A default Value writes nothing and leaves out unchanged.
  if (node_ == nullptr) return;
  JsonTreeWriter writer(*tree_, out, maskedKeys);
  writer.value(node_);
}

QByteArray JsonTree::Value::toCompactJson(QLatin1StringView maskedKey) const {
  QByteArray out;
  writeCompactJson(out, maskedKey);
  return out;
}

}  // namespace http

#pragma once
// A data record's fields as a table: each JSON key with the member it fills
// and, by the member's type, the rule of JsonValue that reads it (QString:
// string, qint64: integer, float: float, double: float widened). A missing
// key gives a null string or 0; an image field gets the server image URL in
// front, also when its key is missing.
//
// Records fill from an object of a reply's JsonTree. A table is immutable
// and may be shared between threads.

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <initializer_list>
#include <type_traits>
#include <variant>

#include "http/JsonTree.h"
#include "model/JsonValue.h"

template <class Record>
class FieldTable {
 public:
  using Member = std::variant<QString Record::*, qint64 Record::*, float Record::*, double Record::*>;

  struct Field {
    QLatin1StringView key;
    Member member;
    bool imagePrefixed = false;
  };

  FieldTable(std::initializer_list<Field> fields) : fields_(fields) {}
  // `base`'s fields followed by `more`.
  FieldTable(const FieldTable& base, std::initializer_list<Field> more) : fields_(base.fields_) {
    for (const Field& field : more) fields_.append(field);
  }

  // Fills the fields in table order from an object of a JsonTree (anything
  // else fills as an empty object); `imagePrefix` goes in front of image
  // fields (unused without them). The object is walked once; the keys of the records of one reply
  // usually come in the same order, so each key is first tried against the
  // field after the previous match. Of duplicate keys the last one counts.
  void fill(Record& record, const http::JsonTree::Value& json, const QString& imagePrefix = {}) const {
    QVarLengthArray<http::JsonTree::Value, kInlineFields> values(fields_.size());
    qsizetype next = 0;
    json.forEachMember([&](const http::JsonTree::Value& key, const http::JsonTree::Value& value) {
      const qsizetype count = fields_.size();
      for (qsizetype n = 0; n < count; ++n) {
        const qsizetype i = next + n < count ? next + n : next + n - count;
        if (key.equals(fields_[i].key)) {
          values[i] = value;
          next = i + 1;
          return;
        }
      }
    });
    for (qsizetype i = 0; i < fields_.size(); ++i) assign(record, fields_[i], values[i], imagePrefix);
  }

 private:
  static constexpr qsizetype kInlineFields = 32;

  // Reads `value` into the field's member.
  static void assign(Record& record, const Field& field, const http::JsonTree::Value& value,
                     const QString& imagePrefix) {
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(record.*member)>;
          if constexpr (std::is_same_v<T, QString>)
            record.*member = field.imagePrefixed ? imagePrefix + JsonValue::string(value) : JsonValue::string(value);
          else if constexpr (std::is_same_v<T, qint64>)
            record.*member = JsonValue::integer(value);
          else if constexpr (std::is_same_v<T, float>)
            record.*member = JsonValue::floatValue(value);
          else
            record.*member = JsonValue::doubleValue(value);
        },
        field.member);
  }

  QList<Field> fields_;
};

#pragma once
// A data record's fields as a table: each JSON key with the member it fills
// and, by the member's type, the rule of JsonValue that reads it (QString:
// string, qint64: integer, float: float, double: float widened). A missing
// key gives a null string or 0; an image field gets the server image URL in
// front, also when its key is missing.

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <initializer_list>
#include <type_traits>
#include <variant>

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

  // Fills the fields in table order; `imagePrefix` goes in front of image
  // fields (unused without them).
  void fill(Record& record, const QJsonObject& json, const QString& imagePrefix = {}) const {
    for (const Field& field : fields_) {
      const QJsonValue value = json.value(field.key);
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
  }

 private:
  QList<Field> fields_;
};

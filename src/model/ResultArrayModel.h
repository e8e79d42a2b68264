#pragma once
// The outcome of a list operation. return_data holds the data records in
// reply order; it is absent (std::nullopt) after a refusal and an empty list
// when a successful reply carries no records.

#include <QString>
#include <QList>

#include <memory>
#include <optional>

#include "model/DataModel.h"

class ResultArrayModel {
 public:
  qint64 return_code = 0;
  QString return_info;
  std::optional<QList<std::shared_ptr<DataModel>>> return_data;

  // The records as T; an element of another type (never sent by one
  // operation) is left out.
  template <class T>
  QList<std::shared_ptr<T>> dataAs() const {
    QList<std::shared_ptr<T>> out;
    if (!return_data) return out;
    for (const auto& record : *return_data)
      if (auto typed = std::dynamic_pointer_cast<T>(record)) out.append(typed);
    return out;
  }
};

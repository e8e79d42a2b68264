#pragma once
// Builds result records from a parsed reply object (the top level of the
// envelope). return_code and return_info are always read; return_data only
// when return_code is not 0. A "return_data" of the wrong shape never fails:
// a list that is missing, null or not an array is empty, an element that is
// not an object gives an empty record (so the count that paging relies on is
// kept), and a one-record reply whose "return_data" is not an object gives an
// empty record.
//
// Every builder takes the reply as a QJsonObject or as the root of a
// JsonTree and gives the same record from both.

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

#include "model/JsonTree.h"
#include "model/JsonValue.h"
#include "model/ResultArrayModel.h"
#include "model/ResultModel.h"
#include "model/ResultPhoneCodeModel.h"

class ReplyParser {
 public:
  ReplyParser() = delete;

  template <class Result>
  static void readEnvelope(Result& result, const QJsonObject& reply) {
    result.return_code = JsonValue::integer(reply, QLatin1StringView("return_code"));
    result.return_info = JsonValue::string(reply, QLatin1StringView("return_info"));
  }

  template <class Result>
  static void readEnvelope(Result& result, const JsonTree::Value& reply) {
    result.return_code = JsonValue::integer(reply, QLatin1StringView("return_code"));
    result.return_info = JsonValue::string(reply, QLatin1StringView("return_info"));
  }

  static std::shared_ptr<ResultModel> plain(const QJsonObject& reply);
  static std::shared_ptr<ResultModel> plain(const JsonTree::Value& reply);
  static std::shared_ptr<ResultPhoneCodeModel> phoneCode(const QJsonObject& reply);
  static std::shared_ptr<ResultPhoneCodeModel> phoneCode(const JsonTree::Value& reply);

  // A ResultArrayModel of Record, each filled by fill(Record&, const QJsonObject&).
  template <class Record, class Fill>
  static std::shared_ptr<ResultArrayModel> list(const QJsonObject& reply, Fill fill) {
    auto result = std::make_shared<ResultArrayModel>();
    readEnvelope(*result, reply);
    if (result->return_code == 0) return result;
    QList<std::shared_ptr<DataModel>> records;
    const QJsonValue data = reply.value(QStringLiteral("return_data"));
    if (data.isArray()) {
      const QJsonArray elements = data.toArray();
      records.reserve(elements.size());
      for (qsizetype i = 0; i < elements.size(); ++i) {
        auto record = std::make_shared<Record>();
        const QJsonValue element = elements.at(i);
        if (element.isObject()) fill(*record, element.toObject());
        records.append(std::move(record));
      }
    }
    result->return_data = std::move(records);
    return result;
  }

  // A result record with one data record (Result::return_data of Record).
  template <class Result, class Record, class Fill>
  static std::shared_ptr<Result> single(const QJsonObject& reply, Fill fill) {
    auto result = std::make_shared<Result>();
    readEnvelope(*result, reply);
    if (result->return_code == 0) return result;
    auto record = std::make_shared<Record>();
    const QJsonValue data = reply.value(QStringLiteral("return_data"));
    if (data.isObject()) fill(*record, data.toObject());
    result->return_data = std::move(record);
    return result;
  }

  template <class Record, class Fill>
  static std::shared_ptr<ResultArrayModel> list(const JsonTree::Value& reply, Fill fill) {
    auto result = std::make_shared<ResultArrayModel>();
    readEnvelope(*result, reply);
    if (result->return_code == 0) return result;
    QList<std::shared_ptr<DataModel>> records;
    const JsonTree::Value data = reply.member(QLatin1StringView("return_data"));
    if (data.isArray()) {
      records.reserve(data.size());
      data.forEachElement([&](const JsonTree::Value& element) {
        auto record = std::make_shared<Record>();
        if (element.isObject()) fill(*record, element);
        records.append(std::move(record));
      });
    }
    result->return_data = std::move(records);
    return result;
  }

  template <class Result, class Record, class Fill>
  static std::shared_ptr<Result> single(const JsonTree::Value& reply, Fill fill) {
    auto result = std::make_shared<Result>();
    readEnvelope(*result, reply);
    if (result->return_code == 0) return result;
    auto record = std::make_shared<Record>();
    const JsonTree::Value data = reply.member(QLatin1StringView("return_data"));
    if (data.isObject()) fill(*record, data);
    result->return_data = std::move(record);
    return result;
  }
};

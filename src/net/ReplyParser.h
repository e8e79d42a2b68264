#pragma once
// Builds result records from a parsed reply object (the top level of the
// envelope). return_code and return_info are always read; return_data only
// when return_code is not 0. A "return_data" of the wrong shape never fails:
// a list that is missing, null or not an array is empty, an element that is
// not an object gives an empty record (so the count that paging relies on is
// kept), and a one-record reply whose "return_data" is not an object gives an
// empty record.
//
// Every builder takes the reply as the top-level object of its JsonTree.

#include <memory>

#include "http/JsonTree.h"
#include "model/JsonValue.h"
#include "model/ResultArrayModel.h"
#include "model/ResultModel.h"
#include "model/ResultPhoneCodeModel.h"

class ReplyParser {
 public:
  ReplyParser() = delete;

  template <class Result>
  static void readEnvelope(Result& result, const http::JsonTree::Value& reply) {
    result.return_code = JsonValue::integer(reply, QLatin1StringView("return_code"));
    result.return_info = JsonValue::string(reply, QLatin1StringView("return_info"));
  }

  static std::shared_ptr<ResultModel> plain(const http::JsonTree::Value& reply);
  static std::shared_ptr<ResultPhoneCodeModel> phoneCode(const http::JsonTree::Value& reply);

  // A ResultArrayModel of Record, each filled by
  // fill(Record&, const http::JsonTree::Value& object).
  template <class Record, class Fill>
  static std::shared_ptr<ResultArrayModel> list(const http::JsonTree::Value& reply, Fill fill) {
    auto result = std::make_shared<ResultArrayModel>();
    readEnvelope(*result, reply);
    if (result->return_code == 0) return result;
    QList<std::shared_ptr<DataModel>> records;
    const http::JsonTree::Value data = reply.member(QLatin1StringView("return_data"));
    if (data.isArray()) {
      records.reserve(data.size());
      data.forEachElement([&](const http::JsonTree::Value& element) {
        auto record = std::make_shared<Record>();
        if (element.isObject()) fill(*record, element);
        records.append(std::move(record));
      });
    }
    result->return_data = std::move(records);
    return result;
  }

  // A result record with one data record (Result::return_data of Record).
  template <class Result, class Record, class Fill>
  static std::shared_ptr<Result> single(const http::JsonTree::Value& reply, Fill fill) {
    auto result = std::make_shared<Result>();
    readEnvelope(*result, reply);
    if (result->return_code == 0) return result;
    auto record = std::make_shared<Record>();
    const http::JsonTree::Value data = reply.member(QLatin1StringView("return_data"));
    if (data.isObject()) fill(*record, data);
    result->return_data = std::move(record);
    return result;
  }
};

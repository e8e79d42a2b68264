#pragma once
// An operation as a screen sends it: the name it answers under (bound to its
// record type) and the call that starts it, tied together where the request
// singleton declares the operation:
//
//   static constexpr OperationName<ResultModel, &OrderDAL::preOrder> kPreOrder{"PreOrder"};
//
// kPreOrder is the answer name (a ReplyName<ResultModel>, as before), and
// kPreOrder(order) is the operation that sends `order` through
// OrderDAL::sharedManager()->preOrder: the parameters are those of the method
// and the record that of the name, so neither can be mixed up with another
// operation's. ServerRequest takes it:
//
//   ServerRequest(this, OrderDAL::kPreOrder(order)).onSuccess(...).send();
//
// The arguments are copied into the operation when it is made; the call is
// made by send(), once.

#include <QtGlobal>

#include <functional>
#include <type_traits>
#include <utility>

#include "net/ReplyName.h"

template <class Record>
class Operation {
 public:
  Operation(ReplyName<Record> name, std::function<quint64()> call) : name_(name), call_(std::move(call)) {}

  ReplyName<Record> name() const { return name_; }
  // Starts the request; its id (0 when it did not start).
  quint64 send() const { return call_ ? call_() : 0; }

 private:
  ReplyName<Record> name_;
  std::function<quint64()> call_;
};

// The name of an operation bound to the request singleton's method that sends
// it (a `quint64 Dal::method(Params...)`; Dal has a static sharedManager()).
template <class Record, auto Method>
class OperationName;

template <class Record, class Dal, class... Params, quint64 (Dal::*Method)(Params...)>
class OperationName<Record, Method> : public ReplyName<Record> {
 public:
  constexpr explicit OperationName(const char* name) : ReplyName<Record>{name} {}
  // A further operation answering under an existing name.
  constexpr explicit OperationName(ReplyName<Record> name) : ReplyName<Record>(name) {}

  Operation<Record> operator()(std::remove_cvref_t<Params>... args) const {
    return Operation<Record>(*this, [... args = std::move(args)] { return (Dal::sharedManager()->*Method)(args...); });
  }
};

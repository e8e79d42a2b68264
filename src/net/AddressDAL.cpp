/*
 * Sends the customer's common-address requests through DALRequest::get, each as a GET of a fixed
 * server page with its fields as text parameters. Only the address list is turned into records
 * here, by a builder that fills one AddressModel per listed object through RecordReader. The other
 * three replies go to ReplyParser::plain. Each call returns the request id at once, and the later
 * Finished or Failed notification carries that id.
 */
#include "net/AddressDAL.h"

#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/AddressModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::any queryMyAddressResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<AddressModel>(reply, [](auto& r, const auto& o) { RecordReader::fill(r, o); });
}

}  // namespace

AddressDAL* AddressDAL::sharedManager() {
  static AddressDAL* const instance = new AddressDAL();  // made once, thread-safe
  return instance;
}

quint64 AddressDAL::addNewAddress(const Address& address) {
  // The request log leaves out user_code and shows addr and remark as "***". A null remark goes
  // out as an empty text.
  const http::Params params{
      {u"user_code"_s, address.user_code}, {u"lng"_s, address.place.longitude}, {u"lat"_s, address.place.latitude},
      {u"addr"_s, address.addr},           {u"remark"_s, address.remark},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_addUserAddr.do"_s), params, kAddNewAddress.operation(), ReplyParser::plain);
}

quint64 AddressDAL::queryMyAddress(const QString& user_code) {
  const http::Params params{
      {u"user_code"_s, user_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_queryUsualAddrs.do"_s), params, kQueryMyAddress.operation(),
                         queryMyAddressResult);
}

quint64 AddressDAL::delAddress(const AddressKey& key) {
  const http::Params params{
      {u"user_code"_s, key.user_code},
      {u"addr_id"_s, key.addr_id},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_delUsualAddr.do"_s), params, kDelAddress.operation(), ReplyParser::plain);
}

quint64 AddressDAL::resetAddress(const QString& addr_id, const Address& address) {
  // Sends the same parameters as addNewAddress plus the id. The request log shows the id in clear.
  const http::Params params{
      {u"user_code"_s, address.user_code}, {u"id"_s, addr_id},
      {u"lng"_s, address.place.longitude}, {u"lat"_s, address.place.latitude},
      {u"addr"_s, address.addr},           {u"remark"_s, address.remark},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_updateUserAddr.do"_s), params, kChangeAddress.operation(), ReplyParser::plain);
}

#pragma once
// Builds the URLs that screens open in the web-page screen: a server page
// with query values such as "user_code", "order_code" and "code" escaped by the
// same rule as the query of every server request, the check that a link
// the server sent is a web address before it is loaded, and the form in which
// such URLs are logged.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class WebPageLink {
 public:
  WebPageLink() = delete;

  using Query = QList<QPair<QString, QString>>;

  // The value's UTF-8 bytes with everything but A-Z a-z 0-9 - . _ ~ / ?
  // percent-escaped (so ":#[]@!$&'()*+,;=" are escaped too). Plain codes of
  // letters and digits come out unchanged.
  static QByteArray escapeQueryValue(const QString& value);

  // `pageUrl` followed by the pairs as "key=escaped value", in the given order,
  // joined by "&", after "?" (or "&" when the URL already has a query).
  // Keys are written as given: they are fixed names of the screens.
  static QString make(const QString& pageUrl, const Query& query);

  // A page of the service's server: make() of ServerConfig::urlFor(endpoint),
  // e.g. serverPage("phone_toIosMapNav.do", {{"user_code", u}, {"order_code", o}}).
  static QString serverPage(const QString& endpoint, const Query& query = {});

  // Whether a link is an absolute http or https URL with a host: the only
  // links taken from server replies that the web-page screen loads.
  static bool isLoadable(const QString& url);

  // `url` as the log shows it: in its query, the values of the keys that the
  // request log masks (the customer code and secrets as "***", phone numbers
  // but for their last four digits) masked by that log's own rule; every
  // other part as it is.
  static QString forLog(const QString& url);
};

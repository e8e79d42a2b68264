#pragma once
// The map web service's client: keyword place search (v3/place/text), input
// tips (v3/assistant/inputtips) and reverse geocoding (v3/geocode/regeo) over
// HTTP at the configured base URL, each sent with the application key.
//
// Every request gets an id and answers exactly once, later, on the main
// thread: with its result through the matching delegate operation, or with
// didFailWithError. A reply that cannot be read is an error. Nothing is
// delivered after the Search object is destroyed or cancelAll() ran.

#include <QObject>
#include <QSet>

#include "map/SearchTypes.h"
#include "ui/views/WeakDelegate.h"

namespace http {
struct Response;
}

namespace map {

class SearchDelegate : public ui::WeakDelegate {
 public:
  virtual void onPlaceSearchDone(quint64 requestId, const PlaceSearchRequest& request,
                                 const PlaceSearchResponse& response) {}
  virtual void onInputTipsSearchDone(quint64 requestId, const InputTipsRequest& request,
                                     const InputTipsResponse& response) {}
  virtual void onReGeocodeSearchDone(quint64 requestId, const ReGeocodeRequest& request,
                                     const ReGeocodeResponse& response) {}
  virtual void didFailWithError(quint64 requestId, const SearchError& error) {}
};

class Search : public QObject {
  Q_OBJECT
 public:
  explicit Search(QObject* parent = nullptr);
  ~Search() override;

  void setDelegate(SearchDelegate* delegate) { delegate_.reset(delegate); }
  SearchDelegate* delegate() const { return delegate_.get(); }

  // Each returns the request's id (never 0).
  quint64 placeSearch(const PlaceSearchRequest& request);
  quint64 inputTips(const InputTipsRequest& request);
  quint64 reGeocode(const ReGeocodeRequest& request);

  // Drops the answers of every request still running.
  void cancelAll() { running_.clear(); }
  bool isRunning(quint64 requestId) const { return running_.contains(requestId); }

  // Readers of the service's replies (public for tests).
  static bool readPlaceSearch(const http::Response& response, PlaceSearchResponse& out, SearchError& error);
  static bool readInputTips(const http::Response& response, InputTipsResponse& out, SearchError& error);
  static bool readReGeocode(const http::Response& response, ReGeocodeResponse& out, SearchError& error);

 private:
  quint64 send(const QString& path, const QMap<QString, QString>& params,
               std::function<void(quint64, const http::Response&)> answer);
  void fail(quint64 id, const SearchError& error);

  ui::WeakDelegatePtr<SearchDelegate> delegate_;
  QSet<quint64> running_;
};

}  // namespace map

#pragma once
// Where positions come from: Qt Positioning's default source (geoclue2 on a
// desktop) unless another provider is chosen — tests choose the "nmea"
// provider replaying a file. Main thread only.

#include <QString>
#include <QVariantMap>

class QGeoPositionInfoSource;
class QObject;

namespace map {

class Positioning {
 public:
  // A new source, owned by `parent`; null when the platform has none.
  static QGeoPositionInfoSource* createSource(QObject* parent);
  // An empty provider name restores the default source.
  static void setProvider(const QString& provider, const QVariantMap& parameters = {});
  static QString provider();
};

}  // namespace map

/*
 * Keeps the chosen provider name and parameters in function-local statics and builds position
 * sources from them: an empty name gives Qt Positioning's default source, any other name the named
 * provider created with the stored parameters.
 */
#include "map/Positioning.h"

#include <QGeoPositionInfoSource>

namespace map {
namespace {
QString& providerName() {
  static QString name;
  return name;
}
QVariantMap& providerParameters() {
  static QVariantMap parameters;
  return parameters;
}
}  // namespace

QGeoPositionInfoSource* Positioning::createSource(QObject* parent) {
  if (providerName().isEmpty()) return QGeoPositionInfoSource::createDefaultSource(parent);
  return QGeoPositionInfoSource::createSource(providerName(), providerParameters(), parent);
}

void Positioning::setProvider(const QString& provider, const QVariantMap& parameters) {
  providerName() = provider;
  providerParameters() = parameters;
}

QString Positioning::provider() { return providerName(); }

}  // namespace map

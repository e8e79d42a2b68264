/*
 * Holds armed test failures under one mutex: arm() sets a kind and count, each take() consumes one
 * until the count reaches zero and the kind returns to None. A delayed reply waits in sleep() on
 * the shared condition variable until its seconds pass, release() bumps a counter that wakes
 * current sleepers, or interrupt() sets a lasting flag. nulled() and stringified() rewrite a
 * normal reply recursively for the Nulls and Strings kinds.
 */
#include "Faults.h"

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <utility>

namespace server {

std::optional<Faults::Kind> Faults::parse(const std::string& name) {
  static const std::pair<const char*, Kind> kKinds[] = {
      {"none", Kind::None},       {"delay", Kind::Delay},     {"http500", Kind::Http500},
      {"html", Kind::Html},       {"empty", Kind::Empty},     {"space", Kind::Space},
      {"notjson", Kind::NotJson}, {"nulls", Kind::Nulls},     {"strings", Kind::Strings},
      {"noenvelope", Kind::NoEnvelope},
  };
  for (const auto& [text, kind] : kKinds)
    if (name == text) return kind;
  return std::nullopt;
}

bool Faults::operationRuns(Kind kind) {
  return kind == Kind::None || kind == Kind::Delay || kind == Kind::Nulls || kind == Kind::Strings ||
         kind == Kind::NoEnvelope;
}

void Faults::arm(Kind kind, int count, int seconds) {
  std::lock_guard lock(mutex_);
  // A count of zero or less disarms, so take() then returns None; arming again also clears an
  // earlier interrupt.
  kind_ = count > 0 ? kind : Kind::None;
  count_ = kind_ == Kind::None ? 0 : count;
  seconds_ = seconds;
  interrupted_ = false;
}

Faults::Shot Faults::take() {
  std::lock_guard lock(mutex_);
  if (count_ <= 0 || kind_ == Kind::None) return {};
  Shot shot{kind_, seconds_};
  if (--count_ == 0) kind_ = Kind::None;
  return shot;
}

int Faults::remaining() const {
  std::lock_guard lock(mutex_);
  return count_;
}

void Faults::sleep(int seconds) {
  std::unique_lock lock(mutex_);
  // Only releases counted after this snapshot end the wait, so a release() made before a reply
  // starts sleeping does not shorten its delay.
  const std::uint64_t releases = releases_;
  wake_.wait_for(lock, std::chrono::seconds(seconds), [this, releases] { return interrupted_ || releases_ != releases; });
}

void Faults::release() {
  {
    std::lock_guard lock(mutex_);
    ++releases_;
  }
  wake_.notify_all();
}

void Faults::interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
  }
  wake_.notify_all();
}

QJsonValue Faults::nulled(const QJsonValue& value) {
  if (value.isObject()) {
    QJsonObject out = value.toObject();
    for (auto it = out.begin(); it != out.end(); ++it) it.value() = nulled(it.value());
    return out;
  }
  if (value.isArray()) {
    QJsonArray out;
    // Array elements that are not objects become null directly; objects in an array keep their
    // keys with null values.
    for (const QJsonValue& v : value.toArray()) out.append(v.isObject() ? nulled(v) : QJsonValue(QJsonValue::Null));
    return out;
  }
  return QJsonValue(QJsonValue::Null);
}

QJsonValue Faults::stringified(const QJsonValue& value) {
  if (value.isObject()) {
    QJsonObject out = value.toObject();
    for (auto it = out.begin(); it != out.end(); ++it) it.value() = stringified(it.value());
    return out;
  }
  if (value.isArray()) {
    QJsonArray out;
    for (const QJsonValue& v : value.toArray()) out.append(stringified(v));
    return out;
  }
  if (value.isDouble()) {
    const double d = value.toDouble();
    const qint64 whole = value.toInteger();
    // Whole numbers print without a fraction, e.g. 3.0 becomes "3"; others keep 17 significant
    // digits, e.g. 0.1 becomes "0.10000000000000001".
    return static_cast<double>(whole) == d ? QString::number(whole) : QString::number(d, 'g', 17);
  }
  return value;
}

}  // namespace server

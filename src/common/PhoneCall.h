#pragma once
// Placing a telephone call through the system's "tel:" link, as the call
// alerts' "确定" does. Main thread only.

#include <QString>
#include <QUrl>

class QWidget;

class PhoneCall {
 public:
  // Hands `telUrl` to what places calls; when nothing on this machine takes
  // it, a toast on `view` tells the customer the call cannot be made.
  static void dial(QWidget* view, const QUrl& telUrl);

  static QString cannotCallText();
};

/*
 * Opens a tel: link through the application; an invalid or unopened link gives a toast instead.
 */
#include "common/PhoneCall.h"

#include "common/MyUtil.h"
#include "ui/navigation/Application.h"

QString PhoneCall::cannotCallText() { return QStringLiteral("此设备无法拨打电话"); }

void PhoneCall::dial(QWidget* view, const QUrl& telUrl) {
  if (telUrl.isValid() && ui::Application::shared().openURL(telUrl)) return;
  if (view) MyUtil::showHud(view, cannotCallText());
}

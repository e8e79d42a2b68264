/*
 * Shows the app's version in a centred, read-only field and, from either service button, confirms
 * before dialling the configured service telephone through PhoneCall. The alert reports its choice
 * back to clickedButtonAtIndex, which dials only on the confirm button.
 */
#include "account/AboutVC.h"

#include <QUrl>

#include "app/AppConfig.h"
#include "common/PhoneCall.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Metrics.h"
#include "ui/views/TextField.h"

AboutVC::AboutVC() = default;
AboutVC::~AboutVC() = default;

void AboutVC::viewDidLoad() {
  ViewController::viewDidLoad();
  setUIViews();
}

void AboutVC::setUIViews() {
  constexpr qreal kWidth = 70;
  constexpr qreal kHeight = 30;
  // 225 points from the top of the screen, that is under the bars.
  constexpr qreal kTop = 225 - ui::metrics::kTopBarsHeight;
  txtVersion_ = new ui::TextField(QRectF((ui::metrics::kScreenWidth - kWidth) / 2, kTop, kWidth, kHeight), view());
  txtVersion_->setText(QString::fromLatin1(kVersionText));
  txtVersion_->setTextAlignment(Qt::AlignHCenter);
  txtVersion_->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
  txtVersion_->setBackgroundColor(Qt::white);
  txtVersion_->setTextColor(ui::Colors::secondaryText());
  txtVersion_->setFont(ui::Font::system(ui::type::kSubhead));
  // Disabled so the version cannot be edited.
  txtVersion_->setEnabled(false);
  view()->addSubview(txtVersion_);
}

void AboutVC::btnService_Click() { askToCall(); }

void AboutVC::btnPhone_Call() { askToCall(); }

void AboutVC::askToCall() {
  // This controller is the alert's delegate; "取消" sits at index 0 and "确定" at index 1.
  auto* alert = new ui::AlertView(QStringLiteral("提示"),
                                  QStringLiteral("确定拨打电话：%1？").arg(AppConfig::serviceTelephone()), this,
                                  QStringLiteral("取消"), {QStringLiteral("确定")});
  alert->show();
}

void AboutVC::clickedButtonAtIndex(ui::AlertView*, int index) {
  // Any other index, the cancel button included, does nothing.
  if (index != 1) return;
  // "tel:" + digits: QUrl would take "tel://digits" for a host and mangle it.
  PhoneCall::dial(view(), QUrl(QStringLiteral("tel:") + AppConfig::serviceTelephone()));
}

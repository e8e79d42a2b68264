/*
 * Keeps one process-wide comment flag, and turns payment-way and discount-type codes into display
 * labels.
 */
#include "common/MyHelper.h"

namespace {
QString g_commentFlag;  // null until set
}

void MyHelper::setCommentFlag(const QString& flag) { g_commentFlag = flag; }

// Returns the current value; before any set, it is a null QString.
QString MyHelper::getCommentFlag() { return g_commentFlag; }

QString MyHelper::getPayWay(const QString& payWay) {
  if (payWay == QLatin1String("MICROPAY")) return QStringLiteral("微支付");
  if (payWay == QLatin1String("ZFB-MICROPAY")) return QStringLiteral("支付宝");
  if (payWay == QLatin1String("OFFLINE")) return QStringLiteral("现金支付");
  // Any other code, the empty one included, gets the fallback label.
  return QStringLiteral("未知");
}

QString MyHelper::getDiscountType(qint64 type) {
  switch (type) {
    case 0: return QStringLiteral("无");
    case 1: return QStringLiteral("优惠券");
    case 2: return QStringLiteral("金豆");
    case 3: return QStringLiteral("特价活动");
    // Codes outside 0 to 3 get the same fallback label as unknown payment ways.
    default: return QStringLiteral("未知");
  }
}

/*
 * Keeps the comment flag in one file-local string and turns server payment codes and discount
 * kinds into the display names shown to the customer, both lookups falling back to "未知".
 */
#include "util/MyHelper.h"

namespace {
QString g_commentFlag;  // null until set
}

void MyHelper::setCommentFlag(const QString& flag) { g_commentFlag = flag; }

QString MyHelper::getCommentFlag() { return g_commentFlag; }

// Matching is exact and case-sensitive, so "micropay", or a code with spaces around it, falls
// through to "未知".
QString MyHelper::getPayWay(const QString& payWay) {
  if (payWay == QLatin1String("MICROPAY")) return QStringLiteral("微支付");
  if (payWay == QLatin1String("ZFB-MICROPAY")) return QStringLiteral("支付宝");
  if (payWay == QLatin1String("OFFLINE")) return QStringLiteral("现金支付");
  return QStringLiteral("未知");
}

QString MyHelper::getDiscountType(DiscountType type) {
  switch (type) {
    case DiscountType::None: return QStringLiteral("无");
    case DiscountType::Coupon: return QStringLiteral("优惠券");
    case DiscountType::GoldBeans: return QStringLiteral("金豆");
    case DiscountType::Sale: return QStringLiteral("特价活动");
  }
  // Reached only for a value outside the four enumerators, such as one cast from an integer.
  return QStringLiteral("未知");
}

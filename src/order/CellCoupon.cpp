/*
 * Fills one coupon row from a CouponModel: the title, the validity period with both times
 * shortened by cutTime, the disclosure mark in picking mode, and the logo loaded through the image
 * loader over a placeholder.
 */
#include "order/CellCoupon.h"

#include <QUrl>

#include "image/ImageViewLoading.h"
#include "model/CouponModel.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

namespace {

constexpr qsizetype kCutFrom = 12;
constexpr qsizetype kCutLength = 11;

}  // namespace

CellCoupon::CellCoupon() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

QString CellCoupon::cutTime(const QString& time) {
  // A 21-character "yyyy-MM-dd HH:mm:ss.z" text loses 11 and keeps its 10-character date; a
  // 12-character text keeps only one.
  if (time.size() >= kCutFrom) return time.left(time.size() - kCutLength);
  return time;
}

void CellCoupon::fill(const CouponModel& coupon, bool showDetail) {
  if (lblCoupon) lblCoupon->setText(coupon.title);
  // Cut copies: the record keeps the server's times, so showing it again
  // shows the same text.
  if (lblTime)
    lblTime->setText(QStringLiteral("有效期:%1 - %2").arg(cutTime(coupon.begin_time), cutTime(coupon.end_time)));
  setAccessoryType(showDetail ? AccessoryType::DisclosureIndicator : AccessoryType::None);
  if (imgIcon)
    image::setImageWithURL(imgIcon, QUrl(coupon.logo_url, QUrl::StrictMode), ui::Image::named(kPlaceholder));
}

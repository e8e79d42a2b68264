#pragma once
// One coupon row: the coupon's logo, its title and its validity period.
// Laid out by the scene that registers it under "cellCoupon"; the coupon
// picker and the coupon list both fill it with fill().

#include <QPointer>
#include <QString>

#include "ui/lists/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class CouponModel;

class CellCoupon : public ui::TableViewCell {
  Q_OBJECT
 public:
  static inline const QString kReuseIdentifier = QStringLiteral("cellCoupon");
  // The logo shown while the coupon's own logo loads, and instead of it when
  // it cannot be loaded.
  static inline const QString kPlaceholder = QStringLiteral("yhq-1");
  // Row height in the coupon lists.
  static constexpr qreal kHeight = 90;

  CellCoupon();

  // Outlets, set by the scene.
  QPointer<ui::ImageView> imgIcon;
  QPointer<ui::Label> lblCoupon;
  QPointer<ui::Label> lblTime;

  // Shows `coupon`: title, "有效期:<begin> - <end>" with both times cut to
  // their date, the disclosure mark when the row picks (`showDetail`), and
  // the logo through the image loader. The record is only read.
  void fill(const CouponModel& coupon, bool showDetail);

  // A validity time as the row shows it: a text of 12 characters or more
  // loses its last 11 (a "yyyy-MM-dd HH:mm:ss.z" time keeps its date);
  // shorter texts stay whole.
  static QString cutTime(const QString& time);
};

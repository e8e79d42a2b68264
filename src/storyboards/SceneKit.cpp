/*
 * Provides the building blocks that the scene builders share: white cards with hairline top and
 * bottom edges, a login cover, form cells with titles and values, icon text fields, accent
 * buttons, labels and button footers. Most helpers create one view as a child of the given parent
 * or cell content view, style it and return it, and leave outlets and wiring to the caller.
 * LoginCover starts hidden and centres its button, with the optional hint and picture stacked
 * above it. formCell and disclosureCell set the cell's size first, because addField reads the
 * cell's height to place its icon and field.
 */
#include "storyboards/SceneKit.h"

#include <QPainter>

#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Image.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/TextField.h"

namespace storyboards::kit {

// Cards start white; only the two edge lines are drawn on top.
CardView::CardView(const QRectF& frame, QWidget* parent) : View(frame, parent) { setBackgroundColor(Qt::white); }

void CardView::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  QPainter p(this);
  p.setPen(QPen(ui::Colors::separator(), 0.5));
  p.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
  p.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
}

LoginCover::LoginCover(Place place, const QString& picture, const QString& hint, QWidget* parent)
    : View(parent), place_(place) {
  setBackgroundColor(ui::Colors::groupBackground());
  // An empty picture or hint string means that view is never made. layoutSubviews checks each one
  // before placing it.
  if (!picture.isEmpty()) {
    picture_ = new ui::ImageView(QRectF(0, 0, kCoverPictureSize, kCoverPictureSize), this);
    picture_->setImage(ui::Image::named(picture, picture_->frame().size()));
    picture_->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  }
  if (!hint.isEmpty()) {
    hint_ = new ui::Label(hint, QRectF(), this);
    hint_->setFont(ui::Font::system(type::kSubhead));
    hint_->setTextColor(ui::Colors::secondaryText());
    hint_->setTextAlignment(Qt::AlignHCenter);
  }
  button_ = new ui::Button(QRectF(0, 0, kCoverButtonWidth, kCoverButtonHeight), this);
  button_->setBackgroundColor(ui::Colors::groupBackground());
  button_->setTitle(QStringLiteral("立刻登录"));
  button_->setTitleColor(ui::Colors::accent());
  button_->setTitleFont(ui::Font::system(type::kCallout));
  button_->setCornerRadius(kButtonRadius);
  button_->setClipsToBounds(true);
  button_->setBorder(1, ui::Colors::accent());
  // The cover starts hidden, so its owner has to show it. The final layoutSubviews places every
  // part using the size known at this point.
  setHidden(true);
  layoutSubviews();
}

void LoginCover::layoutSubviews() {
  // Middle centres within the cover's own size. Any other place centres within the whole screen
  // size, whatever the cover's frame is.
  const QSizeF area = place_ == Place::Middle ? QSizeF(size()) : QSizeF(ui::metrics::screenSize());
  // For example, a 120 by 40 button in a 320 by 500 area sits at (100, 230).
  const QRectF button((area.width() - kCoverButtonWidth) / 2, (area.height() - kCoverButtonHeight) / 2,
                      kCoverButtonWidth, kCoverButtonHeight);
  button_->setFrame(button);
  // The hint's line ends 16 points above the button, the picture 48 points.
  if (hint_) hint_->setFrame(QRectF(0, button.y() - 36, area.width(), 20));
  if (picture_)
    picture_->setFrame(QRectF((area.width() - kCoverPictureSize) / 2, button.y() - 48 - kCoverPictureSize,
                              kCoverPictureSize, kCoverPictureSize));
}

LoginCover* loginCover(ui::View* root, LoginCover::Place place, const QString& picture, const QString& hint) {
  auto* cover = new LoginCover(place, picture, hint, root);
  // The cover fills the root's current bounds.
  cover->setFrame(root->bounds());
  return cover;
}

ui::TableViewCell* formCell(qreal height) {
  auto* cell = new ui::TableViewCell;
  // Form rows are not highlighted when tapped.
  cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  // addField reads this height to place its icon and field.
  cell->resize(static_cast<int>(kWidth), static_cast<int>(height));
  return cell;
}

ui::TextField* addField(ui::TableViewCell* cell, const char* icon, const QString& placeholder, qreal rightInset) {
  ui::View* content = cell->contentView();
  const qreal height = cell->height();
  // The icon is centred vertically: a 20-point icon in a 44-point cell sits at y 12.
  auto* image = new ui::ImageView(QRectF(kMargin, (height - kIconSize) / 2, kIconSize, kIconSize), content);
  image->setImage(ui::Image::named(QString::fromLatin1(icon)));
  image->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  // The field runs from kFieldLeft to rightInset from the right edge and spans the whole row
  // height.
  auto* field = new ui::TextField(QRectF(kFieldLeft, 0, kWidth - kFieldLeft - rightInset, height), content);
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::system(type::kBody));
  field->setTextColor(ui::Colors::text());
  field->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
  return field;
}

ui::TextField* passwordField(ui::TableViewCell* cell, const QString& placeholder) {
  ui::TextField* field = addField(cell, "field_lock", placeholder);
  field->setSecureTextEntry(true);
  return field;
}

ui::Button* accentButton(const QString& title, const QRectF& frame, QWidget* parent) {
  auto* button = new ui::Button(frame, parent);
  button->setTitle(title);
  button->setTitleColor(Qt::white);
  // Highlighted titles are white at alpha 170 of 255.
  button->setTitleColor(QColor(255, 255, 255, 170), ui::Button::Highlighted);
  button->setTitleFont(ui::Font::system(type::kHeadline));
  button->setBackgroundColor(ui::Colors::accent());
  return button;
}

ui::Button* roundedAccentButton(const QString& title, const QRectF& frame, QWidget* parent) {
  ui::Button* button = accentButton(title, frame, parent);
  button->setCornerRadius(kButtonRadius);
  button->setClipsToBounds(true);
  return button;
}

ui::Label* label(const QString& text, const QRectF& frame, QWidget* parent, const QFont& font, const QColor& color,
                 Qt::Alignment alignment) {
  auto* l = new ui::Label(text, frame, parent);
  l->setFont(font);
  l->setTextColor(color);
  l->setTextAlignment(alignment);
  // Labels ignore input, so taps reach the views beneath them.
  l->setUserInteractionEnabled(false);
  return l;
}

ui::View* buttonFooter(qreal height, QWidget* parent) {
  auto* footer = new ui::View(QRectF(0, 0, kWidth, height), parent);
  footer->setBackgroundColor(Qt::transparent);
  return footer;
}

// Inset kMargin on both sides and placed 25 points below the footer's top.
QRectF footerButtonFrame() { return QRectF(kMargin, 25, kWidth - 2 * kMargin, kButtonHeight); }

ui::Label* rowTitle(ui::TableViewCell* cell, const QString& text, qreal height) {
  auto* label = new ui::Label(text, QRectF(kMargin, 0, 120, height), cell->contentView());
  label->setFont(ui::Font::system(type::kCallout));
  label->setTextColor(ui::Colors::text());
  label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

ui::Label* rowValue(ui::TableViewCell* cell, qreal height, qreal right) {
  // The right edge is at kWidth minus right, and the 200-point width extends leftward from there.
  auto* label = new ui::Label(QRectF(kWidth - right - 200, 0, 200, height), cell->contentView());
  label->setFont(ui::Font::system(type::kBody));
  label->setTextColor(ui::Colors::secondaryText());
  label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

ui::TableViewCell* disclosureCell(const QString& title, qreal height) {
  auto* cell = new ui::TableViewCell;
  cell->resize(static_cast<int>(kWidth), static_cast<int>(height));
  // Unlike formCell, this cell keeps the default selection style and shows a disclosure indicator.
  cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
  rowTitle(cell, title, height);
  return cell;
}

void setSectionHeights(ui::TableViewController* vc, qreal header, qreal footer) {
  vc->tableView()->setSectionHeaderHeight(header);
  vc->tableView()->setSectionFooterHeight(footer);
}

}  // namespace storyboards::kit

#pragma once
// The pieces every scene file builds its static layout from: grouped-table
// form rows, fields, accent buttons, button footers, row titles and values,
// labels, white cards, the logged-out cover, and the factories that register
// a screen with its builder. Metrics that repeat across scenes live here, and
// colours and text sizes in the style table (ui/views/Style.h), not in the
// scene files.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "ui/lists/TableViewCell.h"
#include "ui/lists/TableViewController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/views/Style.h"
#include "ui/views/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
class TextField;
}  // namespace ui

namespace storyboards::kit {

// The type scale of the style table, by its short name in scenes.
namespace type = ui::type;

inline constexpr qreal kWidth = ui::metrics::kScreenWidth;
inline constexpr qreal kContentHeight = ui::metrics::kScreenHeight - ui::metrics::kTopBarsHeight;
inline constexpr qreal kMargin = 15;
inline constexpr qreal kRowHeight = 44;
inline constexpr qreal kFieldLeft = 47;
inline constexpr qreal kIconSize = 20;
inline constexpr qreal kButtonHeight = 44;
// Corner radius of the accent buttons that stand alone on a screen.
inline constexpr qreal kButtonRadius = 3;
// The login button of a logged-out cover, and the picture above it.
inline constexpr qreal kCoverButtonWidth = 150;
inline constexpr qreal kCoverButtonHeight = 40;
inline constexpr qreal kCoverPictureSize = 96;

// A white band with a hairline along its top and bottom edges, like a
// section of a grouped table.
class CardView : public ui::View {
 public:
  CardView(const QRectF& frame, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The cover a screen lays over itself while nobody is logged in: the grouped
// background and an outlined "立刻登录" button in the accent colour, with a
// picture and a one-line hint above the button when they are given. It
// starts hidden; the screen shows it, raises it and wires its button.
class LoginCover : public ui::View {
 public:
  // Where the button sits: in the middle of the cover, kept there as the
  // cover is resized; or where the middle of the phone screen is, counted
  // from the cover's top-left corner, whatever the cover's size.
  enum class Place { Middle, ScreenMiddle };

  LoginCover(Place place, const QString& picture, const QString& hint, QWidget* parent);

  ui::Button* button() const { return button_; }
  // The picture and the hint (null when the cover has none).
  ui::ImageView* picture() const { return picture_; }
  ui::Label* hint() const { return hint_; }

 protected:
  void layoutSubviews() override;

 private:
  Place place_;
  ui::Button* button_ = nullptr;
  ui::ImageView* picture_ = nullptr;
  ui::Label* hint_ = nullptr;
};

// A logged-out cover over all of `root`.
LoginCover* loginCover(ui::View* root, LoginCover::Place place, const QString& picture = QString(),
                       const QString& hint = QString());

// A plain, unselectable row of a form, kRowHeight tall.
ui::TableViewCell* formCell(qreal height = kRowHeight);
// A row with a grey icon at the left and a text field; `rightInset` leaves
// room for a button at the right end.
ui::TextField* addField(ui::TableViewCell* cell, const char* icon, const QString& placeholder,
                        qreal rightInset = kMargin);
ui::TextField* passwordField(ui::TableViewCell* cell, const QString& placeholder);
// White title on the accent colour.
ui::Button* accentButton(const QString& title, const QRectF& frame, QWidget* parent);
// The same, with the rounded corners of a button that stands alone.
ui::Button* roundedAccentButton(const QString& title, const QRectF& frame, QWidget* parent);
// A label that only shows text: touches go through it to the view below.
ui::Label* label(const QString& text, const QRectF& frame, QWidget* parent, const QFont& font, const QColor& color,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The view below a table's last section that holds its main button.
ui::View* buttonFooter(qreal height, QWidget* parent = nullptr);
// Where the main button sits in a buttonFooter: 25 points under the rows.
QRectF footerButtonFrame();
// The title at the left of a row, and a grey value at its right end.
ui::Label* rowTitle(ui::TableViewCell* cell, const QString& text, qreal height = kRowHeight);
ui::Label* rowValue(ui::TableViewCell* cell, qreal height = kRowHeight, qreal right = kMargin);
// A row with a title and a disclosure chevron.
ui::TableViewCell* disclosureCell(const QString& title, qreal height = kRowHeight);
void setSectionHeights(ui::TableViewController* vc, qreal header, qreal footer);

// Factories of screens whose scene is built by `build`: a static table
// screen (build(vc)) or a plain view screen (build(vc, root)). Pushed
// screens hide the tab bar unless `keepsTabBar`.
template <class VC, class Build>
ui::Storyboard::Factory tableScene(Build build, bool keepsTabBar = false) {
  return [build, keepsTabBar] {
    auto* vc = new VC;
    vc->setHidesBottomBarWhenPushed(!keepsTabBar);
    vc->setSceneBuilder([vc, build](ui::View*) { build(vc); });
    return static_cast<ui::ViewController*>(vc);
  };
}

template <class VC, class Build>
ui::Storyboard::Factory viewScene(Build build, bool keepsTabBar = false) {
  return [build, keepsTabBar] {
    auto* vc = new VC;
    vc->setHidesBottomBarWhenPushed(!keepsTabBar);
    vc->setSceneBuilder([vc, build](ui::View* root) { build(vc, root); });
    return static_cast<ui::ViewController*>(vc);
  };
}

}  // namespace storyboards::kit

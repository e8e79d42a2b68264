#pragma once
// A push button: title, title colour, image and background image per state
// (normal, highlighted, disabled, selected), title font, image and title edge
// insets, and touch-up-inside targets.
//
// Look up per state: the exact state, then disabled, selected, highlighted in
// that order, then normal. While pressed (highlighted) with nothing of its own
// for that state, the content is drawn dimmed; a disabled button with nothing of
// its own for that state draws its content faded.
//
// Touches: a press highlights the button, dragging out of it (more than 30
// points) un-highlights it, a release while highlighted fires touch-up-inside.
// A disabled button takes no touches: they go to the view behind it.
//
// Main thread only. Owned by its superview; targets given a context end with it.

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QString>

#include <functional>
#include <map>

#include "ui/views/Image.h"
#include "ui/views/View.h"

namespace ui {

class Button : public View {
  Q_OBJECT
 public:
  enum State { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

  explicit Button(QWidget* parent = nullptr);
  Button(const QRectF& frame, QWidget* parent);

  void setTitle(const QString& title, int state = Normal);
  QString title(int state = Normal) const;
  void setTitleColor(const QColor& color, int state = Normal);
  QColor titleColor(int state = Normal) const;
  void setImage(const Image& image, int state = Normal);
  Image image(int state = Normal) const;
  void setBackgroundImage(const Image& image, int state = Normal);
  Image backgroundImage(int state = Normal) const;

  // What the button shows in its current state.
  int state() const;
  QString currentTitle() const { return title(state()); }
  QColor currentTitleColor() const { return titleColor(state()); }
  Image currentImage() const { return image(state()); }
  Image currentBackgroundImage() const { return backgroundImage(state()); }

  // Default: the system font of 15 points.
  void setTitleFont(const QFont& font);
  QFont titleFont() const { return font_; }

  // Enabled is QWidget's own flag (setEnabled / isEnabled); a change redraws.
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  void setHighlighted(bool highlighted);
  bool isHighlighted() const { return highlighted_; }

  // Insets move the image and the title from where they would be laid out:
  // QMarginsF(left, top, right, bottom), as on the phone (positive left and
  // negative right move content right).
  void setTitleEdgeInsets(const QMarginsF& insets);
  QMarginsF titleEdgeInsets() const { return titleInsets_; }
  void setImageEdgeInsets(const QMarginsF& insets);
  QMarginsF imageEdgeInsets() const { return imageInsets_; }
  void setContentEdgeInsets(const QMarginsF& insets);
  QMarginsF contentEdgeInsets() const { return contentInsets_; }

  // Where image and title sit as a group: Qt::AlignHCenter (default), AlignLeft or AlignRight.
  void setContentHorizontalAlignment(Qt::Alignment alignment);

  // Runs `action` after every touch-up-inside. With a context, the action ends
  // with the context.
  void addTarget(std::function<void()> action);
  void addTarget(QObject* context, std::function<void()> action);
  // Fires touch-up-inside as a tap would, also when disabled (tests and code).
  void sendActionsForTouchUpInside();

  QSizeF sizeThatFits(const QSizeF& size) const override;

  // Where the image and the title are drawn, in the button's coordinates.
  QRectF imageRect() const;
  QRectF titleRect() const;

 Q_SIGNALS:
  void touchUpInside();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  template <class T>
  T lookup(const std::map<int, T>& values, int state, T fallback) const;
  bool hasOwnLookFor(int flag) const;
  void layoutContent(QRectF* imageRect, QRectF* titleRect) const;

  std::map<int, QString> titles_;
  std::map<int, QColor> titleColors_;
  std::map<int, Image> images_;
  std::map<int, Image> backgrounds_;
  QFont font_;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  QMarginsF titleInsets_;
  QMarginsF imageInsets_;
  QMarginsF contentInsets_;
  Qt::Alignment contentAlignment_ = Qt::AlignHCenter;
};

}  // namespace ui

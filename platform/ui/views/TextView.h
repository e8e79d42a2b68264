#pragma once
// A multi-line plain-text view, editable or read-only, over a QTextEdit: font,
// colour, text-change callback for the user's edits, and a content-size hook
// (the height the text needs, insets included, as on the phone: 8 points
// above and below, 5 at each side).
//
// Like a text field, it takes the keyboard only as first responder (a tap or
// becomeFirstResponder()). Programmatic setText() does not call onTextChanged
// but does update the content size.
//
// Main thread only. Owned by its superview.

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

#include <functional>

#include "ui/views/Responder.h"
#include "ui/views/View.h"

class QTextEdit;

namespace ui {

class TextView : public View, public Responder {
  Q_OBJECT
 public:
  explicit TextView(QWidget* parent = nullptr);
  TextView(const QRectF& frame, QWidget* parent);
  ~TextView() override;

  void setText(const QString& text);
  QString text() const;

  // Default: the system font of 12 points, black, as on the phone.
  void setFont(const QFont& font);
  QFont font() const;
  void setTextColor(const QColor& color);
  QColor textColor() const { return textColor_; }
  void setTextAlignment(Qt::Alignment alignment);

  void setEditable(bool editable);
  bool isEditable() const { return editable_; }
  // When false the text never scrolls (no bars, no wheel).
  void setScrollEnabled(bool enabled);
  bool isScrollEnabled() const { return scrollEnabled_; }

  // The size the text needs at the view's width, insets included.
  QSizeF contentSize() const { return contentSize_; }

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // After every edit by the user, with the new text.
  std::function<void(const QString&)> onTextChanged;
  // Asked before taking the keyboard; false refuses.
  std::function<bool()> shouldBeginEditing;
  std::function<void()> onBeginEditing;
  std::function<void()> onEndEditing;
  // After the content size changed: (old size, new size).
  std::function<void(const QSizeF&, const QSizeF&)> onContentSizeChanged;

  QTextEdit* editor() const { return editor_; }

 Q_SIGNALS:
  void textChanged(const QString& text);
  void contentSizeChanged(const QSizeF& size);

 protected:
  // Called after the content size changed, before onContentSizeChanged;
  // subclasses that grow with their text override it.
  virtual void contentSizeDidChange(const QSizeF& oldSize, const QSizeF& newSize) {}
  void layoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyInsets();
  void applyPalette();
  void updateContentSize();

  QTextEdit* editor_ = nullptr;
  QColor textColor_ = Qt::black;
  bool editable_ = true;
  bool scrollEnabled_ = true;
  bool settingText_ = false;
  bool pressed_ = false;
  // A left press reached the editor while this view was first responder.
  bool pressedWhileEditing_ = false;
  QSizeF contentSize_;
};

}  // namespace ui

#pragma once
// A one-line text entry in the phone's look: no frame, transparent background
// (or a rounded white box), grey placeholder, optional clear button, secure
// entry, keyboard type hint, left view, maximum length and a delegate that can
// refuse the keyboard.
//
// Editing: a tap (press and release) or becomeFirstResponder() asks the
// delegate's textFieldShouldBeginEditing; when it refuses, the field never takes
// the keyboard focus. Only the first responder's editor has focus. A tap on the
// field leaves it editing even when the screen's own "tap ends editing"
// resigned it during that tap.
// Programmatic setText() does not count as an edit (no editingChanged).
//
// Keyboard: Tab and Shift+Tab move to the next and previous field of the
// screen (top to bottom, left to right). Return calls the return handlers
// (delegate, returnPressed, onReturn); when there is none (or the delegate
// answers true and nobody else listens) focus moves to the next field, and in
// the last field nothing happens. A keyboard type is a hint only: what is
// typed or pasted goes in as it is, and the screen's checks judge it.
//
// Display: while not edited, a text longer than the field shows its start,
// cut with an ellipsis at the end.
//
// Main thread only. Owned by its superview; the left view belongs to the field.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

#include "ui/views/Responder.h"
#include "ui/views/View.h"
#include "ui/views/WeakInterfacePtr.h"

class QLineEdit;

namespace ui {

class TextFieldDelegate;

class TextField : public View, public Responder {
  Q_OBJECT
 public:
  enum class BorderStyle { None, RoundedRect };
  enum class KeyboardType { Default, NumberPad, PhonePad, DecimalPad, EmailAddress, Url };
  enum class ClearButtonMode { Never, WhileEditing, Always };

  explicit TextField(QWidget* parent = nullptr);
  TextField(const QRectF& frame, QWidget* parent);
  ~TextField() override;

  void setText(const QString& text);
  QString text() const;
  void setPlaceholder(const QString& placeholder);
  QString placeholder() const;
  // Default: the light placeholder grey.
  void setPlaceholderColor(const QColor& color);

  // Default: black; a disabled field keeps its colour (it only shows a value).
  void setTextColor(const QColor& color);
  QColor textColor() const { return textColor_; }
  // Default: the system font of 15 points.
  void setFont(const QFont& font);
  QFont font() const;
  // Qt::AlignLeft (default), Qt::AlignHCenter or Qt::AlignRight.
  void setTextAlignment(Qt::Alignment alignment);
  Qt::Alignment textAlignment() const;

  void setBorderStyle(BorderStyle style);
  BorderStyle borderStyle() const { return border_; }

  void setSecureTextEntry(bool secure);
  bool isSecureTextEntry() const;

  // A hint only; it never drops or changes a typed character.
  void setKeyboardType(KeyboardType type);
  KeyboardType keyboardType() const { return keyboard_; }

  // The clear button shows while the field holds text: always, or only while
  // the field is first responder (WhileEditing), or never.
  void setClearButtonMode(ClearButtonMode mode);
  ClearButtonMode clearButtonMode() const { return clearMode_; }

  // 0 = no limit.
  void setMaxLength(int length);
  int maxLength() const { return maxLength_; }

  // A view (an icon) at the left edge, vertically centred; the text starts after it.
  void setLeftView(QWidget* view);
  QWidget* leftView() const { return leftView_; }

  void setDelegate(TextFieldDelegate* delegate);
  TextFieldDelegate* delegate() const;

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // After every edit by the user (typing, deleting, clear button), with the new text.
  std::function<void(const QString&)> onEditingChanged;
  // After the return key.
  std::function<void()> onReturn;

  // What the field shows now: the text (or its bullets), or while not edited
  // the start of a text too long for the field with an ellipsis at the end.
  QString displayedText() const;

  // The inner editor (tests, focus proxy).
  QLineEdit* editor() const { return editor_; }

 Q_SIGNALS:
  void editingChanged(const QString& text);
  void returnPressed();
  void editingDidBegin();
  void editingDidEnd();

 protected:
  void layoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyPalette();
  void handleReturn();
  QList<TextField*> fieldsInScreen() const;
  bool moveToField(int step);
  void updateClearButton();

  QLineEdit* editor_ = nullptr;
  QPointer<QWidget> leftView_;
  WeakInterfacePtr<TextFieldDelegate> delegate_;
  QColor textColor_ = Qt::black;
  QColor placeholderColor_;
  BorderStyle border_ = BorderStyle::None;
  KeyboardType keyboard_ = KeyboardType::Default;
  ClearButtonMode clearMode_ = ClearButtonMode::Never;
  int maxLength_ = 0;
  bool pressed_ = false;
  // A left press reached the editor while this field was first responder.
  bool pressedWhileEditing_ = false;
};

}  // namespace ui

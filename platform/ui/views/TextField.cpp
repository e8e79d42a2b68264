#include "ui/views/TextField.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/TextFieldDelegate.h"

namespace ui {

namespace {
// Text inset of the rounded-box style, and space between the left view and the text.
constexpr qreal kRoundedInset = 7;
constexpr qreal kLeftViewGap = 6;
constexpr qreal kRoundedCorner = 5;
// QLineEdit's own gap between its contents rectangle and the text.
constexpr int kEditorTextMargin = 2;

// The editor. While it is not being edited, a text too long for it shows its
// start, cut with an ellipsis at the end (a bare line edit would show the part
// around its cursor, often the end with the first character cut in half).
class Editor : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

  // Set by the field while it is first responder.
  void setEditing(bool editing) {
    editing_ = editing;
    update();
  }

  // The line the text stands on, placed as QLineEdit places it.
  QRect lineRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this) - textMargins();
    const QFontMetrics metrics = fontMetrics();
    const int textHeight = std::max(metrics.boundingRect(text()).height(), metrics.height());
    const int top = r.y() + (r.height() - textHeight + 1) / 2;
    return QRect(r.x() + kEditorTextMargin, top, r.width() - 2 * kEditorTextMargin, metrics.height());
  }

  // The text as it stands while not edited: empty when the whole text shows.
  QString elidedText() const {
    if (editing_ || echoMode() != QLineEdit::Normal || text().isEmpty()) return {};
    const QFontMetricsF metrics(font());
    const qreal room = lineRect().width();
    // QLineEdit starts scrolling as soon as the text and its cursor leave the line.
    if (qRound(metrics.horizontalAdvance(text())) + 1 <= room) return {};
    return metrics.elidedText(text(), Qt::ElideRight, room);
  }

 protected:
  // Drawn at the opacity of the views it sits in, like the views themselves.
  void initPainter(QPainter* painter) const override {
    QLineEdit::initPainter(painter);
    const qreal opacity = opacityInWindow(this);
    if (opacity < 1.0) painter->setOpacity(painter->opacity() * opacity);
  }

  void paintEvent(QPaintEvent* event) override {
    const QString shown = elidedText();
    if (shown.isEmpty()) {
      QLineEdit::paintEvent(event);
      return;
    }
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const QRect line = lineRect();
    p.drawText(QPointF(line.x(), line.y() + fontMetrics().ascent()), shown);
  }

 private:
  bool editing_ = false;
};
}  // namespace

TextField::TextField(QWidget* parent) : View(parent), Responder(this), placeholderColor_(Colors::placeholder()) {
  editor_ = new Editor(this);
  editor_->setFrame(false);
  editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
  editor_->setAutoFillBackground(false);
  // Keyboard focus comes only through becomeFirstResponder(), never from a click
  // on its own, so that a delegate can keep the keyboard away.
  editor_->setFocusPolicy(Qt::NoFocus);
  editor_->installEventFilter(this);
  editor_->setFont(Font::system(type::kBody));
  setFocusProxy(editor_);
  applyPalette();
  connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
    Q_EMIT editingChanged(text);
    if (onEditingChanged) onEditingChanged(text);
  });
  connect(editor_, &QLineEdit::returnPressed, this, [this] { handleReturn(); });
  editor_->show();
}

TextField::TextField(const QRectF& frame, QWidget* parent) : TextField(parent) { setFrame(frame); }

TextField::~TextField() {
  // Being destroyed: leave the responder chain without telling anyone.
  markResigned();
}

void TextField::applyPalette() {
  QPalette pal = editor_->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, Qt::transparent);
    pal.setColor(group, QPalette::Text, textColor_);
    pal.setColor(group, QPalette::PlaceholderText, placeholderColor_);
    pal.setColor(group, QPalette::Highlight, Colors::selectionHighlight());
    pal.setColor(group, QPalette::HighlightedText, textColor_);
  }
  editor_->setPalette(pal);
}

void TextField::setText(const QString& text) { editor_->setText(text); }
QString TextField::text() const { return editor_->text(); }

void TextField::setPlaceholder(const QString& placeholder) { editor_->setPlaceholderText(placeholder); }
QString TextField::placeholder() const { return editor_->placeholderText(); }

void TextField::setPlaceholderColor(const QColor& color) {
  placeholderColor_ = color;
  applyPalette();
}

void TextField::setTextColor(const QColor& color) {
  textColor_ = color;
  applyPalette();
}

void TextField::setFont(const QFont& font) { editor_->setFont(font); }
QFont TextField::font() const { return editor_->font(); }

void TextField::setTextAlignment(Qt::Alignment alignment) {
  editor_->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}
Qt::Alignment TextField::textAlignment() const { return editor_->alignment() & Qt::AlignHorizontal_Mask; }

void TextField::setBorderStyle(BorderStyle style) {
  border_ = style;
  if (style == BorderStyle::RoundedRect) {
    setBackgroundColor(Qt::white);
    setBorder(0.5, Colors::separator());
    setCornerRadius(kRoundedCorner);
  } else {
    setBackgroundColor(Qt::transparent);
    setBorder(0, Qt::transparent);
    setCornerRadius(0);
  }
  layoutSubviews();
}

void TextField::setSecureTextEntry(bool secure) {
  editor_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}
bool TextField::isSecureTextEntry() const { return editor_->echoMode() == QLineEdit::Password; }

void TextField::setKeyboardType(KeyboardType type) {
  // Only a hint: a desktop keyboard has every key, and a key dropped in
  // silence would turn "5.5" into "55". What is typed goes in as typed, and
  // the screen's own checks refuse what is not a number.
  keyboard_ = type;
}

QString TextField::displayedText() const {
  const QString elided = static_cast<const Editor*>(editor_)->elidedText();
  return elided.isEmpty() ? editor_->displayText() : elided;
}

QList<TextField*> TextField::fieldsInScreen() const {
  // The screen: the view in one of the window's layers that holds this field.
  QWidget* top = window();
  QWidget* scope = const_cast<TextField*>(this);
  while (scope->parentWidget() && scope->parentWidget() != top && scope->parentWidget()->parentWidget() != top)
    scope = scope->parentWidget();
  QList<TextField*> fields;
  for (TextField* f : scope->findChildren<TextField*>())
    if (f->isVisible() && f->isEnabled()) fields.append(f);
  if (!fields.contains(const_cast<TextField*>(this))) fields.append(const_cast<TextField*>(this));
  std::stable_sort(fields.begin(), fields.end(), [scope](TextField* a, TextField* b) {
    const QPoint pa = a->mapTo(scope, QPoint(0, 0)), pb = b->mapTo(scope, QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  return fields;
}

bool TextField::moveToField(int step) {
  const QList<TextField*> fields = fieldsInScreen();
  const qsizetype at = fields.indexOf(this);
  for (qsizetype i = at + step; i >= 0 && i < fields.size(); i += step)
    if (fields[i]->becomeFirstResponder()) return true;
  return false;
}

void TextField::setClearButtonMode(ClearButtonMode mode) {
  clearMode_ = mode;
  updateClearButton();
}

void TextField::updateClearButton() {
  editor_->setClearButtonEnabled(clearMode_ == ClearButtonMode::Always ||
                                 (clearMode_ == ClearButtonMode::WhileEditing && isFirstResponder()));
}

void TextField::setMaxLength(int length) {
  maxLength_ = std::max(0, length);
  editor_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TextField::setLeftView(QWidget* view) {
  if (leftView_ && leftView_ != view) leftView_->deleteLater();
  leftView_ = view;
  if (view) {
    view->setParent(this);
    view->show();
  }
  layoutSubviews();
}

void TextField::setDelegate(TextFieldDelegate* delegate) {
  delegate_ = delegate;
}

TextFieldDelegate* TextField::delegate() const {
  return delegate_.get();
}

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!isEnabled()) return false;
  if (TextFieldDelegate* d = delegate(); d && !d->textFieldShouldBeginEditing(this)) return false;
  markFirst();
  static_cast<Editor*>(editor_)->setEditing(true);
  editor_->setFocus(Qt::OtherFocusReason);
  updateClearButton();
  if (TextFieldDelegate* d = delegate()) d->textFieldDidBeginEditing(this);
  Q_EMIT editingDidBegin();
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  markResigned();
  static_cast<Editor*>(editor_)->setEditing(false);
  if (editor_->hasFocus() || QWidget::focusWidget() == editor_) editor_->clearFocus();
  updateClearButton();
  if (TextFieldDelegate* d = delegate()) d->textFieldDidEndEditing(this);
  Q_EMIT editingDidEnd();
  return true;
}

void TextField::handleReturn() {
  QPointer<TextField> self(this);
  bool handled = false;
  if (TextFieldDelegate* d = delegate()) handled = !d->textFieldShouldReturn(this);
  if (!self) return;
  handled = handled || onReturn || isSignalConnected(QMetaMethod::fromSignal(&TextField::returnPressed));
  Q_EMIT returnPressed();
  if (self && onReturn) onReturn();
  // Without a handler of its own the return key goes on to the next field;
  // in the last one it does nothing.
  if (self && !handled) moveToField(+1);
}

void TextField::layoutSubviews() {
  qreal left = border_ == BorderStyle::RoundedRect ? kRoundedInset : 0;
  const qreal right = border_ == BorderStyle::RoundedRect ? kRoundedInset : 0;
  if (leftView_) {
    const QSize s = leftView_->size();
    leftView_->move(static_cast<int>(left), (height() - s.height()) / 2);
    left += s.width() + kLeftViewGap;
  }
  editor_->setGeometry(QRectF(left, 0, std::max<qreal>(0, width() - left - right), height()).toRect());
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editor_) return View::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
        moveToField(-1);
        return true;
      }
      if (key->key() == Qt::Key_Tab) {
        moveToField(+1);
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (isFirstResponder()) {
        // The editor takes the press (cursor, selection); the touch is still
        // a tap on this field when it ends.
        pressedWhileEditing_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return false;
      }
      // Not editing yet: the press only starts a tap; editing begins at the release.
      pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
      return true;
    case QEvent::MouseMove:
      return !isFirstResponder() && !pressedWhileEditing_;
    case QEvent::MouseButtonRelease: {
      const bool editorHadPress = pressedWhileEditing_;
      pressedWhileEditing_ = false;
      if (isFirstResponder()) return false;
      // Not editing at the release: either the tap began outside editing, or
      // the screen's "tap ends editing" saw this release first (application
      // event filters run before ours) and resigned the field under the
      // finger. Either way a tap on the field leaves it editing.
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool tapped = (pressed_ || editorHadPress) && editor_->rect().contains(mouse->position().toPoint());
      pressed_ = false;
      if (tapped && becomeFirstResponder())
        editor_->setCursorPosition(editor_->cursorPositionAt(mouse->position().toPoint()));
      // The editor saw the press, so it sees the release too.
      return !editorHadPress;
    }
    case QEvent::FocusOut: {
      // Focus taken by someone else (not a window switch): editing ends.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (isFirstResponder() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        resignFirstResponder();
      return false;
    }
    default:
      return false;
  }
}

void TextField::mousePressEvent(QMouseEvent* event) {
  // Presses on the padding or the left view also start editing.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void TextField::mouseReleaseEvent(QMouseEvent* event) {
  if (pressed_ && rect().contains(event->position().toPoint())) becomeFirstResponder();
  pressed_ = false;
  event->accept();
}

void TextField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) resignFirstResponder();
  View::changeEvent(event);
}

}  // namespace ui

/*
 * Wraps a frameless QTextEdit that never takes focus by itself, so the keyboard comes only through
 * becomeFirstResponder(). An event filter on the editor's viewport turns a press and release into
 * a tap that starts editing, and places the cursor at the release point. A filter on the editor
 * itself ends editing when focus goes elsewhere. The height the text needs is read from the
 * document layout, with the insets kept as root-frame margins. A height change is reported to
 * contentSizeDidChange, the signal and the callback, while setText holds back both edit and size
 * reports until the new text is in place.
 */
#include "ui/views/TextView.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>

#include <cmath>

#include "ui/views/Font.h"
#include "ui/views/Style.h"

namespace ui {

namespace {
constexpr qreal kInsetVertical = 8;
constexpr qreal kInsetHorizontal = 5;
}  // namespace

TextView::TextView(QWidget* parent) : View(parent), Responder(this) {
  editor_ = new QTextEdit(this);
  editor_->setAcceptRichText(false);
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setAutoFillBackground(false);
  editor_->viewport()->setAutoFillBackground(false);
  // A click alone never focuses the editor; focus arrives only from becomeFirstResponder(), which
  // lets shouldBeginEditing refuse.
  editor_->setFocusPolicy(Qt::NoFocus);
  editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // The viewport receives the mouse and wheel events, and the editor receives FocusOut, so both
  // are filtered.
  editor_->viewport()->installEventFilter(this);
  editor_->installEventFilter(this);
  setFocusProxy(editor_);
  // Goes through setFont so that the document's default font, which font() reads, is set too.
  setFont(Font::system(type::kCaption));
  applyPalette();
  applyInsets();
  connect(editor_, &QTextEdit::textChanged, this, [this] {
    if (settingText_) return;
    const QString t = text();
    Q_EMIT textChanged(t);
    if (onTextChanged) onTextChanged(t);
  });
  connect(editor_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this](const QSizeF&) { updateContentSize(); });
  editor_->show();
  // The starting size is not a change.
  contentSize_ = QSizeF(width(), std::ceil(editor_->document()->documentLayout()->documentSize().height()));
}

TextView::TextView(const QRectF& frame, QWidget* parent) : TextView(parent) { setFrame(frame); }

// Uses markResigned rather than resignFirstResponder, so onEndEditing is not called from a view
// being destroyed.
TextView::~TextView() { markResigned(); }

void TextView::applyInsets() {
  QTextDocument* doc = editor_->document();
  // With the document margin at zero, only the frame margins below set the insets; otherwise both
  // would add up.
  doc->setDocumentMargin(0);
  QTextFrameFormat format = doc->rootFrame()->frameFormat();
  format.setTopMargin(kInsetVertical);
  format.setBottomMargin(kInsetVertical);
  format.setLeftMargin(kInsetHorizontal);
  format.setRightMargin(kInsetHorizontal);
  doc->rootFrame()->setFrameFormat(format);
}

void TextView::applyPalette() {
  QPalette pal = editor_->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, Qt::transparent);
    pal.setColor(group, QPalette::Text, textColor_);
    pal.setColor(group, QPalette::Highlight, Colors::selectionHighlight());
    pal.setColor(group, QPalette::HighlightedText, textColor_);
  }
  editor_->setPalette(pal);
}

void TextView::setText(const QString& text) {
  // One change for the whole replacement: the clearing and the insets in
  // between are neither edits nor content sizes anyone should see.
  settingText_ = true;
  editor_->setPlainText(text);
  // The insets are applied again once the document holds the new text.
  applyInsets();
  settingText_ = false;
  // Runs after the flag is cleared, so the whole replacement gives a single size report.
  updateContentSize();
}

QString TextView::text() const { return editor_->toPlainText(); }

void TextView::setFont(const QFont& font) {
  editor_->setFont(font);
  editor_->document()->setDefaultFont(font);
  updateContentSize();
}

QFont TextView::font() const { return editor_->document()->defaultFont(); }

void TextView::setTextColor(const QColor& color) {
  textColor_ = color;
  applyPalette();
}

void TextView::setTextAlignment(Qt::Alignment alignment) {
  QTextOption option = editor_->document()->defaultTextOption();
  // Only the horizontal bits are kept.
  option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
  editor_->document()->setDefaultTextOption(option);
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  editor_->setReadOnly(!editable);
  editor_->setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
  // Ends any editing; when the view is not first responder, resignFirstResponder returns at once.
  if (!editable) resignFirstResponder();
}

void TextView::setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

void TextView::updateContentSize() {
  if (settingText_) return;
  const QSizeF docSize = editor_->document()->documentLayout()->documentSize();
  // The height is rounded up to whole points. The width is the view's width, not the document's.
  const QSizeF size(width(), std::ceil(docSize.height()));
  if (size == contentSize_) return;
  const QSizeF old = contentSize_;
  contentSize_ = size;
  // Only a height change is reported. For example, going from 300×120 to 320×120 is stored without
  // any report. An invalid old size is always reported.
  if (old.height() == size.height() && old.isValid()) return;
  contentSizeDidChange(old, size);
  Q_EMIT contentSizeChanged(size);
  if (onContentSizeChanged) onContentSizeChanged(old, size);
}

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!editable_ || !isEnabled()) return false;
  if (shouldBeginEditing && !shouldBeginEditing()) return false;
  markFirst();
  // The view is marked first before the editor takes focus.
  editor_->setFocus(Qt::OtherFocusReason);
  if (onBeginEditing) onBeginEditing();
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  markResigned();
  // markResigned ran first, so the FocusOut this may cause finds the view no longer first
  // responder and does not resign again.
  if (QWidget::focusWidget() == editor_ || editor_->hasFocus()) editor_->clearFocus();
  if (onEndEditing) onEndEditing();
  return true;
}

void TextView::layoutSubviews() {
  // A new width re-lays the document, and the content size is refreshed here as well.
  editor_->setGeometry(rect());
  updateContentSize();
}

bool TextView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_) {
    if (event->type() == QEvent::FocusOut) {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Switching windows or opening a popup keeps editing; any other loss of focus ends it.
      if (isFirstResponder() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        resignFirstResponder();
    }
    return false;
  }
  if (watched != editor_->viewport()) return View::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Wheel:
      // When scrolling is disabled, the wheel is swallowed; the scroll bars are always off.
      return !scrollEnabled_;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // A read-only view passes presses on to the editor unchanged.
      if (!editable_) return false;
      if (isFirstResponder()) {
        // The editor takes the press; the touch is still a tap on this view.
        pressedWhileEditing_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return false;
      }
      // Before editing, the press is only remembered and swallowed; editing starts at the release.
      pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
      return true;
    case QEvent::MouseMove:
      // Moves are swallowed before editing so that a press cannot drag a selection.
      return editable_ && !isFirstResponder() && !pressedWhileEditing_;
    case QEvent::MouseButtonRelease: {
      const bool editorHadPress = pressedWhileEditing_;
      pressedWhileEditing_ = false;
      if (isFirstResponder() || !editable_) return false;
      // Resigned during this tap by the screen's "tap ends editing" (an
      // application event filter, so it saw the release first), or not
      // editing at the press: either way the tap leaves this view editing.
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool tapped =
          (pressed_ || editorHadPress) && editor_->viewport()->rect().contains(mouse->position().toPoint());
      pressed_ = false;
      // The cursor goes to the release point, but only once editing has actually begun.
      if (tapped && becomeFirstResponder()) editor_->setTextCursor(editor_->cursorForPosition(mouse->position().toPoint()));
      // The editor saw the press, so it sees the release too.
      return !editorHadPress;
    }
    default:
      return false;
  }
}

}  // namespace ui

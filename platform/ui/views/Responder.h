#pragma once
// The one control that takes the keyboard at a time (the first responder):
// text fields and text views. A control that becomes first responder makes the
// previous one resign; endEditing() resigns whatever is edited inside a view.
//
// Main thread only. A responder that is destroyed stops being current.

class QWidget;

namespace ui {

class Responder {
 public:
  virtual ~Responder();

  virtual bool becomeFirstResponder() = 0;
  virtual bool resignFirstResponder() = 0;
  bool isFirstResponder() const { return current_ == this; }

  // The responder taking the keyboard now, or null.
  static Responder* current() { return current_; }
  // Resigns the current responder when it is `root` or lies inside it (the
  // screens' "end editing" on a tap). Returns true when one resigned.
  static bool endEditing(QWidget* root);

 protected:
  explicit Responder(QWidget* self) : self_(self) {}
  // Subclasses call these when they start and stop taking the keyboard.
  void markFirst();
  void markResigned();

 private:
  QWidget* self_;
  static Responder* current_;
};

}  // namespace ui

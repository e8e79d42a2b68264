#pragma once
// What a text field asks and tells its delegate. Every operation is optional
// (empty default). A delegate that is also a QObject is held weakly by the field;
// any other delegate must outlive the field or be reset.

namespace ui {

class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  // Asked when the field is about to take the keyboard; false keeps the keyboard
  // away (the delegate typically opens a picker instead).
  virtual bool textFieldShouldBeginEditing(TextField* field) { return true; }
  virtual void textFieldDidBeginEditing(TextField* field) {}
  virtual void textFieldDidEndEditing(TextField* field) {}
  // The return key was pressed.
  virtual bool textFieldShouldReturn(TextField* field) { return true; }
};

}  // namespace ui

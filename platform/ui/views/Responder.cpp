/*
 * Keeps a single static pointer to the responder taking the keyboard. markFirst swaps it, letting
 * the previous responder resign first, and endEditing resigns it only when it lies within the
 * given root.
 */
#include "ui/views/Responder.h"

#include <QWidget>

namespace ui {

Responder* Responder::current_ = nullptr;

Responder::~Responder() {
  if (current_ == this) current_ = nullptr;
}

void Responder::markFirst() {
  if (current_ == this) return;
  Responder* previous = current_;
  current_ = this;
  if (previous) {
    // The previous one must see itself as current to resign properly.
    current_ = previous;
    previous->resignFirstResponder();
    // Set again after the call, so this responder ends as current whatever the previous one did to
    // current_ while resigning.
    current_ = this;
  }
}

void Responder::markResigned() {
  if (current_ == this) current_ = nullptr;
}

bool Responder::endEditing(QWidget* root) {
  Responder* r = current_;
  if (!r || !root) return false;
  if (r->self_ != root && !root->isAncestorOf(r->self_)) return false;
  return r->resignFirstResponder();
}

}  // namespace ui

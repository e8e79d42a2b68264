#pragma once
// Told by the change screen whether the server took the change or the deletion.

#include "ui/views/WeakDelegate.h"

class ChangeAddressDelegate : public ui::WeakDelegate {
 public:
  virtual void changeAddressSuccess(bool success) = 0;
  virtual void deleteAddressSuccess(bool success) = 0;
};

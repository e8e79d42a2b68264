#pragma once
// Told by the new-address screen whether the server took the new address.

#include "ui/views/WeakDelegate.h"

class AddAddressDelegate : public ui::WeakDelegate {
 public:
  virtual void addAddressSuccess(bool success) = 0;
};

#pragma once
// Told by the new-address screen whether the server took the new address.

class AddAddressDelegate {
 public:
  virtual ~AddAddressDelegate() = default;
  virtual void addAddressSuccess(bool success) = 0;
};

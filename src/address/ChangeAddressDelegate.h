#pragma once
// Told by the change screen whether the server took the change or the deletion.

class ChangeAddressDelegate {
 public:
  virtual ~ChangeAddressDelegate() = default;
  virtual void changeAddressSuccess(bool success) = 0;
  virtual void deleteAddressSuccess(bool success) = 0;
};

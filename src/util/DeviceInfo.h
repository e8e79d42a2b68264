#pragma once
// Facts about the device that the login sends along. Any thread.

#include <QString>

class DeviceInfo {
 public:
  DeviceInfo() = delete;

  // Marketing name for the machine identifier (uname's machine field here).
  static QString getCurrentDeviceModel();
  static QString deviceModelName(const QString& machineIdentifier);
  static QString getIPAddress();
};

#pragma once
// Class operations shared by the screens: time stamps and client-made codes,
// password hashing and checks, device facts. (Screen helpers — toasts,
// delayed alerts, the login presenter, refresh frames, images — are added
// alongside.)

#include <QDateTime>
#include <QString>

#include "ui/Image.h"

class MyUtil {
 public:
  MyUtil() = delete;

  // Whole seconds since 1970-01-01 UTC as a decimal text ("0" for the epoch).
  static QString getTimeStamp(const QDateTime& date);
  static QString getNowTimeStamp();
  // Milliseconds since 1970 as a decimal text.
  static QString getRandom();
  // "6" + milliseconds since 1970 + a random number 0..999: order codes and
  // upload file names.
  static QString getRandoms();
  // "yyyy-MM-dd HH:mm:ss" in local time; an invalid QDateTime when it does not parse.
  static QDateTime dateFromString(const QString& text);

  // 32 lower-case hexadecimal digits of the MD5 of the text's UTF-8 bytes.
  static QString MD5_Encode(const QString& text);
  // 6 to 16 ASCII letters, digits or underscores.
  static bool validUserPwd(const QString& text);
  // "0" or a whole number without leading zero, optionally with one or two decimals.
  static bool validMoney(const QString& text);

  // Marketing name for the machine identifier (uname's machine field here).
  static QString getCurrentDeviceModel();
  static QString deviceModelName(const QString& machineIdentifier);
  static QString getIPAddress();

  // The image turned so that its pixels stand upright (orientation up); an
  // upright image is returned as it is.
  static ui::Image fixOrientation(const ui::Image& image);
  // The My page background: the image through a very low-quality JPEG, then
  // blurred at level 0.5.
  static ui::Image getBlurredImage(const ui::Image& image);
  static ui::Image getBlurredImageByName(const QString& name);
};

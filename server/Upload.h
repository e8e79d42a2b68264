#pragma once
// Image uploads (avatar, rating photos) and the image folder served at
// /orvn/img_small/<name>. Only a base name of the form <code>_6<14-16 digits>.jpg
// is accepted, so nothing is ever written outside the image folder; the body
// must be a JPEG of at most 5 MB.
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>

namespace server {
class Call;
class Router;

class Upload {
 public:
  static void install(Router& router);

  static QJsonObject updateUserCover(const Call& call);
  static QJsonObject updateOrderImg(const Call& call);

  // The accepted file name (the base name of `fileName`), or nothing.
  static std::optional<QString> acceptedName(const std::string& fileName);
  // The code before "_" of an accepted name.
  static QString ownerCode(const QString& acceptedName);
  static bool isJpeg(const std::string& body);
  // Whether `name` may be served from the image folder.
  static bool servableName(const std::string& name);

  static constexpr size_t kMaxBytes = 5 * 1024 * 1024;
};

}  // namespace server

#pragma once
// Image uploads (avatar, rating photos) and the image folder served at
// /orvn/img_small/<name>. An upload is named <code>_6<14-16 digits>.jpg by the
// app, where <code> is the customer's (avatar) or the order's (rating photo);
// it is stored under a fresh random name, answered in return_info, so that no
// public image name reveals a customer's or an order's code. The owner is
// identified first (avatar: the customer exists; rating photo: the order has
// a fresh rating); only then is the body looked at: a JPEG of at most 5 MB
// whose header gives a size within kMaxSide and kMaxPixels, and, for a
// picture the decoder holds whole (progressive: JpegHeader.h), within
// kMaxHeldBytes of coefficients; decoded a few uploads at a time, never
// inside a transaction, at most kStoredSide on its longest side. What is
// stored is that picture encoded again, so no stored file decodes to more
// than kStoredSide squared pixels, whatever its header said. Rating photos
// for orders with no fresh rating count against the peer address
// (Context::photoMisses); beyond its limit its photos are refused.
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>

namespace server {
class Call;
class Database;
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
  // The JPEG to store for the uploaded `body`: its picture, scaled down to at
  // most kStoredSide on its longest side (upright, as its header says), and
  // encoded again. Empty when `body` is no JPEG of an accepted size that
  // decodes; `fault` then says why (a refusal for the customer).
  static QByteArray storedPicture(const std::string& body, QString* fault);
  // Whether `name` may be served from the image folder.
  static bool servableName(const std::string& name);
  // A fresh random name for a stored picture, not yet used in `imageDir`.
  static QString newStoredName(const QString& imageDir);
  // Gives every stored picture still named after its customer's or order's
  // code a random name (file and database). Run on start; false on failure.
  static bool renameCodedFiles(Database& db, const QString& imageDir);

  static constexpr size_t kMaxBytes = 5 * 1024 * 1024;
  static constexpr int kMaxSide = 8192;
  static constexpr qint64 kMaxPixels = 4096 * 4096;
  // A progressive picture (or one coded a component a scan) is held whole
  // while it decodes; this takes a 12-megapixel camera photo in 4:2:0.
  static constexpr qint64 kMaxHeldBytes = 40ll * 1024 * 1024;
  // The longest side of a stored picture: more than the app ever shows.
  static constexpr int kStoredSide = 1280;
  static constexpr int kStoredQuality = 90;
  // Pictures decoded at the same time, each on a thread kept for decoding;
  // further uploads wait for their turn.
  static constexpr int kConcurrentDecodes = 2;
  // A rating takes photos for this long after it was made.
  static constexpr qint64 kPhotoWindowSecs = 30 * 60;
};

}  // namespace server

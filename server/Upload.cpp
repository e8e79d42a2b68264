#include "Upload.h"

#include <unistd.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <map>
#include <mutex>

#include "Call.h"
#include "Clock.h"
#include "Context.h"
#include "HashPool.h"
#include "JpegHeader.h"
#include "Reply.h"
#include "Router.h"
#include "Users.h"

namespace server {
namespace {

constexpr const char* kPhotoSlots[] = {"pic_name1", "pic_name2", "pic_name3"};

// Decoding a picture takes a core and up to a few times its stored size in
// memory (a picture held whole: its coefficients), whatever the size of its
// file. Pictures are decoded and encoded again on threads of their own, that
// many of them: the decodes of parallel uploads do not add up, and the memory
// a decode leaves with its thread's allocator stays with those few threads,
// not with every server worker that ever took an upload.
HashPool& decoders() {
  static HashPool pool;
  static std::once_flag started;
  std::call_once(started, [] { pool.start(Upload::kConcurrentDecodes); });
  return pool;
}

const QString kBusy = QStringLiteral("系统繁忙，请稍后再试");

// The request's part "file" where it lies in the request (get_file_value
// would copy the picture), or nullptr.
const httplib::MultipartFormData* filePart(const httplib::Request& req) {
  const auto it = req.files.find("file");
  return req.is_multipart_form_data() && it != req.files.end() ? &it->second : nullptr;
}

// The accepted name of the part "file", or a refusal in `error`. Nothing of
// its content is looked at but its size.
std::optional<QString> namedFile(const Call& call, QJsonObject* error) {
  const httplib::MultipartFormData* part = filePart(call.request());
  if (!part) {
    *error = Reply::refuse("请选择图片");
    return std::nullopt;
  }
  const httplib::MultipartFormData& file = *part;
  const auto name = Upload::acceptedName(file.filename);
  if (!name) {
    *error = Reply::refuse("图片名称不正确");
    return std::nullopt;
  }
  if (file.content.size() > Upload::kMaxBytes) {
    *error = Reply::refuse("图片不能超过5M");
    return std::nullopt;
  }
  return name;
}

// Writes `picture` under a fresh random name in the image folder; its path,
// or nothing.
std::optional<QString> store(const QString& dir, const QByteArray& picture) {
  const QString path = QDir(dir).filePath(Upload::newStoredName(dir));
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return std::nullopt;
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  out.write(picture);
  if (!out.commit()) return std::nullopt;
  return path;
}

// The request's "file" part checked, re-encoded and stored: the stored
// file's path, or nothing with `fault` saying why in the customer's words.
std::optional<QString> storeRequestPicture(const Call& call, QString* fault) {
  const httplib::MultipartFormData* part = filePart(call.request());
  const QByteArray picture = part ? Upload::storedPicture(part->content, fault) : QByteArray();
  if (!part) *fault = QStringLiteral("请选择图片");
  if (picture.isEmpty()) return std::nullopt;
  auto path = store(call.context().imageDir, picture);
  if (!path) *fault = QStringLiteral("图片保存失败");
  return path;
}

// The size of a picture of `size` scaled down to at most `side` on its
// longest side (the same size when it is no larger).
QSize boundedSize(const QSize& size, int side) {
  if (size.width() <= side && size.height() <= side) return size;
  return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The newest rating of order `code` made by the customer of that order.
QJsonObject ratingOf(Database& db, const QString& code) {
  return db.row("SELECT r.* FROM ratings r JOIN orders o ON o.code = r.order_code AND o.user_code = r.user_code "
                "WHERE r.order_code = ? ORDER BY r.id DESC LIMIT 1",
                {code});
}

// Photos belong to the moments after the rating: an order code that became
// known later adds nothing to anyone's rating.
bool takesPhotos(const QJsonObject& rating, const QDateTime& now) {
  const QDateTime rated = QDateTime::fromString(rating.value("create_time").toString().left(19),
                                                QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return rated.isValid() && Clock::at(rated.date(), rated.time()).secsTo(now) <= Upload::kPhotoWindowSecs;
}

// The first empty photo slot of `rating`, or nullptr.
const char* freeSlot(const QJsonObject& rating) {
  for (const char* slot : kPhotoSlots)
    if (rating.value(slot).toString().isEmpty()) return slot;
  return nullptr;
}

// Whether any record still shows the picture `name`.
bool inUse(Database& db, const QString& name) {
  return db.scalar("SELECT (SELECT COUNT(*) FROM users WHERE cover = ?1) + (SELECT COUNT(*) FROM adverts WHERE cover = ?1) "
                   "+ (SELECT COUNT(*) FROM ratings WHERE pic_name1 = ?1 OR pic_name2 = ?1 OR pic_name3 = ?1)",
                   {name}) > 0;
}

// A copy of `from` named `to` in the same folder (a second link to the same
// file where the file system allows).
bool duplicate(const QString& from, const QString& to) {
  if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  return QFile::copy(from, to);
}

}  // namespace

std::optional<QString> Upload::acceptedName(const std::string& fileName) {
  static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9]+_6[0-9]{14,16}\\.jpg$"));
  QString base = QString::fromStdString(fileName);
  const qsizetype cut = std::max(base.lastIndexOf('/'), base.lastIndexOf('\\'));
  if (cut >= 0) base = base.mid(cut + 1);
  if (!kName.match(base).hasMatch()) return std::nullopt;
  return base;
}

QString Upload::ownerCode(const QString& acceptedName) { return acceptedName.left(acceptedName.indexOf('_')); }

QByteArray Upload::storedPicture(const std::string& body, QString* fault) {
  const QString badFormat = QStringLiteral("图片格式不正确");
  *fault = badFormat;
  if (body.size() < 4) return {};
  const auto byte = [&body](size_t i) { return static_cast<unsigned char>(body[i]); };
  if (byte(0) != 0xFF || byte(1) != 0xD8 || byte(2) != 0xFF) return {};
  if (byte(body.size() - 2) != 0xFF || byte(body.size() - 1) != 0xD9) return {};
  QByteArray bytes = QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpg");
  // size() reads the frame header only: a picture too large to decode is
  // refused before a single pixel is allocated.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return {};
  if (size.width() > kMaxSide || size.height() > kMaxSide || qint64(size.width()) * size.height() > kMaxPixels) {
    *fault = QStringLiteral("图片尺寸过大");
    return {};
  }
  // A picture coded in several scans is held whole while it decodes, however
  // far the decoder scales it: its size is bounded by what that takes.
  const auto header = JpegHeader::read(body);
  if (!header) return {};
  if (header->heldWhole() && header->coefficientBytes > kMaxHeldBytes) {
    *fault = QStringLiteral("图片尺寸过大");
    return {};
  }
  // The decoder scales while it decodes: a large picture never takes its
  // full size in memory. Its stored copy loses the header, so the picture is
  // turned upright first.
  const QSize bounded = boundedSize(size, kStoredSide);
  if (bounded != size) reader.setScaledSize(bounded);
  reader.setAutoTransform(true);
  QByteArray out = decoders().run<QByteArray>([&reader] {
    const QImage image = reader.read();
    if (image.isNull()) return QByteArray();
    QByteArray encoded;
    QBuffer device(&encoded);
    device.open(QIODevice::WriteOnly);
    if (!image.save(&device, "JPG", kStoredQuality)) return QByteArray();
    return encoded;
  });
  if (out.isEmpty()) return {};
  fault->clear();
  return out;
}

bool Upload::servableName(const std::string& name) {
  static const QRegularExpression kServable(QStringLiteral("^[A-Za-z0-9_-]{1,128}\\.(jpg|png)$"));
  return kServable.match(QString::fromStdString(name)).hasMatch();
}

QString Upload::newStoredName(const QString& imageDir) {
  static const char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  QString name;
  do {
    name.clear();
    for (int i = 0; i < 24; ++i) name += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(36)]);
    name += QStringLiteral(".jpg");
  } while (QFile::exists(QDir(imageDir).filePath(name)));
  return name;
}

bool Upload::renameCodedFiles(Database& db, const QString& imageDir) {
  const QDir folder(imageDir);
  std::map<QString, QString> renamed;  // old name -> new name
  std::vector<QString> made;           // new files, removed again if the database keeps the old names
  bool filesOk = true;
  const auto newName = [&](const QString& old) {
    auto it = renamed.find(old);
    if (it != renamed.end()) return it->second;
    const QString fresh = newStoredName(imageDir);
    if (QFile::exists(folder.filePath(old))) {
      if (duplicate(folder.filePath(old), folder.filePath(fresh)))
        made.push_back(folder.filePath(fresh));
      else
        filesOk = false;
    }
    renamed.emplace(old, fresh);
    return fresh;
  };
  const auto codedBy = [](const QString& name, const QString& code) {
    return !code.isEmpty() && name.startsWith(code + QLatin1Char('_'));
  };
  bool committed = false;
  {
    Database::Write write(db);
    for (const QJsonValue& v : db.rows("SELECT id, code, cover FROM users")) {
      const QJsonObject user = v.toObject();
      const QString cover = user.value("cover").toString();
      if (codedBy(cover, user.value("code").toString()))
        db.exec("UPDATE users SET cover = ? WHERE id = ?", {newName(cover), user.value("id").toInteger()});
    }
    for (const QJsonValue& v : db.rows("SELECT id, order_code, pic_name1, pic_name2, pic_name3 FROM ratings")) {
      const QJsonObject rating = v.toObject();
      for (const char* slot : kPhotoSlots) {
        const QString pic = rating.value(slot).toString();
        if (!codedBy(pic, rating.value("order_code").toString())) continue;
        const QByteArray sql = QByteArray("UPDATE ratings SET ") + slot + " = ? WHERE id = ?";
        db.exec(sql.constData(), {newName(pic), rating.value("id").toInteger()});
      }
    }
    committed = filesOk && write.commit();
  }
  if (!committed) {
    for (const QString& path : made) QFile::remove(path);
    return false;
  }
  for (const auto& [old, fresh] : renamed) QFile::remove(folder.filePath(old));
  return true;
}

void Upload::install(Router& router) {
  router.upload("phonec_updateUserCover.do", updateUserCover);
  router.upload("phonec_updateOrderImg.do", updateOrderImg);
  Context& ctx = router.context();
  router.http().Get("/orvn/img_small/([^/]+)", [&ctx](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    QFile file(QDir(ctx.imageDir).filePath(QString::fromStdString(name)));
    if (!servableName(name) || !file.open(QIODevice::ReadOnly)) {
      res.status = 404;
      res.set_content("Not Found", "text/plain");
      return;
    }
    const QByteArray bytes = file.readAll();
    res.set_content(bytes.toStdString(), name.ends_with(".png") ? "image/png" : "image/jpeg");
  });
}

// The customer named in the file name is found first; only then is the
// picture decoded and stored (outside any transaction), and the customer's
// row written against the row as it is then.
QJsonObject Upload::updateUserCover(const Call& call) {
  QJsonObject error;
  const auto name = namedFile(call, &error);
  if (!name) return error;
  Context& ctx = call.context();
  Database& db = ctx.db;
  const QString code = ownerCode(*name);
  {
    Database::Read read(db);
    if (Users::find(db, code).isEmpty()) return Reply::refuse("用户不存在");
  }
  QString fault;
  const auto path = storeRequestPicture(call, &fault);
  if (!path) return Reply::refuse(fault);
  const QString stored = QFileInfo(*path).fileName();

  QJsonObject reply;
  QString previous;
  bool committed = false;
  {
    Database::Write write(db);
    const QJsonObject user = Users::find(db, code);
    if (user.isEmpty()) {
      reply = Reply::refuse("用户不存在");
    } else {
      previous = user.value("cover").toString();
      db.exec("UPDATE users SET cover = ? WHERE id = ?", {stored, user.value("id").toInteger()});
      // The picture it replaces goes once the change is kept, unless something else still shows it.
      if (previous.isEmpty() || !servableName(previous.toStdString()) || inUse(db, previous)) previous.clear();
      reply = Reply::ok(QJsonValue::Undefined, stored);
    }
    committed = write.commit();
  }
  if (!committed || reply.value("return_code").toInt() != 1) QFile::remove(*path);
  if (!committed) return Reply::refuse(kBusy);
  if (!previous.isEmpty()) QFile::remove(QDir(ctx.imageDir).filePath(previous));
  return reply;
}

// The order's fresh rating is found first, and a wrong order code counts
// against the peer address; only then is the picture decoded and stored, and
// the rating's first empty slot written against the rating as it is then.
QJsonObject Upload::updateOrderImg(const Call& call) {
  QJsonObject error;
  const auto name = namedFile(call, &error);
  if (!name) return error;
  Context& ctx = call.context();
  Database& db = ctx.db;
  const std::string& address = call.request().remote_addr;
  if (ctx.photoMisses.exhausted(address)) return Reply::refuse(kBusy);
  const QString code = ownerCode(*name);
  QJsonObject rating;
  {
    Database::Read read(db);
    rating = ratingOf(db, code);
  }
  if (rating.isEmpty() || !takesPhotos(rating, ctx.clock.now())) {
    ctx.photoMisses.allow(address);  // counts the miss
    return Reply::refuse(rating.isEmpty() ? "订单尚未评价" : "评价已超过上传图片的时间");
  }
  if (!freeSlot(rating)) return Reply::refuse("每条评价最多上传3张图片");
  QString fault;
  const auto path = storeRequestPicture(call, &fault);
  if (!path) return Reply::refuse(fault);
  const QString stored = QFileInfo(*path).fileName();

  QJsonObject reply;
  bool committed = false;
  {
    Database::Write write(db);
    rating = ratingOf(db, code);
    const char* slot = rating.isEmpty() ? nullptr : freeSlot(rating);
    if (rating.isEmpty() || !takesPhotos(rating, ctx.clock.now())) {
      reply = Reply::refuse(rating.isEmpty() ? "订单尚未评价" : "评价已超过上传图片的时间");
    } else if (!slot) {
      reply = Reply::refuse("每条评价最多上传3张图片");
    } else {
      const QByteArray sql = QByteArray("UPDATE ratings SET ") + slot + " = ? WHERE id = ?";
      db.exec(sql.constData(), {stored, rating.value("id").toInteger()});
      reply = Reply::ok(QJsonValue::Undefined, stored);
    }
    committed = write.commit();
  }
  if (!committed || reply.value("return_code").toInt() != 1) QFile::remove(*path);
  if (!committed) return Reply::refuse(kBusy);
  return reply;
}

}  // namespace server

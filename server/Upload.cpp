#include "Upload.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>

#include "Call.h"
#include "Context.h"
#include "Reply.h"
#include "Router.h"
#include "Users.h"

namespace server {
namespace {

// Checks the part "file" and returns its accepted name, or a refusal in `error`.
std::optional<QString> checkedFile(const Call& call, QJsonObject* error) {
  const httplib::Request& req = call.request();
  if (!req.is_multipart_form_data() || !req.has_file("file")) {
    *error = Reply::refuse("请选择图片");
    return std::nullopt;
  }
  const httplib::MultipartFormData file = req.get_file_value("file");
  const auto name = Upload::acceptedName(file.filename);
  if (!name) {
    *error = Reply::refuse("图片名称不正确");
    return std::nullopt;
  }
  if (file.content.size() > Upload::kMaxBytes) {
    *error = Reply::refuse("图片不能超过5M");
    return std::nullopt;
  }
  if (!Upload::isJpeg(file.content)) {
    *error = Reply::refuse("图片格式不正确");
    return std::nullopt;
  }
  return name;
}

bool store(const Call& call, const QString& name) {
  const std::string& content = call.request().get_file_value("file").content;
  QSaveFile out(QDir(call.context().imageDir).filePath(name));
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  out.write(content.data(), static_cast<qint64>(content.size()));
  return out.commit();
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

bool Upload::isJpeg(const std::string& body) {
  if (body.size() < 4) return false;
  const auto byte = [&body](size_t i) { return static_cast<unsigned char>(body[i]); };
  if (byte(0) != 0xFF || byte(1) != 0xD8 || byte(2) != 0xFF) return false;
  if (byte(body.size() - 2) != 0xFF || byte(body.size() - 1) != 0xD9) return false;
  QImage image;
  return image.loadFromData(reinterpret_cast<const uchar*>(body.data()), static_cast<int>(body.size()), "JPG");
}

bool Upload::servableName(const std::string& name) {
  static const QRegularExpression kServable(QStringLiteral("^[A-Za-z0-9_-]{1,128}\\.(jpg|png)$"));
  return kServable.match(QString::fromStdString(name)).hasMatch();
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

QJsonObject Upload::updateUserCover(const Call& call) {
  QJsonObject error;
  const auto name = checkedFile(call, &error);
  if (!name) return error;
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, ownerCode(*name));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  if (!store(call, *name)) return Reply::refuse("图片保存失败");
  db.exec("UPDATE users SET cover = ? WHERE id = ?", {*name, user.value("id").toInteger()});
  return Reply::ok(QJsonValue::Undefined, *name);
}

QJsonObject Upload::updateOrderImg(const Call& call) {
  QJsonObject error;
  const auto name = checkedFile(call, &error);
  if (!name) return error;
  Database& db = call.context().db;
  const QString orderCode = ownerCode(*name);
  const QJsonArray ratings = db.rows("SELECT * FROM ratings WHERE order_code = ? ORDER BY id DESC", {orderCode});
  if (ratings.isEmpty()) return Reply::refuse("订单尚未评价");
  for (const QJsonValue& v : ratings) {
    const QJsonObject rating = v.toObject();
    for (const char* slot : {"pic_name1", "pic_name2", "pic_name3"})
      if (rating.value(slot).toString() == *name) return Reply::ok(QJsonValue::Undefined, *name);
  }
  for (const QJsonValue& v : ratings) {
    const QJsonObject rating = v.toObject();
    for (const char* slot : {"pic_name1", "pic_name2", "pic_name3"}) {
      if (!rating.value(slot).toString().isEmpty()) continue;
      if (!store(call, *name)) return Reply::refuse("图片保存失败");
      const QByteArray sql = QByteArray("UPDATE ratings SET ") + slot + " = ? WHERE id = ?";
      db.exec(sql.constData(), {*name, rating.value("id").toInteger()});
      return Reply::ok(QJsonValue::Undefined, *name);
    }
  }
  return Reply::refuse("每条评价最多上传3张图片");
}

}  // namespace server

/*
 * Tests rating delivered orders and the two picture uploads (customer avatars and rating photos)
 * through the server's HTTP routes. Each test starts from the demo data the ServerFixture
 * provides: the demo customer, three demo ratings and demo pictures. It drives the server with the
 * fixture's request helpers plus the ones here; deliveredOrder must come before rate, and a rating
 * must exist before a photo is attached to it. Uploads are multipart posts with one file part
 * whose file name carries the owner's code. The tests check the reply and what the picture route
 * then serves, and compare sorted file listings of the test folder to show that a refused upload
 * leaves no file behind. PhotoMissLimitTest reuses the whole fixture with a small per-address
 * budget for photo uploads that name orders without a rating.
 */
#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "Database.h"
#include "FromAddress.h"
#include "ServerFixture.h"
#include "Upload.h"

namespace server::test {
namespace {

// Builds a JPEG of one flat colour at the given size, so tests can choose the header's dimensions
// and check the centre colour after the server encodes it again. Above one million pixels it
// switches to 8-bit grey: 4096 x 4096 is about 16.8 million pixels, 16 MB in grey against 64 MB in
// RGB32. The default 40 x 30, only 1200 pixels, stays in colour.
std::string jpeg(int width = 40, int height = 30) {
  // Large pictures in grey, so that making them takes a byte a pixel.
  QImage image(width, height, width * height > 1'000'000 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  image.fill(QColor(244, 101, 33));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes.toStdString();
}

// Adds order, rating and upload helpers on top of ServerFixture; the tests below share its
// server_, client_ and dir_.
class RatingUploadTest : public ServerFixture {
 protected:
  // A delivered order of the demo customer, ready to rate.
  void deliveredOrder(const std::string& orderCode) {
    // A fatal assertion inside a void helper returns only from this helper, not from the calling
    // test, so the caller carries on after a failed order.
    ASSERT_EQ(code(placeOrder(orderCode)), 1);
    advance(orderCode, 3);
  }
  // Sends a complete valid rating by the demo customer with scores 5, 4 and 3. Each key in
  // overrides replaces the default of the same key, so {{"send_service", "0"}} changes only that
  // score and keeps the rest valid.
  QJsonObject rate(const std::string& orderCode, Params overrides = {}) {
    Params p{{"order_code", orderCode}, {"send_service", "5"}, {"oils_service", "4"}, {"global_service", "3"},
             {"notes", "很好"}, {"driver_code", "D001"}, {"user_code", kDemoUser}};
    for (const auto& [k, v] : overrides) p[k] = v;
    return op("phonec_updateOrderRates.do", p);
  }
  // Posts body to /orvn/<endpoint> as the single multipart part named file, with the given file
  // name, and returns the JSON reply. When no response arrives it records a failure and returns an
  // empty object.
  QJsonObject upload(const std::string& endpoint, const std::string& fileName, const std::string& body) {
    httplib::MultipartFormDataItems items{{"file", body, fileName, "image/jpg"}};
    auto res = client_->Post(("/orvn/" + endpoint).c_str(), items);
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, 200);
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  }
  // A name of the server's own making: no code of a customer or an order in it.
  static bool storedName(const std::string& name) {
    // Exactly 24 lower-case letters or digits before .jpg. The function-local static compiles the
    // pattern once for all calls.
    static const QRegularExpression kStored(QStringLiteral("^[a-z0-9]{24}\\.jpg$"));
    return kStored.match(QString::fromStdString(name)).hasMatch();
  }
  // Starts a new Server on the same database file under dir_ and points client_ at its new port.
  // The caller stops the previous server first, as the renaming test does.
  void restart() {
    Options options;
    options.dbPath = dir_.filePath("data/orvane.db").toStdString();
    server_ = std::make_unique<Server>(options);
    ASSERT_TRUE(server_->start());
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    client_->set_read_timeout(20, 0);
  }
  // The picture served under `stored`, decoded.
  QImage served(const std::string& stored) {
    auto res = client_->Get("/orvn/img_small/" + stored);
    EXPECT_TRUE(res && res->status == 200) << stored;
    if (!res) return {};
    return QImage::fromData(QByteArray::fromStdString(res->body), "JPG");
  }
  // Lists every file below root, recursively, sorted by path, so listings taken before and after
  // requests compare equal whatever order the directory is walked in.
  QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
  }
};

// Rates with changed notes and checks three views. The order moves to state 4 in the customer's
// list. The customer's own view of the rating has no name or cover. In the public feed the new
// rating comes first and carries the customer's name and cover.
TEST_F(RatingUploadTest, RatingADeliveredOrderFinishesIt) {
  deliveredOrder("6100");
  ASSERT_EQ(code(rate("6100", {{"notes", "准时送达"}})), 1);
  EXPECT_EQ(list("phonec_queryUserOrder.do", {{"state", "4"}, {"page", "1"}, {"user_code", kDemoUser}}).size(), 1);
  const QJsonObject reply = op("phonec_getOrderAppraise.do", {{"user_code", kDemoUser}, {"order_code", "6100"}});
  ASSERT_EQ(code(reply), 1);
  const QJsonObject rating = reply.value("return_data").toObject();
  EXPECT_EQ(rating.value("notes").toString(), "准时送达");
  EXPECT_EQ(rating.value("send_service").toInt(), 5);
  EXPECT_EQ(rating.value("oils_service").toInt(), 4);
  EXPECT_EQ(rating.value("global_service").toInt(), 3);
  EXPECT_EQ(rating.value("create_time").toString().size(), 21);
  EXPECT_FALSE(rating.contains("cover"));
  EXPECT_FALSE(rating.contains("person_name"));

  const QJsonArray feed = list("phonec_queryAllOrderAppraise.do", {{"page", "1"}});
  ASSERT_EQ(feed.size(), 4);  // three demo ratings before
  EXPECT_EQ(feed[0].toObject().value("notes").toString(), "准时送达");
  EXPECT_EQ(feed[0].toObject().value("person_name").toString(), "演示用户");
  EXPECT_EQ(feed[0].toObject().value("cover").toString(), "avatar_1.jpg");
}

TEST_F(RatingUploadTest, RatingRefusals) {
  ASSERT_EQ(code(placeOrder("6200")), 1);
  EXPECT_EQ(info(rate("6200")), "该订单当前不能评价") << "state 0";
  deliveredOrder("6201");
  const struct {
    Params overrides;
    const char* message;
  } cases[] = {
      {{{"user_code", "U1002"}}, "订单不存在"},
      {{{"user_code", ""}}, "用户不存在"},
      {{{"order_code", "nope"}}, "订单不存在"},
      {{{"send_service", "0"}}, "请为每一项评分"},
      {{{"oils_service", "6"}}, "请为每一项评分"},
      {{{"global_service", "4.5"}}, "请为每一项评分"},
      {{{"driver_code", "D002"}}, "司机信息不符"},
  };
  // None of these refusals may record a rating; otherwise the valid rating on the next line would
  // be refused as a repeat.
  for (const auto& c : cases) EXPECT_EQ(info(rate("6201", c.overrides)), c.message);
  ASSERT_EQ(code(rate("6201")), 1);
  EXPECT_EQ(info(rate("6201")), "该订单已评价");
  EXPECT_EQ(info(op("phonec_getOrderAppraise.do", {{"user_code", kDemoUser}, {"order_code", "6200"}})), "该订单暂无评价");
  // Another customer asking about this rated order gets the same reply as for an order with no
  // rating.
  EXPECT_EQ(info(op("phonec_getOrderAppraise.do", {{"user_code", "U1002"}, {"order_code", "6201"}})), "该订单暂无评价");
}

// Nine new ratings plus the three demo ones make 12. At ten a page, page 1 holds 10, page 2 the
// remaining 2 and page 3 none. Orders run from 6310 to 6318, and the newest, 6318, heads page 1.
TEST_F(RatingUploadTest, PublicFeedIsPaged) {
  for (int i = 0; i < 9; ++i) {
    const std::string order = "63" + std::to_string(10 + i);
    deliveredOrder(order);
    ASSERT_EQ(code(rate(order, {{"notes", order}})), 1);
  }
  const QJsonArray first = list("phonec_queryAllOrderAppraise.do", {{"page", "1"}});
  ASSERT_EQ(first.size(), 10);
  EXPECT_EQ(first[0].toObject().value("notes").toString(), "6318");
  EXPECT_EQ(list("phonec_queryAllOrderAppraise.do", {{"page", "2"}}).size(), 2);
  EXPECT_EQ(list("phonec_queryAllOrderAppraise.do", {{"page", "3"}}).size(), 0);
}

// The sent file name is not used for storage. The reply's info is a server-made name, the picture
// route serves it as image/jpeg, and no file exists under the sent name.
TEST_F(RatingUploadTest, AvatarIsStoredUnderARandomNameAndServed) {
  const std::string body = jpeg();
  const QJsonObject reply = upload("phonec_updateUserCover.do", "U1001_6150000000000123.jpg", body);
  ASSERT_EQ(code(reply), 1) << info(reply);
  const std::string stored = info(reply);
  EXPECT_TRUE(storedName(stored)) << stored;
  auto image = client_->Get("/orvn/img_small/" + stored);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
  EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg");
  // Stored as the server encoded it again: the same picture.
  const QImage picture = QImage::fromData(QByteArray::fromStdString(image->body), "JPG");
  EXPECT_EQ(picture.size(), QSize(40, 30));
  const QColor centre = picture.pixelColor(20, 15);
  // A tolerance of 8 per channel allows for JPEG loss across the two encodings.
  EXPECT_NEAR(centre.red(), 244, 8);
  EXPECT_NEAR(centre.green(), 101, 8);
  EXPECT_NEAR(centre.blue(), 33, 8);
  EXPECT_FALSE(QFile::exists(QDir(imageDir()).filePath("U1001_6150000000000123.jpg")));
  const QJsonObject login = op("phonec_login.do", {{"login_name", kDemoPhone}, {"pwd", kDemoPwd}});
  // Login reports the cover as a path ending in /img_small/ followed by the stored name.
  EXPECT_TRUE(login.value("return_data").toObject().value("cover").toString().endsWith(QString::fromStdString("/img_small/" + stored)));
}

// Each new avatar deletes the file of the one it replaces: the first upload removes the demo
// avatar_1.jpg, and the second removes the first. The two stored names differ although the same
// name was sent both times.
TEST_F(RatingUploadTest, AReplacedAvatarIsRemoved) {
  ASSERT_TRUE(QFile::exists(QDir(imageDir()).filePath("avatar_1.jpg")));  // the demo customer's first avatar
  const std::string first = info(upload("phonec_updateUserCover.do", "U1001_6150000000000001.jpg", jpeg()));
  const std::string second = info(upload("phonec_updateUserCover.do", "U1001_6150000000000001.jpg", jpeg(50, 50)));
  ASSERT_TRUE(storedName(first) && storedName(second)) << first << " " << second;
  EXPECT_NE(first, second);
  EXPECT_FALSE(QFile::exists(QDir(imageDir()).filePath("avatar_1.jpg")));
  EXPECT_FALSE(QFile::exists(QDir(imageDir()).filePath(QString::fromStdString(first))));
  EXPECT_TRUE(QFile::exists(QDir(imageDir()).filePath(QString::fromStdString(second))));
  // Another customer's avatar stays.
  EXPECT_TRUE(QFile::exists(QDir(imageDir()).filePath("avatar_2.jpg")));
}

// The tests expect both a side bound and a pixel-count bound. 4097 x 4097 is refused while 4096 x
// 4096 is accepted, and a side of 8193 is refused even when the other side is 8. The folder
// listing must not change.
TEST_F(RatingUploadTest, PicturesTooLargeToDecodeAreRefusedFromTheirHeader) {
  const QStringList before = filesUnder(dir_.path());
  // Files of a few kilobytes that would decode to many megabytes.
  const struct {
    int width, height;
  } bombs[] = {{5000, 5000}, {8193, 8}, {8, 8193}, {4097, 4097}};
  for (const auto& b : bombs) {
    const QJsonObject reply = upload("phonec_updateUserCover.do", "U1001_6150000000000001.jpg", jpeg(b.width, b.height));
    EXPECT_EQ(code(reply), 0) << b.width << "x" << b.height;
    EXPECT_EQ(info(reply), "图片尺寸过大") << b.width << "x" << b.height;
  }
  EXPECT_EQ(filesUnder(dir_.path()), before);
  // The largest accepted picture still goes in.
  EXPECT_EQ(code(upload("phonec_updateUserCover.do", "U1001_6150000000000001.jpg", jpeg(4096, 4096))), 1);
}

// The longer side is brought down to 1280 and the other side is scaled by the same factor. 2560 x
// 1920 halves to 1280 x 960, 1200 x 2400 becomes 640 x 1280, and 4096 x 4096 becomes 1280 x 1280.
// 1280 x 800 is already within bounds and keeps its size. Order 6404 is rated first so that its
// photo case is accepted.
TEST_F(RatingUploadTest, StoredPicturesAreEncodedAgainAtABoundedSize) {
  deliveredOrder("6404");
  ASSERT_EQ(code(rate("6404")), 1);
  const struct {
    const char* endpoint;
    const char* fileName;
    QSize sent, stored;
  } cases[] = {
      {"phonec_updateUserCover.do", "U1001_6150000000000001.jpg", {4096, 4096}, {1280, 1280}},
      {"phonec_updateUserCover.do", "U1001_6150000000000002.jpg", {2560, 1920}, {1280, 960}},
      {"phonec_updateUserCover.do", "U1001_6150000000000003.jpg", {1200, 2400}, {640, 1280}},
      {"phonec_updateUserCover.do", "U1001_6150000000000004.jpg", {1280, 800}, {1280, 800}},
      {"phonec_updateOrderImg.do", "6404_6150000000000001.jpg", {4096, 2048}, {1280, 640}},
  };
  for (const auto& c : cases) {
    const std::string body = jpeg(c.sent.width(), c.sent.height());
    const QJsonObject reply = upload(c.endpoint, c.fileName, body);
    ASSERT_EQ(code(reply), 1) << c.fileName << ": " << info(reply);
    auto res = client_->Get("/orvn/img_small/" + info(reply));
    ASSERT_TRUE(res && res->status == 200) << c.fileName;
    // What a viewer's app decodes is the size the stored file's header gives.
    QByteArray bytes = QByteArray::fromStdString(res->body);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader(&buffer, "jpg").size(), c.stored) << c.fileName << ", a file of " << body.size() << " bytes";
    const QImage picture = QImage::fromData(bytes, "JPG");
    EXPECT_EQ(picture.size(), c.stored) << c.fileName;
    // Grey levels are compared because jpeg() makes the large pictures in grey, and a colour
    // picture and its grey version give about the same qGray.
    EXPECT_NEAR(qGray(picture.pixel(picture.width() / 2, picture.height() / 2)), qGray(QColor(244, 101, 33).rgb()), 8)
        << c.fileName;
  }
}

// Owner checks come first. With an unknown customer, or an order without a rating, a broken or
// oversized picture gets the owner refusal. Picture errors show only once the owner is known.
TEST_F(RatingUploadTest, TheOwnerIsFoundBeforeThePictureIsLookedAt) {
  deliveredOrder("6405");  // delivered, not rated
  const std::string good = jpeg();
  // The first 20 bytes of a valid JPEG, then 200 filler bytes, then the JPEG end marker: a file
  // that starts like a JPEG but does not decode.
  const std::string broken = good.substr(0, 20) + std::string(200, 'x') + "\xFF\xD9";
  const std::string huge = jpeg(5000, 5000);
  const struct {
    const char* endpoint;
    const char* fileName;
    // A reference, so each case points at good, broken or huge without copying them; all three
    // outlive the array.
    const std::string& body;
    const char* message;
  } cases[] = {
      {"phonec_updateUserCover.do", "U9999_6150000000000001.jpg", broken, "用户不存在"},
      {"phonec_updateUserCover.do", "U9999_6150000000000001.jpg", huge, "用户不存在"},
      {"phonec_updateOrderImg.do", "6405_6150000000000001.jpg", broken, "订单尚未评价"},
      {"phonec_updateOrderImg.do", "6999_6150000000000001.jpg", huge, "订单尚未评价"},
      // The owner known, the picture is looked at.
      {"phonec_updateUserCover.do", "U1001_6150000000000001.jpg", broken, "图片格式不正确"},
      {"phonec_updateUserCover.do", "U1001_6150000000000001.jpg", huge, "图片尺寸过大"},
  };
  const QStringList before = filesUnder(dir_.path());
  for (const auto& c : cases) {
    const QJsonObject reply = upload(c.endpoint, c.fileName, c.body);
    EXPECT_EQ(code(reply), 0) << c.fileName;
    EXPECT_EQ(info(reply), c.message) << c.fileName << " (" << c.body.size() << " bytes)";
  }
  EXPECT_EQ(filesUnder(dir_.path()), before);
}

TEST_F(RatingUploadTest, UploadRefusalsWriteNothing) {
  const QStringList before = filesUnder(dir_.path());
  const std::string good = jpeg();
  // The valid JPEG without its last two bytes, then 5 MiB of zeros, then the end marker: just over
  // 5 MiB in all, so it is refused on size whatever its contents.
  std::string tooBig = good.substr(0, good.size() - 2) + std::string(5 * 1024 * 1024, '\0') + "\xFF\xD9";
  const struct {
    std::string fileName;
    std::string body;
    const char* message;
  } cases[] = {
      {"../x.jpg", good, "图片名称不正确"},
      {"../U1001_6150000000000001.jpeg", good, "图片名称不正确"},
      {"/etc/passwd", good, "图片名称不正确"},
      {"/tmp/evil.jpg", good, "图片名称不正确"},
      {"U1001_615000000000.jpg", good, "图片名称不正确"},            // too few digits
      {"U1001_5150000000000001.jpg", good, "图片名称不正确"},        // not starting with 6
      {"U1001_6150000000000001.png", good, "图片名称不正确"},
      {"U-1001_6150000000000001.jpg", good, "图片名称不正确"},
      {"U1001_6150000000000001.jpg\n", good, "请选择图片"},  // a broken part header is no file
      {"", good, "图片名称不正确"},
      {"U1001_6150000000000001.jpg", "not a jpeg at all", "图片格式不正确"},
      {"U1001_6150000000000001.jpg", "\xFF\xD8\xFF garbage \xFF\xD9", "图片格式不正确"},
      {"U1001_6150000000000001.jpg", tooBig, "图片不能超过5M"},
      {"U9999_6150000000000001.jpg", good, "用户不存在"},
  };
  for (const auto& c : cases) {
    const QJsonObject reply = upload("phonec_updateUserCover.do", c.fileName, c.body);
    EXPECT_EQ(code(reply), 0) << c.fileName;
    EXPECT_EQ(info(reply), c.message) << c.fileName;
  }
  EXPECT_EQ(filesUnder(dir_.path()), before);
  // These targets lie outside the image folder; the second one lies outside dir_, so the listing
  // comparison cannot cover it and it is checked directly.
  EXPECT_FALSE(QFile::exists(QDir(dir_.path()).filePath("data/x.jpg")));
  EXPECT_FALSE(QFile::exists("/tmp/evil.jpg"));
}

// Directory parts of the sent name are dropped, so the picture lands in the image folder under a
// stored name and not in a folder above it.
TEST_F(RatingUploadTest, PathPartsAreStrippedToTheImageFolder) {
  const QJsonObject reply = upload("phonec_updateUserCover.do", "../../U1001_6150000000000777.jpg", jpeg());
  ASSERT_EQ(code(reply), 1);
  EXPECT_TRUE(QFile::exists(QDir(imageDir()).filePath(QString::fromStdString(info(reply)))));
  EXPECT_FALSE(QFile::exists(QDir(dir_.path()).filePath("U1001_6150000000000777.jpg")));
  EXPECT_FALSE(QFile::exists(QDir(dir_.path()).filePath(QString::fromStdString(info(reply)))));
}

// A photo sent before the rating is refused. After the rating, three photos fill pic_name1 to
// pic_name3 in upload order, and a fourth is refused.
TEST_F(RatingUploadTest, RatingPhotosFillThreeSlots) {
  deliveredOrder("6400");
  EXPECT_EQ(info(upload("phonec_updateOrderImg.do", "6400_6150000000000001.jpg", jpeg())), "订单尚未评价");
  ASSERT_EQ(code(rate("6400")), 1);
  std::vector<std::string> stored;
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "6400_615000000000000" + std::to_string(i) + ".jpg";
    const QJsonObject reply = upload("phonec_updateOrderImg.do", name, jpeg());
    ASSERT_EQ(code(reply), 1) << info(reply);
    EXPECT_TRUE(storedName(info(reply))) << info(reply);
    stored.push_back(info(reply));
  }
  EXPECT_EQ(info(upload("phonec_updateOrderImg.do", "6400_6150000000000004.jpg", jpeg())), "每条评价最多上传3张图片");
  const QJsonObject rating =
      op("phonec_getOrderAppraise.do", {{"user_code", kDemoUser}, {"order_code", "6400"}}).value("return_data").toObject();
  EXPECT_EQ(rating.value("pic_name1").toString().toStdString(), stored[0]);
  EXPECT_EQ(rating.value("pic_name3").toString().toStdString(), stored[2]);
  auto image = client_->Get("/orvn/img_small/" + stored[1]);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
}

// The admin clock offset moves the server's time. Upload::kPhotoWindowSecs plus 60 seconds after
// the rating is past the window; minus 60 is inside it again, so the second offset replaces the
// first rather than adding to it.
TEST_F(RatingUploadTest, PhotosAreTakenOnlyShortlyAfterTheRating) {
  deliveredOrder("6401");
  ASSERT_EQ(code(rate("6401")), 1);
  const QStringList before = filesUnder(dir_.path());
  // Later on, knowing the order's code is not enough to add to its rating.
  admin("POST", "/admin/clock", {{"offset", std::to_string(Upload::kPhotoWindowSecs + 60)}});
  const QJsonObject late = upload("phonec_updateOrderImg.do", "6401_6150000000000001.jpg", jpeg());
  EXPECT_EQ(code(late), 0);
  EXPECT_EQ(info(late), "评价已超过上传图片的时间");
  // The late refusal writes no file and leaves pic_name1 empty.
  EXPECT_EQ(filesUnder(dir_.path()), before);
  const QJsonObject rating =
      op("phonec_getOrderAppraise.do", {{"user_code", kDemoUser}, {"order_code", "6401"}}).value("return_data").toObject();
  EXPECT_EQ(rating.value("pic_name1").toString(), "");
  admin("POST", "/admin/clock", {{"offset", std::to_string(Upload::kPhotoWindowSecs - 60)}});
  EXPECT_EQ(code(upload("phonec_updateOrderImg.do", "6401_6150000000000001.jpg", jpeg())), 1);
}

// Every picture name in the feed must be a server-made name, a demo name such as avatar_1.jpg, or
// empty; a name carrying a customer or order code fails the check.
TEST_F(RatingUploadTest, ThePublicFeedNamesNoCustomerOrOrder) {
  deliveredOrder("6402");
  ASSERT_EQ(code(rate("6402")), 1);
  ASSERT_EQ(code(upload("phonec_updateOrderImg.do", "6402_6150000000000001.jpg", jpeg())), 1);
  ASSERT_EQ(code(upload("phonec_updateUserCover.do", "U1001_6150000000000001.jpg", jpeg())), 1);
  const QJsonArray feed = list("phonec_queryAllOrderAppraise.do", {{"page", "1"}});
  ASSERT_FALSE(feed.isEmpty());
  // Every picture is the server's own random name or a demo picture.
  static const QRegularExpression kDemo(QStringLiteral("^(avatar|rate)_[0-9]\\.jpg$"));
  int stored = 0;
  for (const QJsonValue& v : feed) {
    const QJsonObject entry = v.toObject();
    for (const char* key : {"cover", "pic_name1", "pic_name2", "pic_name3"}) {
      const QString name = entry.value(key).toString();
      if (storedName(name.toStdString())) ++stored;
      else EXPECT_TRUE(name.isEmpty() || kDemo.match(name).hasMatch()) << key << ": " << name.toStdString();
    }
  }
  EXPECT_EQ(stored, 2);  // the new avatar and the photo
}

// Files named after a customer or an order code, with database rows pointing at them, get stored
// names when the server starts again. The cover and pic_name2 switch to names that pass
// storedName, the route serves the bytes as written, and the old files are gone.
TEST_F(RatingUploadTest, PicturesNamedAfterTheirCodesAreRenamedOnStart) {
  deliveredOrder("6403");
  ASSERT_EQ(code(rate("6403")), 1);
  const QDir images(imageDir());
  const std::string avatar = "U1001_6150000000000009.jpg", photo = "6403_6150000000000009.jpg";
  const std::string avatarBody = jpeg(10, 10), photoBody = jpeg(20, 20);
  // As an earlier version of the server stored them.
  server_->stop();
  for (const auto& [name, body] : {std::pair{avatar, avatarBody}, std::pair{photo, photoBody}}) {
    QFile file(images.filePath(QString::fromStdString(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body.data(), qint64(body.size()));
  }
  {
    // The block ends the Database object before restart(). Each exec must change exactly one row.
    Database db;
    ASSERT_TRUE(db.open(dir_.filePath("data/orvane.db")));
    ASSERT_EQ(db.exec("UPDATE users SET cover = ? WHERE code = ?", {QString::fromStdString(avatar), QString::fromStdString(kDemoUser)}), 1);
    ASSERT_EQ(db.exec("UPDATE ratings SET pic_name2 = ? WHERE order_code = '6403'", {QString::fromStdString(photo)}), 1);
  }
  restart();

  const QJsonObject login = op("phonec_login.do", {{"login_name", kDemoPhone}, {"pwd", kDemoPwd}});
  // section('/', -1) keeps the text after the last slash, which is the bare file name from the
  // cover path.
  const QString cover = login.value("return_data").toObject().value("cover").toString().section('/', -1);
  const QString pic = op("phonec_getOrderAppraise.do", {{"user_code", kDemoUser}, {"order_code", "6403"}})
                          .value("return_data").toObject().value("pic_name2").toString();
  EXPECT_TRUE(storedName(cover.toStdString())) << cover.toStdString();
  EXPECT_TRUE(storedName(pic.toStdString())) << pic.toStdString();
  for (const auto& [name, body] : {std::pair{cover.toStdString(), avatarBody}, std::pair{pic.toStdString(), photoBody}}) {
    auto image = client_->Get("/orvn/img_small/" + name);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    // Byte-for-byte equality shows the pictures are renamed on start without being encoded again.
    EXPECT_EQ(image->body, body);
  }
  EXPECT_FALSE(images.exists(QString::fromStdString(avatar)));
  EXPECT_FALSE(images.exists(QString::fromStdString(photo)));
}

// A path with encoded slashes, the database's own file name and a missing picture all get 404. The
// demo picture adv1.jpg is served and decodes.
TEST_F(RatingUploadTest, ImageFolderServesOnlyPlainNames) {
  for (const char* path : {"/orvn/img_small/..%2Fdata%2Forvane.db", "/orvn/img_small/orvane.db", "/orvn/img_small/nothing.jpg",
                           "/orvn/img_small/%2Fetc%2Fpasswd"}) {
    auto res = client_->Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
  auto demo = client_->Get("/orvn/img_small/adv1.jpg");
  ASSERT_TRUE(demo);
  EXPECT_EQ(demo->status, 200);
  QImage image;
  EXPECT_TRUE(image.loadFromData(QByteArray::fromStdString(demo->body), "JPG"));
}

// The same fixture with a per-address budget of 3 photo uploads that name orders without a rating,
// set on logins_ in the constructor.
class PhotoMissLimitTest : public RatingUploadTest {
 protected:
  PhotoMissLimitTest() {
    logins_.photoMissBurst = 3;
    logins_.photoMissPerSecond = 0.001;  // no refill within the test
  }
};

TEST_F(PhotoMissLimitTest, WrongOrderCodesAreLimitedPerAddress) {
  deliveredOrder("6500");
  ASSERT_EQ(code(rate("6500")), 1);
  const std::string photo = jpeg();
  ASSERT_EQ(code(upload("phonec_updateOrderImg.do", "6500_6150000000000001.jpg", photo)), 1)
      << "a photo of a rated order counts nothing";
  for (int i = 0; i < 3; ++i) {
    const std::string guess = "65" + std::to_string(10 + i) + "_6150000000000001.jpg";
    EXPECT_EQ(info(upload("phonec_updateOrderImg.do", guess, photo)), "订单尚未评价") << guess;
  }
  const QStringList before = filesUnder(dir_.path());
  const QJsonObject refused = upload("phonec_updateOrderImg.do", "6513_6150000000000001.jpg", photo);
  EXPECT_EQ(code(refused), 0);
  EXPECT_EQ(info(refused), "系统繁忙，请稍后再试");
  EXPECT_EQ(info(upload("phonec_updateOrderImg.do", "6500_6150000000000002.jpg", photo)), "系统繁忙，请稍后再试")
      << "beyond the limit every photo of that address waits";
  EXPECT_EQ(filesUnder(dir_.path()), before);
  EXPECT_EQ(code(upload("phonec_updateUserCover.do", "U1001_6150000000000001.jpg", photo)), 1)
      << "avatars are not held up";

  const QJsonObject other = uploadFrom(server_->port(), "127.0.0.2", "phonec_updateOrderImg.do",
                                       "6500_6150000000000002.jpg", photo);
  EXPECT_EQ(code(other), 1) << "another address attaches its photo: " << info(other);
  const QJsonObject rating =
      op("phonec_getOrderAppraise.do", {{"user_code", kDemoUser}, {"order_code", "6500"}}).value("return_data").toObject();
  EXPECT_EQ(rating.value("pic_name2").toString().toStdString(), info(other));
}

}  // namespace
}  // namespace server::test

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include "ServerFixture.h"

namespace server::test {
namespace {

std::string jpeg(int width = 40, int height = 30) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(244, 101, 33));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes.toStdString();
}

class RatingUploadTest : public ServerFixture {
 protected:
  // A delivered order of the demo customer, ready to rate.
  void deliveredOrder(const std::string& orderCode) {
    ASSERT_EQ(code(placeOrder(orderCode)), 1);
    advance(orderCode, 3);
  }
  QJsonObject rate(const std::string& orderCode, Params overrides = {}) {
    Params p{{"order_code", orderCode}, {"send_service", "5"}, {"oils_service", "4"}, {"global_service", "3"},
             {"notes", "很好"}, {"driver_code", "D001"}, {"user_code", kDemoUser}};
    for (const auto& [k, v] : overrides) p[k] = v;
    return op("phonec_updateOrderRates.do", p);
  }
  QJsonObject upload(const std::string& endpoint, const std::string& fileName, const std::string& body) {
    httplib::MultipartFormDataItems items{{"file", body, fileName, "image/jpg"}};
    auto res = client_->Post(("/orvn/" + endpoint).c_str(), items);
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, 200);
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  }
  QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
  }
};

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
  EXPECT_EQ(feed[0].toObject().value("cover").toString(), "U1001_cover.jpg");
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
  for (const auto& c : cases) EXPECT_EQ(info(rate("6201", c.overrides)), c.message);
  ASSERT_EQ(code(rate("6201")), 1);
  EXPECT_EQ(info(rate("6201")), "该订单已评价");
  EXPECT_EQ(info(op("phonec_getOrderAppraise.do", {{"user_code", kDemoUser}, {"order_code", "6200"}})), "该订单暂无评价");
  EXPECT_EQ(info(op("phonec_getOrderAppraise.do", {{"user_code", "U1002"}, {"order_code", "6201"}})), "该订单暂无评价");
}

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

TEST_F(RatingUploadTest, AvatarUploadIsStoredAndServed) {
  const std::string body = jpeg();
  const QJsonObject reply = upload("phonec_updateUserCover.do", "U1001_6150000000000123.jpg", body);
  ASSERT_EQ(code(reply), 1) << info(reply);
  EXPECT_EQ(info(reply), "U1001_6150000000000123.jpg");
  auto image = client_->Get("/orvn/img_small/U1001_6150000000000123.jpg");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
  EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg");
  EXPECT_EQ(image->body, body);
  const QJsonObject login = op("phonec_login.do", {{"login_name", kDemoPhone}, {"pwd", kDemoPwd}});
  EXPECT_TRUE(login.value("return_data").toObject().value("cover").toString().endsWith("/img_small/U1001_6150000000000123.jpg"));
}

TEST_F(RatingUploadTest, UploadRefusalsWriteNothing) {
  const QStringList before = filesUnder(dir_.path());
  const std::string good = jpeg();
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
  EXPECT_FALSE(QFile::exists(QDir(dir_.path()).filePath("data/x.jpg")));
  EXPECT_FALSE(QFile::exists("/tmp/evil.jpg"));
}

TEST_F(RatingUploadTest, PathPartsAreStrippedToTheImageFolder) {
  const QJsonObject reply = upload("phonec_updateUserCover.do", "../../U1001_6150000000000777.jpg", jpeg());
  ASSERT_EQ(code(reply), 1);
  EXPECT_TRUE(QFile::exists(QDir(imageDir()).filePath("U1001_6150000000000777.jpg")));
  EXPECT_FALSE(QFile::exists(QDir(dir_.path()).filePath("U1001_6150000000000777.jpg")));
}

TEST_F(RatingUploadTest, RatingPhotosFillThreeSlots) {
  deliveredOrder("6400");
  EXPECT_EQ(info(upload("phonec_updateOrderImg.do", "6400_6150000000000001.jpg", jpeg())), "订单尚未评价");
  ASSERT_EQ(code(rate("6400")), 1);
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "6400_615000000000000" + std::to_string(i) + ".jpg";
    const QJsonObject reply = upload("phonec_updateOrderImg.do", name, jpeg());
    ASSERT_EQ(code(reply), 1) << info(reply);
  }
  EXPECT_EQ(info(upload("phonec_updateOrderImg.do", "6400_6150000000000004.jpg", jpeg())), "每条评价最多上传3张图片");
  const QJsonObject rating =
      op("phonec_getOrderAppraise.do", {{"user_code", kDemoUser}, {"order_code", "6400"}}).value("return_data").toObject();
  EXPECT_EQ(rating.value("pic_name1").toString(), "6400_6150000000000001.jpg");
  EXPECT_EQ(rating.value("pic_name3").toString(), "6400_6150000000000003.jpg");
  auto image = client_->Get("/orvn/img_small/6400_6150000000000002.jpg");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
}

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

}  // namespace
}  // namespace server::test

// The rating form: what is sent, the stars, and every outcome of the photo
// uploads for one to three photos against the stand-in server (all arrive,
// one refused, one failed, one unreadable), then sending again only what
// did not arrive.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "RatingFixture.h"
#include "views/QelTextView.h"
#include "storyboards/SceneIds.h"
#include "rating/MakeCommentVC.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/views/Button.h"
#include "ui/views/Label.h"
#include "widgets/AlbumViewController.h"

using rating_test::FrontServer;
using rating_test::RatingFixture;

namespace {

class MakeCommentVCTest : public RatingFixture {
 protected:
  void SetUp() override {
    RatingFixture::SetUp();
    loginDemo();
    for (int i = 0; i < 4; ++i) addPhoto(QStringLiteral("IMG_%1.jpg").arg(i), i * 80, 10 - i);
  }

  MakeCommentVC* open(const QString& order) {
    nav = tabNav(rating_test::kOrdersTab);
    auto* vc = storyboards::push(nav, storyboards::kMakeCommentVC,
                                                [&](MakeCommentVC* v) {
                                                  v->order_code = order;
                                                  v->driver_code = "D001";
                                                  v->user_code = "U1001";
                                                });
    settle();
    return vc;
  }
  // Picks the newest `count` photos through "+" and the album.
  void pickPhotos(MakeCommentVC* vc, int count) {
    widgets::AlbumViewController* album = vc->picker->tapAdd();
    ASSERT_NE(album, nullptr);
    settle();
    for (int i = 0; i < count; ++i) album->tapPhoto(i);
    album->tapDone();
    settle();
    ASSERT_EQ(vc->selPhotos.size(), count);
  }
  void submit(MakeCommentVC* vc) {
    ASSERT_TRUE(vc->btnAddComment);
    ui::test::tap(vc->btnAddComment, QRectF(vc->btnAddComment->rect()).center());
  }
  // Waits until the screen is done with a submission: popped, or the overlay gone.
  bool waitDone(QPointer<MakeCommentVC> vc) {
    return waitFor([&] { return !vc || nav->topViewController() != vc || !progressShowing(vc->view()); });
  }
  bool popped(MakeCommentVC* vc) const { return nav->topViewController() != vc; }
  // The photos are told apart by the hue of their sky (addPhoto: IMG_<i>.jpg
  // has the hue i * 80).
  static int hueOfSky(const QImage& image) { return image.isNull() ? -1 : image.pixelColor(2, 2).hsvHue(); }
  static int nearestPhotoHue(int hue) {
    if (hue < 0) return -1;
    for (int i = 0; i < 4; ++i)
      if (std::min(std::abs(hue - i * 80), 360 - std::abs(hue - i * 80)) < 20) return i * 80;
    return -2;
  }
  QList<int> pickedHues(MakeCommentVC* vc) {
    QList<int> hues;
    for (const widgets::PhotoAsset& asset : vc->selPhotos)
      hues << nearestPhotoHue(hueOfSky(QImage(asset.path)));
    return hues;
  }
  // The hues of the pictures the server keeps for the rating, in its order.
  QList<int> storedHues(const QString& orderCode) {
    QList<int> hues;
    for (const QString& name : storedPictures(orderCode)) {
      auto res = admin_->Get(("/orvn/img_small/" + name).toStdString());
      QImage image;
      if (res && res->status == 200) image.loadFromData(QByteArray::fromStdString(res->body));
      hues << nearestPhotoHue(hueOfSky(image));
    }
    return hues;
  }

  ui::NavigationController* nav = nullptr;
};

TEST_F(MakeCommentVCTest, WithoutTapsSendsFiveStarsAndTheTextThenClosesWithSuccess) {
  const QString order = deliveredOrder();
  QPointer<MakeCommentVC> vc = open(order);
  ASSERT_TRUE(vc);
  EXPECT_EQ(vc->lblOrderCode->text(), order);
  EXPECT_EQ(vc->textView->placeholderLabel()->text(), "说说您对本次服务的评价吧，对他人帮助很大哦～");
  EXPECT_TRUE(nav->navigationBar()->isTranslucent());
  submit(vc);
  ASSERT_TRUE(waitDone(vc));
  const QStringList sent = received("phonec_updateOrderRates.do");
  ASSERT_EQ(sent.size(), 1);
  for (const char* part : {"send_service=5", "oils_service=5", "global_service=5", "notes=&", "driver_code=D001",
                           "user_code=U1001"})
    EXPECT_TRUE(sent[0].contains(part)) << part << " in " << sent[0].toStdString();
  EXPECT_TRUE(popped(vc));
  EXPECT_EQ(topAlert(), nullptr) << "the alert comes 0.4 s later";
  advance(0.4);
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->title(), "提示");
  EXPECT_EQ(topAlert()->message(), "评价成功");
}

TEST_F(MakeCommentVCTest, StarTapsAreSentAsWholeNumbers) {
  const QString order = deliveredOrder();
  MakeCommentVC* vc = open(order);
  vc->starView1->tapAt(70);   // within the third star
  vc->starView3->tapAt(10);
  vc->textView->setText("师傅很准时 #送油到家#");
  EXPECT_EQ(vc->s1, 3);
  EXPECT_EQ(vc->s3, 1);
  // A sent rating closes the form: the screen is gone after this.
  submit(vc);
  ASSERT_TRUE(waitDone(vc));
  const QString sent = received("phonec_updateOrderRates.do").value(0);
  for (const char* part : {"send_service=3&", "oils_service=5&", "global_service=1&", "notes=师傅很准时 #送油到家#&"})
    EXPECT_TRUE(sent.contains(QString::fromUtf8(part))) << part << " in " << sent.toStdString();
}

TEST_F(MakeCommentVCTest, RefusedRatingUploadsNothingAndStays) {
  // An order that is not delivered yet cannot be rated.
  const QString order = deliveredOrder();
  MakeCommentVC* vc = open("6000000000000001");
  pickPhotos(vc, 2);
  front_->setUploads([](int) { return FrontServer::Upload::Pass; });
  submit(vc);
  ASSERT_TRUE(waitDone(vc));
  EXPECT_FALSE(popped(vc));
  EXPECT_EQ(toasts(vc->view()), QStringList{"订单不存在"});
  EXPECT_EQ(front_->uploadsSeen(), 0);
  EXPECT_FALSE(vc->ratingStored());
  Q_UNUSED(order);
}

TEST_F(MakeCommentVCTest, EveryUploadOutcomeForOneToThreePhotos) {
  enum class Outcome { AllArrive, OneRefused, OneFailed, OneUnreadable };
  const struct {
    Outcome outcome;
    const char* name;
    const char* toast;
  } outcomes[] = {{Outcome::AllArrive, "all arrive", nullptr},
                  {Outcome::OneRefused, "one refused", "图片格式不正确"},
                  {Outcome::OneFailed, "one failed", "网络异常"},
                  {Outcome::OneUnreadable, "one unreadable", "图片读取失败，请重新选择"}};
  const QRegularExpression fileName("^6[0-9]+_6[0-9]{14,16}\\.jpg$");
  const QRegularExpression storedName("^[a-z0-9]{24}\\.jpg$");
  for (int count = 1; count <= 3; ++count) {
    for (const auto& o : outcomes) {
      SCOPED_TRACE(testing::Message() << count << " photos, " << o.name);
      // A fresh album each time (an unreadable photo spoils one).
      for (int i = 0; i < 4; ++i) addPhoto(QStringLiteral("IMG_%1.jpg").arg(i), i * 80, 10 - i);
      const QString order = deliveredOrder();
      QPointer<MakeCommentVC> vc = open(order);
      ASSERT_TRUE(vc);
      pickPhotos(vc, count);
      const QList<int> picked = pickedHues(vc);
      ASSERT_FALSE(picked.contains(-2)) << "each photo is told by its hue";
      if (o.outcome == Outcome::OneUnreadable) {
        QFile broken(vc->selPhotos[0].path);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a photo any more");
      }
      front_->setUploads([&o](int n) {
        if (n != 0) return FrontServer::Upload::Pass;
        if (o.outcome == Outcome::OneRefused) return FrontServer::Upload::Refuse;
        if (o.outcome == Outcome::OneFailed) return FrontServer::Upload::Fail;
        return FrontServer::Upload::Pass;
      });
      const int ratingsBefore = static_cast<int>(received("phonec_updateOrderRates.do").size());
      submit(vc);
      ASSERT_TRUE(waitDone(vc));
      settle();
      // A refused or failed first upload ends the round: a later photo sent
      // before it would take its place.
      const bool stopped = o.outcome == Outcome::OneRefused || o.outcome == Outcome::OneFailed;
      const int expectStored = o.outcome == Outcome::AllArrive ? count : stopped ? 0 : count - 1;
      EXPECT_EQ(storedPictures(order).size(), expectStored);
      // The app names each upload after the order; the server stores it under a name of its own.
      // A stopped round sends nothing after the first upload.
      const int expectSent = stopped ? 1 : o.outcome == Outcome::OneUnreadable ? count - 1 : count;
      EXPECT_EQ(front_->sentNames().size(), expectSent);
      for (const QString& name : front_->sentNames())
        EXPECT_TRUE(fileName.match(name).hasMatch() && name.startsWith(order + "_")) << name.toStdString();
      EXPECT_LE(front_->mostUploadsAtOnce(), 1) << "one photo on its way at a time";
      for (const QString& name : storedPictures(order))
        EXPECT_TRUE(storedName.match(name).hasMatch()) << name.toStdString();

      if (o.outcome == Outcome::AllArrive) {
        EXPECT_EQ(storedHues(order), picked) << "the rating keeps the picked order";
        EXPECT_TRUE(popped(vc));
        advance(0.4);
        ASSERT_NE(topAlert(), nullptr);
        EXPECT_EQ(topAlert()->message(), "评价成功");
        topAlert()->dismiss();
        settle();
        continue;
      }
      // Reported, the overlay down, the screen kept.
      ASSERT_TRUE(vc);
      EXPECT_FALSE(popped(vc));
      EXPECT_FALSE(progressShowing(vc->view()));
      EXPECT_EQ(toasts(vc->view()), QStringList{o.toast});
      EXPECT_TRUE(vc->ratingStored());
      EXPECT_EQ(front_->uploadsSeen(), o.outcome == Outcome::OneUnreadable ? count - 1 : stopped ? 1 : count)
          << "nothing empty is uploaded, nothing after a refusal or failure";
      advance(1.0);  // the toast goes

      // Sending again: only what did not arrive, never the rating again.
      if (o.outcome == Outcome::OneUnreadable) vc->picker->tapRemove(0);
      front_->setUploads([](int) { return FrontServer::Upload::Pass; });
      submit(vc);
      ASSERT_TRUE(waitDone(vc));
      EXPECT_EQ(front_->uploadsSeen(), o.outcome == Outcome::OneUnreadable ? 0 : count);
      EXPECT_EQ(received("phonec_updateOrderRates.do").size(), ratingsBefore + 1);
      EXPECT_EQ(storedPictures(order).size(), o.outcome == Outcome::OneUnreadable ? count - 1 : count);
      EXPECT_EQ(storedHues(order), o.outcome == Outcome::OneUnreadable ? picked.mid(1) : picked)
          << "the rating keeps the picked order";
      EXPECT_TRUE(popped(vc));
      advance(0.4);
      ASSERT_NE(topAlert(), nullptr);
      EXPECT_EQ(topAlert()->message(), "评价成功");
      topAlert()->dismiss();
      settle();
    }
  }
}

TEST_F(MakeCommentVCTest, FormWithThreePhotosAndTheBarPutBackAfterwards) {
  ui::NavigationController* orders = tabNav(rating_test::kOrdersTab);
  orders->navigationBar()->setTranslucent(false);
  const QString order = deliveredOrder();
  QPointer<MakeCommentVC> vc = open(order);
  pickPhotos(vc, 3);
  vc->textView->setText("送油很及时，师傅服务态度很好！[赞] #送油到家#");
  vc->starView2->tapAt(110);
  ASSERT_TRUE(waitFor([&] { return !vc->picker->grab().isNull(); }));
  settle();
  EXPECT_FALSE(vc->picker->addCellShown());
  EXPECT_DOUBLE_EQ(vc->picker->frame().top(), MakeCommentVC::kPickerTop);
  EXPECT_DOUBLE_EQ(vc->tableView()->rectForRow({2, 0}).height(), MakeCommentVC::kPickerTop + vc->picker->height() + 12);
  // The three thumbnails are drawn (not the grey they show before decoding).
  ASSERT_TRUE(waitFor([&] {
    const QImage shot = windowImage();
    const QPoint c = vc->picker->mapTo(window_.get(), vc->picker->cellRect(2).center().toPoint());
    return QColor(shot.pixel(c)) != QColor(236, 236, 240);
  }));
  ASSERT_TRUE(QFile::exists(saveWindow("rating_form")));
  EXPECT_TRUE(orders->navigationBar()->isTranslucent());
  orders->popViewController(false);
  settle();
  EXPECT_FALSE(orders->navigationBar()->isTranslucent()) << "later screens get the bar back as it was";
}

}  // namespace

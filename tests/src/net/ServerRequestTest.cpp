// One-call requests: a screen's wait takes only the answer to its own
// request, hides only its own overlay, and ends with its owner; an answer,
// a refusal and a failure each take their own path.

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "model/ResultArrayModel.h"
#include "model/ResultModel.h"
#include "net/CouponDAL.h"
#include "net/OrderDAL.h"
#include "net/ServerRequest.h"
#include "ui/navigation/ViewController.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/views/Animation.h"
#include "ui/views/View.h"

namespace {

// Animation speed is set to 0 for each test and restored to 1 in TearDown, so overlay states can
// be read right after each post. The view has no parent and owner_ is a plain QObject for requests
// to belong to.
class ServerRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Animation::setSpeed(0);
    view_ = std::make_unique<ui::View>(QRectF(0, 0, 375, 603), nullptr);
    owner_ = std::make_unique<QObject>();
  }
  void TearDown() override { ui::Animation::setSpeed(1); }

  // Posts what the request singleton would post for request `id`.
  static void finish(ReplyName<ResultModel> name, quint64 id, int code, const QString& info = {}) {
    // Any id can be posted, including ids no request here sent, which lets tests imitate answers
    // meant for other screens.
    auto record = std::make_shared<ResultModel>();
    record->return_code = code;
    record->return_info = info;
    base::NotificationCenter::defaultCenter().post(name.finished(), record, id);
  }
  static void fail(ReplyName<ResultModel> name, quint64 id) {
    base::NotificationCenter::defaultCenter().post(name.failed(), {}, id);
  }

  // Overlays over the view that show a spinner and are not fading out.
  int progressOverlays() const {
    // Overlays that are hidden or in text mode still appear in allHUDsForView but are not counted.
    int n = 0;
    for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(view_.get()))
      if (hud->mode() == ui::ProgressHud::Mode::Indeterminate && hud->isShowing()) ++n;
    return n;
  }
  QStringList progressLabels() const {
    QStringList labels;
    for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(view_.get()))
      if (hud->mode() == ui::ProgressHud::Mode::Indeterminate && hud->isShowing()) labels << hud->labelText();
    return labels;
  }
  // Text-mode overlays that are showing are what these tests treat as toasts.
  QStringList toasts() const {
    QStringList labels;
    for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(view_.get()))
      if (hud->mode() == ui::ProgressHud::Mode::Text && hud->isShowing()) labels << hud->labelText();
    return labels;
  }

  base::ScopedManualClock clock_;
  std::unique_ptr<ui::View> view_;
  std::unique_ptr<QObject> owner_;
};

// Two requests place overlays on one view. Answering the second request removes only its own
// overlay and calls only its own handler; answering the first then clears the view.
TEST_F(ServerRequestTest, TwoPendingRequestsOnOneViewEachHideOnlyTheirOwnOverlay) {
  QList<int> answers;
  ServerRequest(owner_.get(), OrderDAL::kPreOrder)
      .overlay(view_.get(), QStringLiteral("下单中，请稍候"))
      .onFinished([&](const ResultModel& r) { answers << r.return_code; })
      .send([] { return quint64(11); });
  ServerRequest(owner_.get(), OrderDAL::kCloseOrder)
      .overlay(view_.get(), QStringLiteral("订单撤销中，请稍候"))
      .onFinished([&](const ResultModel& r) { answers << r.return_code; })
      .send([] { return quint64(12); });
  ASSERT_EQ(progressOverlays(), 2);

  finish(OrderDAL::kCloseOrder, 12, 7);
  EXPECT_EQ(answers, QList<int>{7});
  // The first request's overlay is the one left, whichever is on top.
  EXPECT_EQ(progressLabels(), QStringList{QStringLiteral("下单中，请稍候")});

  finish(OrderDAL::kPreOrder, 11, 1);
  EXPECT_EQ(answers, (QList<int>{7, 1}));
  EXPECT_EQ(progressOverlays(), 0);
}

// A Finished posted for id 20 and a Failed for id 22 are ignored, and the overlay stays. After the
// answer for 21 the request stops waiting, so a repeated answer reaches no handler.
TEST_F(ServerRequestTest, TakesOnlyTheAnswerToItsOwnRequestAndOnlyOnce) {
  int finished = 0;
  ServerRequest(owner_.get(), OrderDAL::kPreOrder)
      .overlay(view_.get(), QStringLiteral("下单中，请稍候"))
      .onFinished([&](const ResultModel&) { ++finished; })
      .send([] { return quint64(21); });
  finish(OrderDAL::kPreOrder, 20, 1);  // another screen's request under the same name
  fail(OrderDAL::kPreOrder, 22);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(progressOverlays(), 1);
  finish(OrderDAL::kPreOrder, 21, 1);
  finish(OrderDAL::kPreOrder, 21, 1);  // a repeat is no longer waited for
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(progressOverlays(), 0);
}

// A failure never reaches onFinished. It hides the overlay and shows the default network-error
// toast.
TEST_F(ServerRequestTest, FailureHidesTheOverlayAndToastsNetworkErrorByDefault) {
  ServerRequest(owner_.get(), OrderDAL::kPreOrder)
      .overlay(view_.get(), QStringLiteral("下单中，请稍候"))
      .onFinished([](const ResultModel&) { ADD_FAILURE() << "no answer was finished"; })
      .send([] { return quint64(31); });
  fail(OrderDAL::kPreOrder, 31);
  EXPECT_EQ(progressOverlays(), 0);
  EXPECT_EQ(toasts(), QStringList{QStringLiteral("网络异常")});
}

// The onFailed step sees no toast yet, so it runs before the toast. noFailureToast removes the
// toast entirely.
TEST_F(ServerRequestTest, OwnFailureStepRunsBeforeTheToastUnlessTheToastIsTurnedOff) {
  for (const bool toast : {true, false}) {
    SCOPED_TRACE(toast);
    QStringList toastsWhenStepRan{QStringLiteral("not run")};
    ServerRequest request(owner_.get(), OrderDAL::kPreOrder);
    request.overlay(view_.get(), QStringLiteral("下单中，请稍候")).onFailed([&] { toastsWhenStepRan = toasts(); });
    if (!toast) request.noFailureToast();
    request.send([] { return quint64(41); });
    fail(OrderDAL::kPreOrder, 41);
    EXPECT_EQ(toastsWhenStepRan, QStringList{});
    EXPECT_EQ(toasts(), toast ? QStringList{QStringLiteral("网络异常")} : QStringList{});
    EXPECT_EQ(progressOverlays(), 0);
    // Leftover overlays are hidden so the next pass starts with no toasts.
    for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(view_.get())) hud->hide(false);
  }
}

// What each outcome comes to with onSuccess: an accepted answer reaches the
// screen, a refusal toasts its message unless onRefused takes it, and the
// always step runs first in every case, once.
TEST_F(ServerRequestTest, SuccessRefusalAndFailureEachTakeTheirOwnPath) {
  enum class Outcome { Accepted, Refused, Failed };
  const struct {
    const char* name;
    Outcome outcome;
    bool ownRefusal;
    QStringList steps;
    QStringList toasts;
  } cases[] = {
      {"accepted", Outcome::Accepted, false, {"always", "success 1:好"}, {}},
      {"refused", Outcome::Refused, false, {"always"}, {QStringLiteral("余额不足")}},
      {"refused, handled", Outcome::Refused, true, {"always", "refused 余额不足"}, {}},
      {"failed", Outcome::Failed, false, {"always", "failed"}, {QStringLiteral("网络异常")}},
  };
  // The id rises before each case (81 to 84), so the repeated answer posted at the end of one case
  // can never be taken as the next case's answer.
  quint64 id = 80;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    QStringList steps;
    ServerRequest request(owner_.get(), OrderDAL::kCloseOrder);
    request.toastOn(view_.get())
        .always([&] { steps << QStringLiteral("always"); })
        .onSuccess([&](const ResultModel& r) {
          steps << QStringLiteral("success %1:%2").arg(r.return_code).arg(r.return_info);
        })
        .onFailed([&] { steps << QStringLiteral("failed"); });
    if (c.ownRefusal)
      request.onRefused([&](const ResultModel& r) { steps << QStringLiteral("refused ") + r.return_info; });
    request.send([id] { return id; });
    switch (c.outcome) {
      case Outcome::Accepted: finish(OrderDAL::kCloseOrder, id, 1, QStringLiteral("好")); break;
      case Outcome::Refused: finish(OrderDAL::kCloseOrder, id, 0, QStringLiteral("余额不足")); break;
      case Outcome::Failed: fail(OrderDAL::kCloseOrder, id); break;
    }
    // A repeat of the answer is not waited for any more.
    finish(OrderDAL::kCloseOrder, id, 1);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(toasts(), c.toasts);
    for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(view_.get())) hud->hide(false);
  }
}

// Unlike onSuccess, onFinished takes a refusal (code 0) itself, and no toast appears.
TEST_F(ServerRequestTest, OnFinishedGetsRefusalsWithoutAToast) {
  QList<int> codes;
  ServerRequest(owner_.get(), OrderDAL::kCloseOrder)
      .toastOn(view_.get())
      .onFinished([&](const ResultModel& r) { codes << r.return_code; })
      .send([] { return quint64(91); });
  finish(OrderDAL::kCloseOrder, 91, 0, QStringLiteral("余额不足"));
  EXPECT_EQ(codes, QList<int>{0});
  EXPECT_TRUE(toasts().isEmpty());
}

// A screen's request needs no toastOn: without an overlay or a toast view its
// toasts go on the screen's own view.
TEST_F(ServerRequestTest, ToastsGoOnTheOwningScreensViewByDefault) {
  auto controller = std::make_unique<ui::ViewController>();
  ui::View* screen = controller->view();
  auto screenToasts = [screen] {
    QStringList labels;
    for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(screen))
      if (hud->mode() == ui::ProgressHud::Mode::Text && hud->isShowing()) labels << hud->labelText();
    return labels;
  };
  // The controller owns both requests, and neither sets an overlay or toastOn. The refusal message
  // and the failure toast both land on the controller's view, in that order, and none lands on
  // view_.
  ServerRequest(controller.get(), OrderDAL::kCloseOrder)
      .onSuccess([](const ResultModel&) { ADD_FAILURE() << "a refusal is no success"; })
      .send([] { return quint64(101); });
  ServerRequest(controller.get(), OrderDAL::kPreOrder).send([] { return quint64(102); });
  finish(OrderDAL::kCloseOrder, 101, 0, QStringLiteral("订单已派送"));
  fail(OrderDAL::kPreOrder, 102);
  EXPECT_EQ(screenToasts(), (QStringList{QStringLiteral("订单已派送"), QStringLiteral("网络异常")}));
  EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(ServerRequestTest, SendsTheOperationItWasMadeWithOnce) {
  int calls = 0;
  QString answered;
  // The send function counts its calls, and its first call returns 111, which is 110 plus the
  // count.
  const Operation<ResultModel> close(OrderDAL::kCloseOrder, [&calls] { return quint64(110 + ++calls); });
  ServerRequest(owner_.get(), close)
      .onSuccess([&](const ResultModel& r) { answered = r.return_info; })
      .send();
  // Building the request and calling send() with no argument runs the operation's send function
  // exactly once.
  EXPECT_EQ(calls, 1);
  finish(OrderDAL::kCloseOrder, 111, 1, QStringLiteral("已撤销"));
  EXPECT_EQ(answered, QStringLiteral("已撤销"));
}

// The owner is destroyed before either answer arrives, so neither the Finished nor the Failed
// handler may run.
TEST_F(ServerRequestTest, NothingRunsAfterTheOwnerIsGone) {
  bool ran = false;
  ServerRequest(owner_.get(), OrderDAL::kPreOrder)
      .onFinished([&](const ResultModel&) { ran = true; })
      .onFailed([&] { ran = true; })
      .send([] { return quint64(51); });
  owner_.reset();
  finish(OrderDAL::kPreOrder, 51, 1);
  fail(OrderDAL::kPreOrder, 51);
  EXPECT_FALSE(ran);
}

TEST_F(ServerRequestTest, ARecordOfAnotherTypeIsHandledAsAFailureNotAsAnAnswer) {
  bool finished = false;
  bool failed = false;
  ServerRequest(owner_.get(), CouponDAL::kQueryMyCoupon)
      .overlay(view_.get(), QStringLiteral("加载中"))
      .onFinished([&](const ResultArrayModel&) { finished = true; })
      .onFailed([&] { failed = true; })
      .send([] { return quint64(61); });
  // The right name and id, but the wrong record class for a coupon list.
  base::NotificationCenter::defaultCenter().post(CouponDAL::kQueryMyCoupon.finished(),
                                                 std::make_shared<ResultModel>(), 61);
  EXPECT_FALSE(finished);
  EXPECT_TRUE(failed);
  EXPECT_EQ(progressOverlays(), 0);
}

// replacing(latest) puts a request in a slot that holds only the most recent one. The first
// request's overlay goes away when the second is sent, and its answer is ignored. After the second
// answer the slot is no longer pending.
TEST_F(ServerRequestTest, ASlotKeepsOnlyTheLatestRequest) {
  PendingRequest latest;
  QStringList answers;
  auto load = [&](quint64 id, const QString& tag) {
    ServerRequest(owner_.get(), OrderDAL::kCloseOrder)
        .overlay(view_.get(), tag)
        .replacing(latest)
        .onFinished([&answers, tag](const ResultModel&) { answers << tag; })
        .send([id] { return id; });
  };
  load(71, QStringLiteral("first"));
  load(72, QStringLiteral("second"));
  EXPECT_EQ(latest.requestId(), 72u);
  EXPECT_EQ(progressLabels(), QStringList{QStringLiteral("second")});
  finish(OrderDAL::kCloseOrder, 71, 1);
  EXPECT_TRUE(answers.isEmpty());
  finish(OrderDAL::kCloseOrder, 72, 1);
  EXPECT_EQ(answers, QStringList{QStringLiteral("second")});
  EXPECT_FALSE(latest.isPending());
}

}  // namespace

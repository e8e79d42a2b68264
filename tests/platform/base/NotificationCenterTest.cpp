/*
 * Tests the notification center: observers register a handler under a name with a QObject owner,
 * post delivers to each observer of that name before returning, in registration order, and a typed
 * payload and request id travel in the Notification. The cases cover an owner destroyed before or
 * during delivery, a second registration by the same owner, removal and addition from inside a
 * handler, and a post from another thread, which reaches its handler only once the main thread
 * processes events.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

#include <QCoreApplication>

#include <memory>
#include <thread>
#include <vector>

#include "base/NotificationCenter.h"

namespace {

struct Payload {
  int value = 0;
};
struct OtherPayload {};

class NotificationCenterTest : public ::testing::Test {
 protected:
  base::NotificationCenter center;
  // Most tests post under this name; other names show that observers of a different name are not
  // called.
  const QString kName = QStringLiteral("PreOrderFinished");
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrder) {
  QObject a, b, c;
  std::vector<char> order;
  center.addObserver(&b, kName, [&](const base::Notification&) { order.push_back('b'); });
  center.addObserver(&a, kName, [&](const base::Notification&) { order.push_back('a'); });
  center.addObserver(&c, "OtherName", [&](const base::Notification&) { order.push_back('c'); });
  center.post(kName);
  EXPECT_EQ(order, (std::vector<char>{'b', 'a'}));  // delivered before post() returned
}

TEST_F(NotificationCenterTest, CarriesTypedPayloadAndRequestId) {
  QObject owner;
  std::shared_ptr<Payload> got;
  std::shared_ptr<OtherPayload> wrongType;
  quint64 id = 0;
  center.addObserver(&owner, kName, [&](const base::Notification& n) {
    got = n.objectAs<Payload>();
    // objectAs gives null when the payload is of another type, so a handler can check for the type
    // it expects.
    wrongType = n.objectAs<OtherPayload>();
    id = n.requestId;
  });
  auto sent = std::make_shared<Payload>();
  sent->value = 42;
  center.post(kName, sent, 17);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->value, 42);
  EXPECT_EQ(wrongType, nullptr);
  EXPECT_EQ(id, 17u);
}

TEST_F(NotificationCenterTest, DestroyedObserverGetsNothing) {
  int calls = 0;
  auto owner = std::make_unique<QObject>();
  center.addObserver(owner.get(), kName, [&](const base::Notification&) { ++calls; });
  owner.reset();
  center.post(kName);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(center.observerCount(kName), 0);
}

TEST_F(NotificationCenterTest, DoubleRegistrationDeliversOnce) {
  QObject owner;
  int first = 0, second = 0;
  center.addObserver(&owner, kName, [&](const base::Notification&) { ++first; });
  center.addObserver(&owner, kName, [&](const base::Notification&) { ++second; });
  center.post(kName);
  // Only one of the two handlers runs and a single registration is counted, since the owner and
  // name pair is registered once.
  EXPECT_EQ(first + second, 1);
  EXPECT_EQ(center.observerCount(kName), 1);
}

TEST_F(NotificationCenterTest, HandlerMayRemoveItselfAndOthersDuringDelivery) {
  QObject a, b, c;
  std::vector<char> order;
  center.addObserver(&a, kName, [&](const base::Notification&) {
    order.push_back('a');
    center.removeObserver(&a, kName);
    center.removeObserver(&b, kName);
  });
  center.addObserver(&b, kName, [&](const base::Notification&) { order.push_back('b'); });
  center.addObserver(&c, kName, [&](const base::Notification&) { order.push_back('c'); });
  center.post(kName);
  // b is removed by a before its turn and is skipped within the same delivery; c still runs, and
  // on the next post only c is left.
  EXPECT_EQ(order, (std::vector<char>{'a', 'c'}));
  center.post(kName);
  EXPECT_EQ(order, (std::vector<char>{'a', 'c', 'c'}));
}

TEST_F(NotificationCenterTest, HandlerMayDestroyAnotherObserverDuringDelivery) {
  auto victim = std::make_unique<QObject>();
  QObject killer;
  int victimCalls = 0;
  center.addObserver(&killer, kName, [&](const base::Notification&) { victim.reset(); });
  center.addObserver(victim.get(), kName, [&](const base::Notification&) { ++victimCalls; });
  center.post(kName);
  // The first handler destroys the victim's owner, so its handler is not called even though it was
  // registered when the post began.
  EXPECT_EQ(victimCalls, 0);
}

TEST_F(NotificationCenterTest, ObserverAddedDuringDeliveryWaitsForTheNextPost) {
  QObject a, late;
  int lateCalls = 0;
  center.addObserver(&a, kName, [&](const base::Notification&) {
    center.addObserver(&late, kName, [&](const base::Notification&) { ++lateCalls; });
  });
  center.post(kName);
  // The observer added during delivery is not reached by that post; it first hears the second one.
  EXPECT_EQ(lateCalls, 0);
  center.post(kName);
  EXPECT_EQ(lateCalls, 1);
}

TEST_F(NotificationCenterTest, RemovingAllNamesOfAnObserver) {
  QObject owner;
  int calls = 0;
  center.addObserver(&owner, "AFinished", [&](const base::Notification&) { ++calls; });
  center.addObserver(&owner, "AFailed", [&](const base::Notification&) { ++calls; });
  center.removeObserver(&owner);
  center.post("AFinished");
  center.post("AFailed");
  EXPECT_EQ(calls, 0);
}

TEST_F(NotificationCenterTest, PostFromAnotherThreadIsDeliveredOnTheMainThread) {
  QObject owner;
  QThread* deliveredOn = nullptr;
  center.addObserver(&owner, kName, [&](const base::Notification&) { deliveredOn = QThread::currentThread(); });
  std::thread worker([&] { center.post(kName); });
  worker.join();
  // The worker's post does not run the handler itself; processEvents later runs it on the
  // application's thread.
  EXPECT_EQ(deliveredOn, nullptr);  // not delivered on the worker
  QCoreApplication::processEvents();
  EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

}  // namespace

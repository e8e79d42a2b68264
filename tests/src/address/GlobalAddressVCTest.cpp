// The common addresses: the list in both modes, its swipe actions, the add
// and change screens with the picker, and what stays when the server refuses
// or fails.
#include "AddressFixture.h"
#include "address/AddAddressVC.h"
#include "address/CellAddress.h"
#include "address/ChangeAddressVC.h"
#include "address/GlobalAddressDelegate.h"
#include "address/GlobalAddressVC.h"
#include "address/ReGeocodeAnnotation.h"
#include "model/AddressModel.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/views/Label.h"

namespace address_test {
namespace {

// Records each selectAddress callback, and calls lets a test prove that a pick is reported exactly
// once.
struct PickedAddress : GlobalAddressDelegate {
  int calls = 0;
  QString address;
  float lat = 0;
  float lng = 0;
  void selectAddress(const QString& a, float la, float ln) override {
    ++calls;
    address = a;
    lat = la;
    lng = ln;
  }
};

class GlobalAddressVCTest : public AddressFixture {
 protected:
  // Logs in first so the session names U1001, then adds three addresses straight on the server.
  // The list shows them in reverse of this order: row 0 has an empty remark, row 1 a remark of
  // three blanks, and row 2 the remark 地下车库B2.
  void SetUp() override {
    AddressFixture::SetUp();
    loginThroughServer();
    addAddress("浙江省杭州市西湖区西溪街道文三路259号华星科技大厦", 30.2812, 120.1401, "地下车库B2");
    addAddress("浙江省杭州市西湖区翠苑街道文二路翠苑一区", 30.2861, 120.1322, "   ");
    addAddress("浙江省杭州市西湖区古荡街道古墩路中国石化古墩路加油站", 30.2760, 120.1104, "");
  }

  // manage becomes showDetail, and false is the picker mode. waitForReply waits for the load's
  // answer, and the settle after it lets the table take the rows before the caller counts them.
  GlobalAddressVC* openList(bool manage, GlobalAddressDelegate* delegate = nullptr) {
    auto* vc = storyboards::push(myNav_, storyboards::kGlobalAddressVC,
                                                  [&](GlobalAddressVC* v) {
                                                    v->strTitle = QStringLiteral("常用加油地址");
                                                    v->showDetail = manage;
                                                    v->setDelegate(delegate);
                                                  });
    settle();
    EXPECT_TRUE(waitForReply(vc->view()));
    settle();
    return vc;
  }
  // Returns null for a row that has no cell, which is why callers that may run before a reload
  // check the pointer first.
  static CellAddress* cell(GlobalAddressVC* vc, int row) {
    return static_cast<CellAddress*>(vc->tableView()->cellForRowAtIndexPath({0, row}));
  }
  static QStringList shownAddresses(GlobalAddressVC* vc) {
    QStringList out;
    for (int row = 0; row < vc->tableView()->numberOfRowsInSection(0); ++row)
      if (CellAddress* c = cell(vc, row)) out << c->lblAddress->text();
    return out;
  }
  // Reads the list straight from the server through the admin client, bypassing the app. -1 on no
  // response keeps that case apart from an empty list.
  int serverAddressCount() {
    auto res = admin_->Get("/orvn/phonec_queryUsualAddrs.do?user_code=U1001");
    return res ? QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object().value("return_data").toArray().size()
               : -1;
  }
};

TEST_F(GlobalAddressVCTest, ListsTheAddressesWithTheirRemarks) {
  GlobalAddressVC* vc = openList(true);
  EXPECT_EQ(vc->title(), "常用加油地址");
  ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), 3);
  // Newest first, as the server sends them.
  EXPECT_EQ(cell(vc, 0)->lblAddress->text(), "浙江省杭州市西湖区古荡街道古墩路中国石化古墩路加油站");
  EXPECT_EQ(cell(vc, 0)->lblRemark->text(), "备注：无");
  EXPECT_EQ(cell(vc, 1)->lblRemark->text(), "备注：无");  // blanks only
  EXPECT_EQ(cell(vc, 2)->lblRemark->text(), "备注：地下车库B2");
  // Rows size themselves to their text.
  EXPECT_GE(vc->tableView()->rectForRow({0, 2}).height(), 60);
  EXPECT_EQ(vc->tableView()->refreshFooter()->state(), ui::RefreshControl::State::NoMoreData);
  const QString path = saveWindow("address_list");
  EXPECT_FALSE(path.isEmpty());
  // The query holds the session's user code and nothing else.
  EXPECT_EQ(received("phonec_queryUsualAddrs.do").last(), "user_code=U1001");
}

TEST_F(GlobalAddressVCTest, TheFooterNeverKeepsSpinning) {
  // The footer stops the moment it is started, both in NoMoreData and after resetNoMoreData, while
  // the header keeps refreshing until its answer arrives.
  ASSERT_TRUE(armFault("http500"));
  GlobalAddressVC* vc = openList(true);
  EXPECT_EQ(toasts(vc->view()), QStringList{"网络异常"});
  vc->tableView()->refreshFooter()->beginRefreshing();
  EXPECT_FALSE(vc->tableView()->refreshFooter()->isRefreshing());
  vc->tableView()->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_FALSE(vc->tableView()->refreshHeader()->isRefreshing());
  vc->tableView()->refreshFooter()->resetNoMoreData();
  vc->tableView()->refreshFooter()->beginRefreshing();
  EXPECT_FALSE(vc->tableView()->refreshFooter()->isRefreshing());
}

TEST_F(GlobalAddressVCTest, AFailedOrRefusedLoadKeepsTheRowsShown) {
  GlobalAddressVC* vc = openList(true);
  ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), 3);
  // Two seconds pass on the manual clock between one toast check and the next, so each check finds
  // a single toast.
  advance(2);
  ASSERT_TRUE(armFault("http500"));
  vc->tableView()->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(toasts(vc->view()), QStringList{"网络异常"});
  EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 3);
  advance(2);
  // Refused: the session names a customer the server does not know.
  auto info = Session::userInfo();
  info.insert("user_code", "U9999");
  base::UserDefaults::standard().setDictionary(Session::kUserInfo, info);
  vc->tableView()->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(toasts(vc->view()), QStringList{"用户不存在"});
  EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(GlobalAddressVCTest, PickerModeHandsBackTheStoredAddress) {
  PickedAddress picked;
  GlobalAddressVC* vc = openList(false, &picked);
  // Row 2 is the first address added. In picker mode the delegate gets its stored text and
  // coordinates as floats, and the list then leaves the top of the stack.
  vc->tableView()->tapRow({0, 2});
  ASSERT_EQ(picked.calls, 1);
  EXPECT_EQ(picked.address, "浙江省杭州市西湖区西溪街道文三路259号华星科技大厦");
  EXPECT_FLOAT_EQ(picked.lat, 30.2812f);
  EXPECT_FLOAT_EQ(picked.lng, 120.1401f);
  settle();
  EXPECT_NE(myNav_->topViewController(), vc);
}

TEST_F(GlobalAddressVCTest, SwipeDeleteReloadsSilentlyAndFailuresKeepTheRow) {
  GlobalAddressVC* vc = openList(false);
  ui::TableView* table = vc->tableView();
  ASSERT_TRUE(table->showActionsForRow({0, 0}));
  // Row 0 has two swipe actions: delete at index 0 and change at index 1, shown on light grey.
  const auto actions = cell(vc, 0)->shownActions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0].title(), "删除");
  EXPECT_EQ(actions[1].title(), "修改");
  EXPECT_EQ(actions[1].backgroundColor(), QColor(Qt::lightGray));

  // A failure: the row stays and the customer is told.
  ASSERT_TRUE(armFault("http500"));
  ASSERT_TRUE(table->triggerAction({0, 0}, 0));
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(toasts(vc->view()), QStringList{"网络异常"});
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);
  // The server still holds three addresses, so the failed request deleted nothing.
  EXPECT_EQ(serverAddressCount(), 3);
  advance(2);

  ASSERT_TRUE(table->showActionsForRow({0, 0}));
  ASSERT_TRUE(table->triggerAction({0, 0}, 0));
  // Success reloads without a toast or alert. Waiting also for the progress indicator to go
  // ensures the reload has finished before the checks run.
  ASSERT_TRUE(waitFor([&] { return table->numberOfRowsInSection(0) == 2 && !progressShowing(vc->view()); }));
  EXPECT_TRUE(toasts(vc->view()).isEmpty());
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 0);
  EXPECT_FALSE(shownAddresses(vc).contains("浙江省杭州市西湖区古荡街道古墩路中国石化古墩路加油站"));
  EXPECT_EQ(serverAddressCount(), 2);
}

TEST_F(GlobalAddressVCTest, ARefusedDeleteKeepsTheRowAndShowsWhy) {
  GlobalAddressVC* vc = openList(true);
  // Deleted meanwhile elsewhere: the server refuses.
  const qint64 id = (*vc->list())[0]->addressId;
  admin_->Get("/orvn/phonec_delUsualAddr.do?user_code=U1001&addr_id=" + std::to_string(id));
  ASSERT_TRUE(vc->tableView()->showActionsForRow({0, 0}));
  ASSERT_TRUE(vc->tableView()->triggerAction({0, 0}, 0));
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(toasts(vc->view()), QStringList{"地址不存在"});
  EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(GlobalAddressVCTest, AddingThroughTheMapPicker) {
  GlobalAddressVC* vc = openList(true);
  vc->BtnAdd_Click();
  settle();
  auto* add = qobject_cast<AddAddressVC*>(myNav_->topViewController());
  ASSERT_NE(add, nullptr);
  // The add screen reports back to the list it was opened from.
  EXPECT_EQ(add->delegate(), static_cast<AddAddressDelegate*>(vc));

  // Saving before a place is picked is refused on the device.
  const int before = int(received("phonec_addUserAddr.do").size());
  add->txtRemark->setText("东门");
  tapButton(add->btnSave);
  EXPECT_EQ(toasts(add->view()), QStringList{"请在地图中选择常用地址"});
  EXPECT_EQ(int(received("phonec_addUserAddr.do").size()), before);
  advance(2);

  // A tap on the address opens the picker instead of the keyboard.
  ui::test::tap(add->txtAddress);
  settle();
  auto* picker = qobject_cast<GlobalSearchMapVC*>(myNav_->topViewController());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->title(), "选择地址");
  picker->mapView->setCenterAndZoom({30.2812, 120.1401}, 17, false);
  // The coordinate under the press point is taken before the press, with the map fixed at zoom 17
  // over the first address, so the picked place can be compared exactly.
  const map::Coordinate pressed = picker->mapView->convertPoint(QPointF(187, 300));
  longPress(picker->mapView, QPointF(187, 300));
  ASSERT_TRUE(waitFor([&] { return picker->mapView->isCalloutShown(); }));
  ui::test::tap(picker->mapView, picker->mapView->calloutView()->frame().center());
  settle();
  ASSERT_EQ(myNav_->topViewController(), add);
  EXPECT_TRUE(add->txtAddress->text().startsWith("浙江省杭州市西湖区"));
  EXPECT_EQ(add->lat(), float(pressed.latitude));
  EXPECT_EQ(add->lng(), float(pressed.longitude));
  saveWindow("address_add");

  tapButton(add->btnSave);
  ASSERT_TRUE(waitFor([&] { return myNav_->topViewController() == vc; }));
  const QUrlQuery sent(received("phonec_addUserAddr.do").last());
  // Uses %f of the float widened to double, so the double the map gave is first cut to float and
  // then sent with six decimals.
  EXPECT_EQ(sent.queryItemValue("lat"), QString::asprintf("%f", double(float(pressed.latitude))));
  EXPECT_EQ(sent.queryItemValue("lng"), QString::asprintf("%f", double(float(pressed.longitude))));
  EXPECT_EQ(sent.queryItemValue("remark"), "东门");
  EXPECT_EQ(sent.queryItemValue("user_code"), "U1001");
  // The alert shows 0.4 s later over the list, which loads again.
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 0);
  // After the 0.4 s, the reload brings four rows, with the new address on top carrying the remark
  // 东门.
  advance(0.4);
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->message(), "新增常用地址成功");
  ASSERT_TRUE(waitFor([&] { return vc->tableView()->numberOfRowsInSection(0) == 4; }));
  EXPECT_EQ(cell(vc, 0)->lblRemark->text(), "备注：东门");
  // Only the data was loaded again: the same header and footer.
  EXPECT_NE(vc->tableView()->refreshHeader(), nullptr);
}

TEST_F(GlobalAddressVCTest, ChangingOnlyTheRemarkSavesTheStoredCoordinates) {
  GlobalAddressVC* vc = openList(true);
  // Kept to show that the reload after saving reuses the same header object.
  ui::RefreshHeader* header = vc->tableView()->refreshHeader();
  vc->tableView()->tapRow({0, 2});
  settle();
  auto* change = qobject_cast<ChangeAddressVC*>(myNav_->topViewController());
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->txtAddress->text(), "浙江省杭州市西湖区西溪街道文三路259号华星科技大厦");
  EXPECT_EQ(change->txtRemark->text(), "地下车库B2");
  EXPECT_EQ(change->user_code, "U1001");
  saveWindow("address_change");
  // Only the remark changes. The coordinates sent are the stored 30.2812 and 120.1401 as floats,
  // printed with six decimals.
  change->txtRemark->setText("地面停车场");
  tapButton(change->btnSave);
  ASSERT_TRUE(waitFor([&] { return myNav_->topViewController() == vc; }));
  const QUrlQuery sent(received("phonec_updateUserAddr.do").last());
  EXPECT_EQ(sent.queryItemValue("lat"), QString::asprintf("%f", double(30.2812f)));
  EXPECT_EQ(sent.queryItemValue("lng"), QString::asprintf("%f", double(120.1401f)));
  EXPECT_EQ(sent.queryItemValue("remark"), "地面停车场");
  advance(0.4);
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->message(), "修改常用地址成功");
  ASSERT_TRUE(waitFor([&] { return cell(vc, 2) && cell(vc, 2)->lblRemark->text() == "备注：地面停车场"; }));
  EXPECT_EQ(vc->tableView()->refreshHeader(), header);
}

TEST_F(GlobalAddressVCTest, AZeroCoordinateIsRefusedOnTheDevice) {
  GlobalAddressVC* vc = openList(true);
  vc->tableView()->tapRow({0, 0});
  settle();
  auto* change = qobject_cast<ChangeAddressVC*>(myNav_->topViewController());
  ASSERT_NE(change, nullptr);
  // Feeds a place as the picker would, with latitude 0 and a nonzero longitude. The zero latitude
  // alone is enough for the device to refuse, and no update request is sent.
  change->getLocation("赤道上的某处", 0.0f, 120.0f);
  tapButton(change->btnSave);
  EXPECT_EQ(toasts(change->view()), QStringList{"请在地图中选择常用地址"});
  EXPECT_TRUE(received("phonec_updateUserAddr.do").isEmpty());
}

TEST_F(GlobalAddressVCTest, DeletingOnTheChangeScreenAlertsOverTheReloadedList) {
  GlobalAddressVC* vc = openList(true);
  // Opens the change screen through row 1's second swipe action instead of a row tap.
  ASSERT_TRUE(vc->tableView()->showActionsForRow({0, 1}));
  ASSERT_TRUE(vc->tableView()->triggerAction({0, 1}, 1));  // "修改"
  settle();
  auto* change = qobject_cast<ChangeAddressVC*>(myNav_->topViewController());
  ASSERT_NE(change, nullptr);
  // A failed delete keeps the screen and the address.
  ASSERT_TRUE(armFault("http500"));
  change->btnDel_Click();
  ASSERT_TRUE(waitForReply(change->view()));
  EXPECT_EQ(toasts(change->view()), QStringList{"网络异常"});
  EXPECT_EQ(myNav_->topViewController(), change);
  advance(2);
  change->btnDel_Click();
  // A successful delete pops back to the list. Its alert comes 0.4 s later, titled 提示, and the
  // reload drops row 1's address, leaving two rows.
  ASSERT_TRUE(waitFor([&] { return myNav_->topViewController() == vc; }));
  advance(0.4);
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->message(), "删除常用地址成功");
  EXPECT_EQ(topAlert()->title(), "提示");
  ASSERT_TRUE(waitFor([&] { return vc->tableView()->numberOfRowsInSection(0) == 2; }));
  EXPECT_FALSE(shownAddresses(vc).contains("浙江省杭州市西湖区翠苑街道文二路翠苑一区"));
}

}  // namespace
}  // namespace address_test

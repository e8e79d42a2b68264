/*
 * Refills name, phone and avatar from the stored session on every appearance, so an avatar change
 * made on the pushed screen shows on return. A row selection pushes the avatar or password screen,
 * or asks to confirm logout. A confirmed logout clears the session and pops.
 */
#include "account/MyInfoVC.h"

#include "account/ChangeCoverVC.h"
#include "account/ChangePwdVC.h"
#include "storyboards/SceneIds.h"

#include "imaging/AvatarImage.h"
#include "account/Session.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"

MyInfoVC::MyInfoVC() = default;
MyInfoVC::~MyInfoVC() = default;

void MyInfoVC::viewWillAppear(bool animated) {
  TableViewController::viewWillAppear(animated);
  initData();
}

void MyInfoVC::initData() {
  const auto info = Session::userInfo();
  if (lblName) lblName->setText(info.value("person_name"));
  if (lblPhone) lblPhone->setText(info.value("phone"));
  AvatarImage::load(imgHead, info.value("cover"));
}

void MyInfoVC::didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) {
  // Only the first row of each section reacts; the name and phone rows of section 0 are just
  // deselected.
  if (indexPath == ui::IndexPath{0, 0}) {
    storyboards::push(navigationController(), storyboards::kChangeCoverVC);
  } else if (indexPath == ui::IndexPath{1, 0}) {
    storyboards::push(navigationController(), storyboards::kChangePwdVC);
  } else if (indexPath == ui::IndexPath{2, 0}) {
    auto* alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确定退出登录？"), this,
                                    QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->show();
  }
  tableView->deselectRow(indexPath, true);
}

void MyInfoVC::clickedButtonAtIndex(ui::AlertView*, int index) {
  // Index 0 is "取消"; only "确定" at index 1 logs out.
  if (index != 1) return;
  Session::clear();
  if (navigationController()) navigationController()->popViewController(true);
}

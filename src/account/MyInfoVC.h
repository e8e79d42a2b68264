#pragma once
// Personal info: avatar, name and phone of the logged-in customer, the way to
// the avatar and password screens, and logout (after a confirmation).
// Storyboard "My", "myInfoVC"; outlets connected by the scene. Its static
// table: section 0 avatar / name / phone, section 1 password, section 2 logout.

#include <QPointer>

#include "ui/overlays/AlertView.h"
#include "ui/lists/TableViewController.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class MyInfoVC : public ui::TableViewController, public ui::AlertViewDelegate {
  Q_OBJECT
 public:
  MyInfoVC();
  ~MyInfoVC() override;

  // Outlets.
  QPointer<ui::ImageView> imgHead;
  QPointer<ui::Label> lblName;
  QPointer<ui::Label> lblPhone;

  void didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  // The logout confirmation: index 1 ("确定") logs out and pops.
  void clickedButtonAtIndex(ui::AlertView* alert, int index) override;

 protected:
  void viewWillAppear(bool animated) override;

 private:
  void initData();
};

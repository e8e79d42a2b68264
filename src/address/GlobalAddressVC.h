#pragma once
// The common addresses: a list loaded from the server, pulled down to load
// again, with swipe actions "删除" and "修改" and an add button. In manage
// mode (showDetail) a row opens the change screen; in picker mode a row hands
// the address to `delegate` and closes the list. Storyboard "Other",
// "globalAddressVC"; its rows are "cellAddress" cells.

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "address/AddAddressDelegate.h"
#include "address/ChangeAddressDelegate.h"
#include "address/GlobalAddressDelegate.h"
#include "ui/lists/TableViewController.h"

class AddressModel;
class ResultArrayModel;
class ResultModel;

class GlobalAddressVC : public ui::TableViewController, public AddAddressDelegate, public ChangeAddressDelegate {
  Q_OBJECT
 public:
  GlobalAddressVC();
  ~GlobalAddressVC() override;

  QString strTitle;
  bool showDetail = false;
  // Told the picked address in picker mode.
  void setDelegate(GlobalAddressDelegate* delegate) { delegate_.reset(delegate); }
  GlobalAddressDelegate* delegate() const { return delegate_.get(); }

  // The records shown; empty until the first successful load.
  const std::optional<std::vector<std::shared_ptr<AddressModel>>>& list() const { return list_; }
  QString userCode() const { return user_code; }

  // Actions.
  void BtnAdd_Click();
  void pullUp();

  // Table.
  int numberOfSectionsInTableView(ui::TableView* table) override { return 1; }
  int numberOfRowsInSection(ui::TableView* table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) override;
  qreal heightForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) override;
  QList<ui::TableViewRowAction> editActionsForRowAtIndexPath(ui::TableView* table,
                                                             const ui::IndexPath& indexPath) override;

  // Answers of the editing screens.
  void addAddressSuccess(bool success) override;
  void changeAddressSuccess(bool success) override;
  void deleteAddressSuccess(bool success) override;

  static constexpr const char* kCellAddress = "cellAddress";
  // The remark line of a row.
  static QString remarkText(const QString& remark);

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void initData();
  void queryFinished(const ResultArrayModel& result);
  void endHeader();
  void openChange(const std::shared_ptr<AddressModel>& address);
  void deleteAddress(const std::shared_ptr<AddressModel>& address);
  std::shared_ptr<AddressModel> record(const ui::IndexPath& indexPath) const;

  std::optional<std::vector<std::shared_ptr<AddressModel>>> list_;
  QString user_code;
  ui::WeakDelegatePtr<GlobalAddressDelegate> delegate_;
};

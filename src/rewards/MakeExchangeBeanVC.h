#pragma once
// Exchanging gold beans for points: shows the beans available, takes a whole
// number of beans, checks it and sends it. Success pops the screen and shows
// "兑换成功" 0.4 s later over the exchange records; a refusal or a failure
// keeps the form with the amount as typed. While an exchange is on its way the
// OK button does nothing, so a double tap sends one exchange.
// Storyboard "My", "makeExchangeBeanVC"; outlets connected by the scene.

#include <QPointer>

#include "net/ServerRequest.h"
#include "ui/lists/TableViewController.h"

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

class ResultModel;

class MakeExchangeBeanVC : public ui::TableViewController {
  Q_OBJECT
 public:
  MakeExchangeBeanVC();
  ~MakeExchangeBeanVC() override;

  // Outlets.
  QPointer<ui::Label> lblAllNum;
  QPointer<ui::TextField> txtNum;
  QPointer<ui::Button> btnOK;

  // Actions.
  void btnOK_Click();
  void viewTapped();

  // The toast for an amount text against the beans available, in the order
  // the checks run; empty when the amount may be sent.
  static QString checkAmount(const QString& amountText, const QString& balanceText);
  // The beans in a balance reply's return_info ("beans,points"): the text
  // before the first ",", or the whole text when there is none.
  static QString beansOf(const QString& returnInfo);

  bool isExchanging() const { return exchangePending_.isPending(); }

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void initData();
  void getBeanIntegralFinished(const ResultModel& result);
  void exchangeBeanIntegralFinished(const ResultModel& result);
  void exchangeEnded();

  QString user_code;
  PendingRequest balancePending_;
  PendingRequest exchangePending_;
};

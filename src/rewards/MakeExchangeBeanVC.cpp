/*
 * Runs the gold-bean exchange form: on load it fetches the balance and shows its bean part, and on
 * OK it checks the typed amount against that shown balance before sending the exchange. The
 * balance request and the exchange request are each tied to their own PendingRequest member. The
 * OK handler returns early while an exchange is pending and disables the button until
 * exchangeEnded re-enables it. On success it shows an alert and pops the screen. The checks live
 * in the static checkAmount, which takes texts only and needs no view.
 */
#include "rewards/MakeExchangeBeanVC.h"

#include <QRegularExpression>

#include "account/Session.h"
#include "common/MyUtil.h"
#include "util/NSStringQel.h"
#include "model/ResultModel.h"
#include "net/GoldBeanIntegralDAL.h"
#include "ui/navigation/NavigationController.h"
#include "ui/overlays/AlertView.h"
#include "ui/views/Button.h"
#include "ui/views/Label.h"
#include "ui/views/Responder.h"
#include "ui/views/TapGestureRecognizer.h"
#include "ui/views/TextField.h"

namespace {

// The integer a text begins with: an optional sign and the digits after it;
// 0 when it does not begin with a number. Saturates instead of overflowing.
qint64 leadingInteger(const QString& text) {
  // The pattern is anchored at the start, so leading spaces or letters give no match: "12ab"
  // yields 12, "-5x" yields -5 and " 7" yields 0.
  static const QRegularExpression kLeading(QStringLiteral("^[+-]?[0-9]+"));
  const QRegularExpressionMatch match = kLeading.match(text);
  if (!match.hasMatch()) return 0;
  bool ok = false;
  const qint64 value = match.captured().toLongLong(&ok);
  // The match holds only a sign and digits, so toLongLong fails here only when the digits exceed
  // the qint64 range; the sign then picks the bound, e.g. twenty nines give the maximum.
  if (ok) return value;
  return match.captured().startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                       : std::numeric_limits<qint64>::max();
}

}  // namespace

MakeExchangeBeanVC::MakeExchangeBeanVC() = default;
MakeExchangeBeanVC::~MakeExchangeBeanVC() = default;

void MakeExchangeBeanVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
  initData();
}

void MakeExchangeBeanVC::initView() {
  if (btnOK) {
    btnOK->setCornerRadius(3);
    btnOK->setClipsToBounds(true);
  }
  // Any tap on the screen ends editing; the touch still reaches what is under it.
  new ui::TapGestureRecognizer(view(), [this] { viewTapped(); });
}

void MakeExchangeBeanVC::viewTapped() { ui::Responder::endEditing(view()); }

void MakeExchangeBeanVC::initData() {
  // The user code is read once at load and is reused for both the balance request and the exchange
  // request.
  user_code = Session::userInfoValue(QStringLiteral("user_code"));
  const QString code = user_code;
  ServerRequest(this, GoldBeanIntegralDAL::kGetBeanIntegral(code))
      .replacing(balancePending_)
      .onSuccess([this](const ResultModel& result) { getBeanIntegralFinished(result); })
      .send();
}

QString MakeExchangeBeanVC::beansOf(const QString& returnInfo) {
  // For example, "120,35" gives "120", and "120" with no comma gives "120".
  const qsizetype comma = returnInfo.indexOf(QLatin1Char(','));
  return comma < 0 ? returnInfo : returnInfo.left(comma);
}

void MakeExchangeBeanVC::getBeanIntegralFinished(const ResultModel& result) {
  // Only the bean part is shown, and btnOK_Click later passes this label text to checkAmount as
  // the balance.
  if (lblAllNum) lblAllNum->setText(beansOf(result.return_info));
}

QString MakeExchangeBeanVC::checkAmount(const QString& amountText, const QString& balanceText) {
  // The checks run as empty, then zero, then not a whole number, then over balance. So "abc" and
  // "0" both get the zero toast, because leadingInteger returns 0 for each. "-3" and "3.5" fail
  // the whole-number test.
  if (NSStringQel::isNullOrEmpty(amountText)) return QStringLiteral("请输入兑换数量");
  const QString trimmed = NSStringQel::trim(amountText);
  if (leadingInteger(trimmed) == 0) return QStringLiteral("兑换数量不能为0");
  // Only a plain whole number of beans is exchanged: no sign, no fraction,
  // nothing after the digits.
  static const QRegularExpression kWhole(QStringLiteral("^[0-9]+$"));
  if (!kWhole.match(trimmed).hasMatch()) return QStringLiteral("请输入正确的兑换数量");
  // A blank or non-numeric balance label parses as 0, so any positive amount is refused as
  // insufficient until the balance reply has filled the label.
  if (leadingInteger(trimmed) > leadingInteger(NSStringQel::trim(balanceText)))
    return QStringLiteral("可兑换金豆数量不足");
  return {};
}

void MakeExchangeBeanVC::btnOK_Click() {
  // A second tap while the exchange is on its way sends nothing.
  if (exchangePending_.isPending()) return;
  const QString amountText = txtNum ? txtNum->text() : QString();
  const QString refusal = checkAmount(amountText, lblAllNum ? lblAllNum->text() : QString());
  if (!refusal.isEmpty()) {
    MyUtil::showHud(view(), refusal);
    return;
  }
  const QString code = user_code;
  // The amount has passed the whole-number check, so re-printing it normalises it: "007" is sent
  // as "7".
  const QString amount = QString::number(leadingInteger(NSStringQel::trim(amountText)));
  // The button stays disabled until the request's always callback calls exchangeEnded.
  if (btnOK) btnOK->setEnabled(false);
  ServerRequest(this, GoldBeanIntegralDAL::kExchangeBeanIntegral({.user_code = code, .golden_bean = amount}))
      .replacing(exchangePending_)
      .always([this] { exchangeEnded(); })
      .onSuccess([this](const ResultModel& result) { exchangeBeanIntegralFinished(result); })
      .send();
}

void MakeExchangeBeanVC::exchangeEnded() {
  if (btnOK) btnOK->setEnabled(true);
}

void MakeExchangeBeanVC::exchangeBeanIntegralFinished(const ResultModel&) {
  MyUtil::showDelayAlert(new ui::AlertView(QStringLiteral("提示"), QStringLiteral("兑换成功"), nullptr,
                                           QString(), {QStringLiteral("确定")}));
  // The screen is popped only when it sits in a navigation controller.
  if (ui::NavigationController* nav = navigationController()) nav->popViewController(true);
}

#pragma once
// A card of the "进行中" tab for an accepted order waiting for delivery: the
// driver, his tanker and the acceptance time, with buttons to call the
// driver, cancel the order and see the delivery address on the map.
// Outlets and actions are connected by the scene; the list fills the outlets
// and sets the handlers, each button's action only calls its handler.
// Reuse identifier "cell_WaitSend".

#include <functional>

#include "order/OrderCardCell.h"

class Cell_WaitSend : public OrderCardCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "cell_WaitSend";

  Cell_WaitSend();
  ~Cell_WaitSend() override;

  // Outlets.
  ui::ImageView* imgIcon = nullptr;
  ui::Label* lblTime = nullptr;
  ui::Label* lblOrderCode = nullptr;
  ui::Label* lblToAddress = nullptr;
  ui::Label* lblAcceptName = nullptr;
  ui::Label* lblCarName = nullptr;
  ui::Label* lblAcceptPhone = nullptr;
  ui::Label* lblAcceptTime = nullptr;
  ui::Label* lblRemark = nullptr;
  ui::Label* lblState = nullptr;
  ui::Button* btnCall = nullptr;
  ui::Button* btnCancel = nullptr;
  ui::Button* btnMap = nullptr;

  // What each button does, set by the list when it fills the card.
  std::function<void()> tapBtnCallHandler;
  std::function<void()> tapBtnCancelHandler;
  std::function<void()> tapBtnMapHandler;

  // Actions.
  void btnCall_Click();
  void btnCancel_Click();
  void btnMap_Click();
};

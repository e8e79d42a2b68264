#pragma once
// A card of the "进行中" tab for an order not yet accepted: the contact the
// service assigned, with buttons to call him, cancel the order and see the
// delivery address on the map.
// Outlets and actions are connected by the scene; the list fills the outlets
// and sets the handlers, each button's action only calls its handler.
// Reuse identifier "cell_WaitAccept".

#include <functional>

#include "order/OrderCardCell.h"

class Cell_WaitAccept : public OrderCardCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "cell_WaitAccept";

  Cell_WaitAccept();
  ~Cell_WaitAccept() override;

  // Outlets.
  ui::ImageView* imgIcon = nullptr;
  ui::Label* lblTime = nullptr;
  ui::Label* lblOrderCode = nullptr;
  ui::Label* lblAddress = nullptr;
  ui::Label* lblToPersonName = nullptr;
  ui::Label* lblPhone = nullptr;
  ui::Label* lblRemark = nullptr;
  ui::Button* btnCall = nullptr;
  ui::Button* btnCancle = nullptr;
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

#pragma once
// A card of the cancelled orders: who closed the order and when, the tanker
// and a number to call, with buttons to call and to see the delivery address
// on the map.
// Outlets and actions are connected by the scene; the list fills the outlets
// and sets the handlers, each button's action only calls its handler.
// Reuse identifier "cell_Cancel".

#include <functional>

#include "order/OrderCardCell.h"

class Cell_Cancel : public OrderCardCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "cell_Cancel";

  Cell_Cancel();
  ~Cell_Cancel() override;

  // Outlets.
  ui::ImageView* imgIcon = nullptr;
  ui::Label* lblTime = nullptr;
  ui::Label* lblOrderCode = nullptr;
  ui::Label* lblToAddress = nullptr;
  ui::Label* lblCloseName = nullptr;
  ui::Label* lblCarName = nullptr;
  ui::Label* lblAcceptPhone = nullptr;
  ui::Label* lblCloseTime = nullptr;
  ui::Label* lblRemark = nullptr;
  ui::Label* lblState = nullptr;
  ui::Button* btnCall = nullptr;
  ui::Button* btnMap = nullptr;

  // What each button does, set by the list when it fills the card.
  std::function<void()> tapBtnCallHandler;
  std::function<void()> tapBtnMapHandler;

  // Actions.
  void btnCall_Click();
  void btnMap_Click();
};

#pragma once
// A card of the "进行中" tab for an order on its way: the driver, his tanker
// and the refuel time, with buttons to call the driver and to follow the
// tanker.
// Outlets and actions are connected by the scene; the list fills the outlets
// and sets the handlers, each button's action only calls its handler.
// Reuse identifier "cell_Sending".

#include <functional>

#include "order/OrderCardCell.h"

class Cell_Sending : public OrderCardCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "cell_Sending";

  Cell_Sending();
  ~Cell_Sending() override;

  // Outlets.
  ui::ImageView* imgIcon = nullptr;
  ui::Label* lblTime = nullptr;
  ui::Label* lblOrderCode = nullptr;
  ui::Label* lblToAddress = nullptr;
  ui::Label* lblAcceptName = nullptr;
  ui::Label* lblCarName = nullptr;
  ui::Label* lblAcceptPhone = nullptr;
  ui::Label* lblOilTime = nullptr;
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

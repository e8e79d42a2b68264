#pragma once
// A card of the "待评价" tab: a delivered order with its driver, litres,
// amounts and payment, with buttons to rate it and see the delivery address
// on the map.
// Outlets and actions are connected by the scene; the list fills the outlets
// and sets the handlers, each button's action only calls its handler.
// Reuse identifier "cell_WaitComment".

#include <functional>

#include "order/OrderCardCell.h"

class Cell_WaitComment : public OrderCardCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "cell_WaitComment";

  Cell_WaitComment();
  ~Cell_WaitComment() override;

  // Outlets.
  ui::ImageView* imgIcon = nullptr;
  ui::Label* lblTime = nullptr;
  ui::Label* lblOrderCode = nullptr;
  ui::Label* lblToAddress = nullptr;
  ui::Label* lblAcceptName = nullptr;
  ui::Label* lblCarName = nullptr;
  ui::Label* lblPhone = nullptr;
  ui::Label* lblPayTime = nullptr;
  ui::Label* lblOilLiter = nullptr;
  ui::Label* lblAllMoney = nullptr;
  ui::Label* lblPayMoney = nullptr;
  ui::Label* lblPayWay = nullptr;
  ui::Label* lblReduceWay = nullptr;
  ui::Label* lblRemark = nullptr;
  ui::Label* lblState = nullptr;
  ui::Button* btnComment = nullptr;
  ui::Button* btnMap = nullptr;

  // What each button does, set by the list when it fills the card.
  std::function<void()> tapBtnCommentHandler;
  std::function<void()> tapBtnMapHandler;

  // Actions.
  void btnComment_Click();
  void btnMap_Click();
};

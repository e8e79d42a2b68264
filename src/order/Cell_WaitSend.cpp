/*
 * Passes an accepted order card's call, cancel and map taps to the handlers the list sets; a tap
 * without a handler does nothing.
 */
#include "order/Cell_WaitSend.h"

Cell_WaitSend::Cell_WaitSend() : OrderCardCell(QString::fromLatin1(kReuseIdentifier)) {}

Cell_WaitSend::~Cell_WaitSend() = default;

void Cell_WaitSend::btnCall_Click() {
  if (tapBtnCallHandler) tapBtnCallHandler();
}

void Cell_WaitSend::btnCancel_Click() {
  if (tapBtnCancelHandler) tapBtnCancelHandler();
}

void Cell_WaitSend::btnMap_Click() {
  if (tapBtnMapHandler) tapBtnMapHandler();
}

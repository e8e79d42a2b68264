/*
 * Passes a not-yet-accepted card's call, cancel and map taps to the handlers the list sets; a tap
 * without a handler does nothing.
 */
#include "order/Cell_WaitAccept.h"

Cell_WaitAccept::Cell_WaitAccept() : OrderCardCell(QString::fromLatin1(kReuseIdentifier)) {}

Cell_WaitAccept::~Cell_WaitAccept() = default;

void Cell_WaitAccept::btnCall_Click() {
  if (tapBtnCallHandler) tapBtnCallHandler();
}

void Cell_WaitAccept::btnCancel_Click() {
  if (tapBtnCancelHandler) tapBtnCancelHandler();
}

void Cell_WaitAccept::btnMap_Click() {
  if (tapBtnMapHandler) tapBtnMapHandler();
}

/*
 * Passes the call and map taps on a cancelled-order card to the list's handlers; unset ones ignore
 * taps.
 */
#include "order/Cell_Cancel.h"

Cell_Cancel::Cell_Cancel() : OrderCardCell(QString::fromLatin1(kReuseIdentifier)) {}

Cell_Cancel::~Cell_Cancel() = default;

void Cell_Cancel::btnCall_Click() {
  if (tapBtnCallHandler) tapBtnCallHandler();
}

void Cell_Cancel::btnMap_Click() {
  if (tapBtnMapHandler) tapBtnMapHandler();
}

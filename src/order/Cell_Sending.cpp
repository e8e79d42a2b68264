/*
 * Passes the call and map taps of an on-the-way order card to its handlers; unset handlers ignore
 * taps.
 */
#include "order/Cell_Sending.h"

Cell_Sending::Cell_Sending() : OrderCardCell(QString::fromLatin1(kReuseIdentifier)) {}

Cell_Sending::~Cell_Sending() = default;

void Cell_Sending::btnCall_Click() {
  if (tapBtnCallHandler) tapBtnCallHandler();
}

void Cell_Sending::btnMap_Click() {
  if (tapBtnMapHandler) tapBtnMapHandler();
}

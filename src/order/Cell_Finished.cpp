/*
 * Passes this card's comment and map taps to its handlers; with no handler set a tap does nothing.
 */
#include "order/Cell_Finished.h"

Cell_Finished::Cell_Finished() : OrderCardCell(QString::fromLatin1(kReuseIdentifier)) {}

Cell_Finished::~Cell_Finished() = default;

void Cell_Finished::btnComment_Click() {
  if (tapBtnCommentHandler) tapBtnCommentHandler();
}

void Cell_Finished::btnMap_Click() {
  if (tapBtnMapHandler) tapBtnMapHandler();
}

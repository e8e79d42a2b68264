/*
 * Passes the rate and map taps of a delivered-order card to the list's handlers; without a handler
 * a tap does nothing.
 */
#include "order/Cell_WaitComment.h"

Cell_WaitComment::Cell_WaitComment() : OrderCardCell(QString::fromLatin1(kReuseIdentifier)) {}

Cell_WaitComment::~Cell_WaitComment() = default;

void Cell_WaitComment::btnComment_Click() {
  if (tapBtnCommentHandler) tapBtnCommentHandler();
}

void Cell_WaitComment::btnMap_Click() {
  if (tapBtnMapHandler) tapBtnMapHandler();
}

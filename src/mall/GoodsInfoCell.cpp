/*
 * Builds the goods page row in the default style, under its prototype identifier.
 */
#include "mall/GoodsInfoCell.h"

GoodsInfoCell::GoodsInfoCell() : ui::TableViewCell(Style::Default, kIdentifier) {}

GoodsInfoCell::~GoodsInfoCell() = default;

/*
 * Builds the mall grid's goods card under its prototype identifier.
 */
#include "mall/MallCell.h"

MallCell::MallCell() : ui::CollectionViewCell(kIdentifier) {}

MallCell::~MallCell() = default;

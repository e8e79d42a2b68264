/*
 * Builds the menu cell in default style under the myCell identifier.
 */
#include "my/MyCell.h"

MyCell::MyCell() : ui::TableViewCell(Style::Default, kIdentifier) {}

MyCell::~MyCell() = default;

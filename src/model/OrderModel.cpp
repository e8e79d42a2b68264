/*
 * Out-of-line destructor of the order record; it holds nothing else.
 */
#include "model/OrderModel.h"

OrderModel::~OrderModel() = default;

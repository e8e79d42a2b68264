/*
 * Defines the exchange record's destructor out of line, and nothing else.
 */
#include "model/ExchangeBeanModel.h"

ExchangeBeanModel::~ExchangeBeanModel() = default;

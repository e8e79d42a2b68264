/*
 * Defines the gold-bean entry's destructor out of line, and nothing else.
 */
#include "model/GoldBeanModel.h"

GoldBeanModel::~GoldBeanModel() = default;

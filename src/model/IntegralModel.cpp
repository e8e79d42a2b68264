/*
 * Defines the points entry's destructor out of line, and nothing else.
 */
#include "model/IntegralModel.h"

IntegralModel::~IntegralModel() = default;

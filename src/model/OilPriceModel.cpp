#include "model/OilPriceModel.h"

OilPriceModel::~OilPriceModel() = default;

/*
 * Defines the coupon record's destructor out of line, and nothing else.
 */
#include "model/CouponModel.h"

CouponModel::~CouponModel() = default;

/*
 * Out-of-line destructor of the headline record; nothing else.
 */
#include "model/TopNewsModel.h"

TopNewsModel::~TopNewsModel() = default;

/*
 * Defines the address record's destructor out of line, and nothing else.
 */
#include "model/AddressModel.h"

AddressModel::~AddressModel() = default;

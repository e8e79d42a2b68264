/*
 * Out-of-line destructor of the account record; nothing else.
 */
#include "model/UserModel.h"

UserModel::~UserModel() = default;

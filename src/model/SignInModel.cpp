/*
 * Out-of-line destructor of the sign-in day record; nothing else.
 */
#include "model/SignInModel.h"

SignInModel::~SignInModel() = default;

/*
 * Defines the shared base's virtual destructor out of line, and nothing else.
 */
#include "model/DataModel.h"

DataModel::~DataModel() = default;

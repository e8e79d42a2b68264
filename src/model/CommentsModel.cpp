/*
 * Defines the rating record's destructor out of line, and nothing else.
 */
#include "model/CommentsModel.h"

CommentsModel::~CommentsModel() = default;

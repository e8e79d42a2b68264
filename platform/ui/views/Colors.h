#pragma once
// The colours of the style table (ui/views/Style.h).

#include "ui/views/Style.h"

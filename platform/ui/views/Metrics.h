#pragma once
// The screen metrics of the style table (ui/views/Style.h).

#include "ui/views/Style.h"

#pragma once
// Told by the registration screen once a registration was accepted and the
// session stored. Held weakly by the registration screen.

#include <QString>

#include "ui/views/WeakDelegate.h"

class RegDelegate : public ui::WeakDelegate {
 public:
  // `rank`: the new customer's rank as a decimal text.
  virtual void regSuccess(const QString& rank) = 0;
};

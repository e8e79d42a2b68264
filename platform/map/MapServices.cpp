#include "map/MapServices.h"

namespace map {

Services& Services::shared() {
  static Services services;
  return services;
}

}  // namespace map

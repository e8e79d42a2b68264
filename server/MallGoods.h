#pragma once
// The goods of the points shop: a fixed catalogue shown by the shop page and
// named by the customers' shop exchange records.
#include <vector>

namespace server {

struct MallGood {
  const char* code;
  const char* name;
  const char* blurb;
  int points;         // price in points
  const char* image;  // file name under img_small/
};

class MallGoods {
 public:
  static const std::vector<MallGood>& all();
  // The good with `code`, or nullptr.
  static const MallGood* find(const char* code);
};

}  // namespace server

/*
 * Holds the points shop's six goods in one function-local static vector, built on first use, and
 * finds a good by exact code with a linear search.
 */
#include "MallGoods.h"

#include <cstring>

namespace server {

const std::vector<MallGood>& MallGoods::all() {
  static const std::vector<MallGood> kGoods = {
      {"G001", "精洗车券", "合作洗车店通用，内外精洗一次", 60, "goods_wash.png"},
      {"G002", "玻璃水 2L", "冬季防冻型，-25℃不结冰", 80, "goods_washer.png"},
      {"G003", "车载香薰", "天然植物精油，清新淡雅", 120, "goods_aroma.png"},
      {"G004", "加油券 20元", "下单即可抵扣，30天内有效", 200, "goods_coupon.png"},
      {"G005", "车载手机支架", "重力感应，单手取放", 150, "goods_holder.png"},
      {"G006", "保温杯 500ml", "316不锈钢内胆，长效保温", 260, "goods_cup.png"},
  };
  return kGoods;
}

const MallGood* MallGoods::find(const char* code) {
  // Returned pointers stay valid for the program's life because the vector is static; code must
  // not be null.
  for (const MallGood& g : all())
    if (std::strcmp(g.code, code) == 0) return &g;
  return nullptr;
}

}  // namespace server

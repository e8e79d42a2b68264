#include "DemoPlaces.h"

#include <cstring>

namespace server {

const std::vector<DemoPlace>& DemoPlaces::all() {
  static const std::vector<DemoPlace> kPlaces = {
      {"depot", "滨江配送站", "杭州市滨江区江陵路2028号滨江油品配送站", 30.20180, 120.21920},
      {"home", "家", "杭州市滨江区江南大道588号恒鑫大厦", 30.20840, 120.21270},
      {"office", "公司", "杭州市滨江区网商路599号创业园B座", 30.19510, 120.19190},
      {"parents", "爸妈家", "杭州市滨江区长河路351号长河小区6幢", 30.19230, 120.20500},
      {"gym", "健身房", "杭州市滨江区滨盛路1509号天恒大厦", 30.21050, 120.21860},
      {"mall", "商场", "杭州市滨江区江虹路1750号星光广场", 30.20650, 120.22520},
      {"park", "公园", "杭州市滨江区闻涛路1288号江滨公园东门", 30.21700, 120.21050},
      {"school", "学校", "杭州市滨江区春晓路66号滨江实验学校", 30.19880, 120.20960},
      {"hospital", "医院", "杭州市滨江区江汉路1598号滨江医院停车场", 30.20390, 120.20230},
      {"hotel", "酒店", "杭州市滨江区泰安路199号滨江宾馆", 30.21280, 120.22880},
      {"garden", "小区", "杭州市滨江区时代大道1288号阳光花园", 30.18620, 120.21520},
      {"library", "图书馆", "杭州市滨江区聚才路500号滨江图书馆", 30.19040, 120.22100},
  };
  return kPlaces;
}

const DemoPlace& DemoPlaces::at(const char* key) {
  for (const DemoPlace& p : all())
    if (std::strcmp(p.key, key) == 0) return p;
  return depot();
}

const DemoPlace& DemoPlaces::depot() { return all().front(); }

std::vector<const DemoPlace*> DemoPlaces::addresses() {
  std::vector<const DemoPlace*> out;
  for (const char* key : {"parents", "gym", "mall", "office", "home"}) out.push_back(&at(key));
  return out;
}

QString DemoPlaces::district() { return QStringLiteral("杭州市滨江区"); }

}  // namespace server

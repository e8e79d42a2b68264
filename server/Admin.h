#pragma once
// The test surface under /admin/, answered only to the operator's own tools:
// a loopback peer, a Host naming this server's loopback address (or
// "localhost"), no Origin but the server's own, and for a change no body a
// plain HTML form could send unless the header X-Orvane-Admin comes with it
// (others get 403: a web page the operator opens cannot read or change
// anything here, by a rebound DNS name nor by a form). Replies are plain JSON
// objects, errors {"error": text} with status 400 or 404.
//   GET  /admin/sms?phone=P                 last SMS to P: {"phone","msg_id","code"}
//   POST /admin/order?code=C&state=S[&user_code=U][&driver_code=D][&liters=L][&trade_type=T]
//   POST /admin/price?[now_price=][&market_price=][&sale_price=][&sale_start_date=][&sale_end_date=][&free_turntables=]
//   POST /admin/coupon?user_code=U[&title=][&amount=][&days=][&state=][&begin_time=][&end_time=][&logo_url=]
//   POST /admin/beans?user_code=U&amount=N[&source=]   (a bean ledger entry)
//   POST /admin/fault?kind=K&count=N[&seconds=S]     (kind "none" clears)
//   POST /admin/clock?offset=S                      (shift the service's now by S seconds)
//   GET  /admin/requests                            received requests, secrets and customer codes masked
#include <string>

namespace server {
class Router;

class Admin {
 public:
  static void install(Router& router);
  static bool isLoopback(const std::string& address);
};

}  // namespace server

#pragma once
// How many logins one peer address may make, and how many threads check
// passwords. The defaults are the production ones.
namespace server {

struct LoginLimits {
  int burst = 20;         // logins one address may make at once
  double perSecond = 5;   // then on average per second; 0: no limit
  int hashThreads = 2;    // threads that compute the slow password hashes
};

}  // namespace server

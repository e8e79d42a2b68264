#pragma once
// What one peer address may ask of the slow or guessable routes, and how many
// threads check passwords. The defaults are the production ones.
namespace server {

struct LoginLimits {
  // Password checks (logins and password changes together) of one address:
  int burst = 20;         // at once
  double perSecond = 5;   // then on average per second; 0: no limit
  int hashThreads = 2;    // threads that compute the slow password hashes
  // Rating photos one address may send for orders with no fresh rating (a
  // guessed or wrong order code): at once, then on average per second (0: no
  // limit). Beyond it the address's rating photos are refused.
  int photoMissBurst = 10;
  double photoMissPerSecond = 0.1;
};

}  // namespace server

#pragma once
// Registers every static scene of the app with ui::Storyboard. Called once at
// start-up, before the main window is made. Each feature has its own scene
// file with one register function; a tab's root screen is the initial scene
// of that tab's storyboard ("Home", "Mall", "Orders", "My").

#include "storyboards/SceneIds.h"

namespace storyboards {

void registerAll();

void registerMain();
// Login and registration ("Other"); personal info, avatar, password, about and nickname ("My").
void registerAccount();
// The web-page screen ("Other").
void registerOther();
// The map screens and the common addresses ("Other").
void registerAddress();
// The order form ("Home") and the coupon screens ("Other").
void registerOrdering();
// The order list (root of "Orders") and the cancelled orders.
void registerOrders();
// Writing a rating ("Orders").
void registerRating();
// The home page (root of "Home") and the daily sign-in.
void registerHome();
// Gold beans and points ("My").
void registerRewards();
// The mall (root of "Mall") and the goods page.
void registerMall();
// The My page (root of "My").
void registerMy();

}  // namespace storyboards

#pragma once
// Registers every static scene of the app with ui::Storyboard. Called once at
// start-up, before the main window is made.

namespace storyboards {

inline constexpr const char* kMain = "Main";
inline constexpr const char* kOther = "Other";

void registerAll();

void registerMain();
// The account screens: "Other" (login, registration) and "My" (personal info, avatar, password, about, nickname).
void registerAccount();
void registerOther();

}  // namespace storyboards

#pragma once
// Registers every static scene of the app with ui::Storyboard. Called once at
// start-up, before the main window is made.

namespace storyboards {

inline constexpr const char* kMain = "Main";

void registerAll();

void registerMain();

}  // namespace storyboards

#pragma once
// The tab switch cases of bench_startup (switchTab/<tab>); they need a
// QApplication.

void registerSwitchTabBenchmarks();
// Closes the window and stops the server the cases started.
void endSwitchTabBenchmarks();

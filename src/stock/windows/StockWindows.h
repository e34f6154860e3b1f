#pragma once

class WindowRegistry;

// Registers the stock document windows for opening by name.
void RegisterStockWindows(WindowRegistry &registry);

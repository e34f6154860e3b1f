#pragma once

class WindowRegistry;

// Registers the windows of the ledgers, summaries and month-end for opening by name.
void RegisterLedgerWindows(WindowRegistry &registry);

#pragma once

class WindowRegistry;

// Registers the master-data windows for opening by name.
void RegisterMasterDataWindows(WindowRegistry &registry);

#pragma once

class WindowRegistry;

// Registers the shell's own windows for opening by name: switch user, lock, About, password
// change, options, skins, the database switch and the message viewer.
void RegisterShellWindows(WindowRegistry &registry);

struct ShellServiceHooks;

// Fills the start-up and main-window hooks that the shell's own units provide: the update check,
// the user's skin, the password age test, the system messages and their poll, and the window tab
// bar.
void InstallShellServices(ShellServiceHooks &hooks);

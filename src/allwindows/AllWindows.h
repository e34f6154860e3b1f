#pragma once

class WindowRegistry;

// Registers the working windows of every subsystem for opening by name: the client's whole menu.
void RegisterAllWindows(WindowRegistry &registry);

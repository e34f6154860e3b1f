#pragma once

#include <QString>
#include <functional>

class TfrmMain;
class WindowRegistry;

// Routines of other units that start-up and the main window call on their way, handed in by the
// program entry (the units live in libraries that build on this one). A routine left empty is a
// step the program does without: the line says what happens then.
struct ShellServiceHooks
{
    // Registers the working windows of every subsystem (each through its own registration
    // function). Empty: no window can be opened by name.
    std::function<void(WindowRegistry &)> RegisterWindowClasses;
    // Starts the updater when a newer version waits for the program folder; true when it did and
    // this copy must end. Empty: no update.
    std::function<bool(const QString &systemCode, int mode, const QString &programFolder)> CheckAutoUpdate;
    // Applies the user's stored skin. Empty: the standard look.
    std::function<void()> ApplyUserSkin;
    // Tests the age of the login password; false when the start must not go on. Empty: passwords
    // do not expire.
    std::function<bool()> CheckPasswordExpiry;
    // Shows the pending system messages of the system. Empty: none are shown.
    std::function<void(const QString &systemCode)> CheckSystemMessages;
    // Starts the poll for the user's messages. Empty: no poll.
    std::function<void()> InitMessageTimer;
    // Stops it: at the logout, whose connection is closed until the next user has logged in (and
    // the poll is started for him). Empty: nothing to stop.
    std::function<void()> StopMessageTimer;
    // Adds the window tab bar to the main window. Empty: no tab bar.
    std::function<void(TfrmMain &)> CreateWindowTabBar;
    // Previews the print template with the id. Empty: template entries do nothing.
    std::function<void(int templateId)> ShowTemplatePreview;
};

// Filled by the program entry before RunApplication.
inline ShellServiceHooks ShellServices;

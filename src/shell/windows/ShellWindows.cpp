/*
 * Connects the shell's own windows and start-up services to the rest of the program.
 * RegisterShellWindows adds eight window classes to the registry, and InstallShellServices fills
 * the service hooks with the functions of the shell's units.
 */
#include "ShellWindows.h"

#include "ShellServices.h"
#include "UnitAbout.h"
#include "UnitAutoUpdate.h"
#include "UnitChangePasswd.h"
#include "UnitLock.h"
#include "UnitLogout.h"
#include "UnitOptions.h"
#include "UnitSetSkin.h"
#include "UnitUserMessage.h"
#include "UnitWindowTabBar.h"
#include "UnitXT_Message.h"
#include "UnitZSKYCXKQH.h"
#include "WindowRegistry.h"

void RegisterShellWindows(WindowRegistry &registry)
{
    // Each class is registered under a string equal to its class name, which is the name used to
    // open it.
    registry.registerClass<TfrmLogout>(QStringLiteral("TfrmLogout"));
    registry.registerClass<TfrmLock>(QStringLiteral("TfrmLock"));
    registry.registerClass<TfrmAbout>(QStringLiteral("TfrmAbout"));
    registry.registerClass<TfrmChangePasswd>(QStringLiteral("TfrmChangePasswd"));
    registry.registerClass<TfrmOptions>(QStringLiteral("TfrmOptions"));
    registry.registerClass<TfrmSetSkin>(QStringLiteral("TfrmSetSkin"));
    registry.registerClass<TFrmZSKYCXKQH>(QStringLiteral("TFrmZSKYCXKQH"));
    registry.registerClass<TFrmXT_Message>(QStringLiteral("TFrmXT_Message"));
}

void InstallShellServices(ShellServiceHooks &hooks)
{
    // The lambda passes the system code, mode and program folder straight to CheckAutoUpdate and
    // returns its result.
    hooks.CheckAutoUpdate = [](const QString &systemCode, int mode, const QString &programFolder) {
        return CheckAutoUpdate(systemCode, mode, programFolder);
    };
    hooks.ApplyUserSkin = ApplyUserSkin;
    hooks.CheckPasswordExpiry = CheckPasswordExpiry;
    hooks.CheckSystemMessages = CheckSystemMessages;
    hooks.InitMessageTimer = InitMessageTimer;
    hooks.StopMessageTimer = StopMessageTimer;
    hooks.CreateWindowTabBar = [](TfrmMain &main) { CreateWindowTabBar(main); };
}

#pragma once

class QAction;
class QWidget;
class TfrmMain;

// The property of a submenu's entry that names the action governing it (QObject*): the entry
// follows that action's availability, as an entry linked to an action does.
inline constexpr char GoverningActionProperty[] = "governingAction";

// Sets the main window's menus and toolbar from the logged-in user's module rights: enables
// exactly the actions whose modules the user holds (all of them for the super user, employee
// number 0), adds the entries of the print templates and integrated reports, of the message
// viewer and the skins, and of the public modules, and then disables and hides what is not
// available. Runs at the first showing and after every change of user; entries it created before
// are found again by caption. Reads on frmDB->qryGeneral; raises DbError (the template entries
// excepted, whose errors leave them out).
void BuildMenuByRights(TfrmMain &main);

// Hides the separators of one menu level (or of a toolbar) that would stand at its beginning, at its
// end or right after another shown separator, among the entries shown; entries and the other
// separators keep their state.
void HideStraySeparators(QWidget *menuOrToolBar);

// Template entry: previews the print template of the entry's tag when the tag is above 0.
void RunReportMenu(const QAction &entry);
// Public-module entry: the hospital information system's public modules are not part of this
// program, so the entry has no effect.
void RunPublicModule(const QAction &entry);

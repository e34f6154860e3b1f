#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

// The user's skin: a file of the folder "skins" beside the workstation's files, named in the
// user parameter SYSTEMSKIN ("无" for none), applied at start-up after the login and chosen in the
// skin dialog. A stored name is a file name inside that folder, never a path.
namespace SkinRules {

inline const QString NoSkin = QStringLiteral("无");

// The skin folder, ending in a separator.
QString SkinFolder();
// The user's stored skin name: the first row's value, or "无" when there is none or it is empty.
// Raises DbError.
QString StoredSkin(int employee);
// The path of a skin name in the skin folder; empty for "无" and for a name that is not a plain
// file name (a path, "." or "..").
QString SkinPath(const QString &name);
// "无" and the "*.skn" file names of the folder, sorted.
QStringList SkinChoices();
// Replaces the user's SYSTEMSKIN row with the name, trimmed, in one unit of work. Raises DbError.
void StoreSkin(int employee, const QString &name);

} // namespace SkinRules

// Applies the logged-in user's stored skin; the standard look when he has none, or when the file
// is not there or not a skin.
void ApplyUserSkin();

// The skin dialog: the list of skins, each previewed at once when chosen. OK stores the choice;
// Cancel keeps a previewed skin for this run.
class TfrmSetSkin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSetSkin(QWidget *parent = nullptr);

    QComboBox *ComboBox1;
    QPushButton *OKButton;
    QPushButton *CancelButton;

public slots:
    void ComboBox1Change();
    void OKButtonClick();
    void CancelButtonClick();
};

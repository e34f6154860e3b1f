/*
 * Reads Login.INI into the global LoginState and provides the folder paths that depend on it.
 * ReadLoginIni records the configuration folder and reads each section into a LoginRecord field,
 * with a default for every key. It then applies the test-version marker, which needs VersionMark,
 * and sets the cipher settings read from the same file. SetDllSessionParams copies the logged-in
 * user and department into DllSessionParams as a snapshot, so it must run after those fields are
 * set and again after they change.
 */
#include "SysLogin.h"

#include "CipherConfig.h"
#include "FileLookup.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <stdexcept>

QString ProgramFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    // Callers append file names directly, so the folder always ends in "/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString WorkstationFolder()
{
    // ConfigFolder stays empty until ReadLoginIni has run, and until then the program folder is
    // used.
    return LoginState.ConfigFolder.isEmpty() ? ProgramFolder() : LoginState.ConfigFolder;
}

namespace {

// The test-version marker: a test installation ("CSBB=Y") keeps its mark on the first start,
// which leaves the marker file behind; from the second start on it counts as "N".
void applyTestVersionMarker()
{
    if (LoginState.VersionMark != QLatin1String("Y"))
        return;
    // The marker is looked up in the current working directory, not in the program folder.
    const QString marker = FileLookup::findInFolder(QDir::currentPath(), QStringLiteral("csbb.ini"));
    if (QFile::exists(marker)) {
        LoginState.VersionMark = QStringLiteral("N");
        return;
    }
    // Opening the file for writing creates it empty, and the destructor closes it. The mark stays
    // "Y" for this start only.
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Cannot create file %1").arg(marker).toStdString());
}

} // namespace

void ReadLoginIni(const QString &programFolder)
{
    const IniFile ini(FileLookup::findInFolder(programFolder, QStringLiteral("Login.INI")));
    LoginRecord &s = LoginState;
    // ConfigFolder gets the same trailing "/" that ProgramFolder guarantees.
    s.ConfigFolder =
        programFolder.endsWith(QLatin1Char('/')) ? programFolder : programFolder + QLatin1Char('/');
    const QString main = QStringLiteral("MAIN");
    const QString ick = QStringLiteral("ICK");
    const QString other = QStringLiteral("OTHER");
    const QString semicolon = QStringLiteral(";");

    s.FormalServerName = ini.readString(main, QStringLiteral("ZSKSERVERNAME"), QStringLiteral("N"));
    s.QueryServerName = ini.readString(main, QStringLiteral("CXKSERVERNAME"), QStringLiteral("N"));
    s.ServerName = ini.readString(main, QStringLiteral("SERVERNAME"), DefaultServerName);
    s.SchemaUser = ini.readString(main, QStringLiteral("USERNAME"), QStringLiteral("qv_Hospital"));
    s.LoginType = ini.readString(main, QStringLiteral("LoginType"), QStringLiteral("0"));

    // A semicolon is appended to each list value, so COM=1 is stored as "1;" and every entry, the
    // last one included, ends in ";".
    s.ICReaderPorts = ini.readString(ick, QStringLiteral("COM"), QStringLiteral("1")) + semicolon;
    s.ICReaderTypes = ini.readString(ick, QStringLiteral("ICKJ"), QStringLiteral("MW-RD-QV")) + semicolon;
    s.StaffCardType = ini.readString(ick, QStringLiteral("YGKL"), QStringLiteral("SLE4442"));
    s.StaffCardType2 = ini.readString(ick, QStringLiteral("YGKL2"));
    s.PatientCardTypes = ini.readString(ick, QStringLiteral("BRKL"), QStringLiteral("SLE4442")) + semicolon;
    s.ICYB96 = ini.readInteger(ick, QStringLiteral("YB96"), 0);

    const QString login = QStringLiteral("LOGIN");
    s.AutoLogin = ini.readString(login, QStringLiteral("AUTOLOGIN"), QStringLiteral("N"));
    s.AutoUser = ini.readString(login, QStringLiteral("AUTOUSER"));
    s.AutoPass = ini.readString(login, QStringLiteral("AUTOPASS"));

    s.ICComIn = ini.readString(ick, QStringLiteral("COMIN"), QStringLiteral("0"));
    s.ICAutoC = ini.readString(ick, QStringLiteral("AUTOC"), QStringLiteral("0"));
    s.ICErrorDisplay = ini.readString(ick, QStringLiteral("CWXSFS"), QStringLiteral("0"));
    s.ICAutoO = ini.readString(ick, QStringLiteral("AUTOO"), QStringLiteral("0"));

    const QString ybjk = QStringLiteral("YBJK");
    s.InsuranceDir = ini.readString(ybjk, QStringLiteral("DIR"));
    // The reply folder always starts out equal to DIR, because Login.INI has no key of its own for
    // it.
    s.InsuranceReplyDir = s.InsuranceDir;
    s.InsuranceExe = ini.readString(ybjk, QStringLiteral("EXE"), QStringLiteral("YYSFJK.EXE"));
    // The insurance and railway COMIN defaults come from ICComIn, so ICComIn must be read before
    // these lines.
    s.InsuranceComIn = ini.readString(ybjk, QStringLiteral("COMIN"), s.ICComIn);

    const QString tljk = QStringLiteral("TLJK");
    s.RailwayInsuranceDir = ini.readString(tljk, QStringLiteral("DIR"));
    s.RailwayInsuranceExe = ini.readString(tljk, QStringLiteral("EXE"), QStringLiteral("ZVYYJK.EXE"));
    s.RailwayInsuranceComIn = ini.readString(tljk, QStringLiteral("COMIN"), s.ICComIn);

    s.VoiceShowMode =
        ini.readString(QStringLiteral("VoiceShow"), QStringLiteral("VoiceShow"), QStringLiteral("N"));

    s.AllowMultiInstance = ini.readString(other, QStringLiteral("SFDXTYX"), QStringLiteral("N"));
    s.LoginDeptFilter = ini.readString(other, QStringLiteral("XZDLBM"));
    s.DefaultWindowNo = ini.readString(other, QStringLiteral("MRCKBH"), QStringLiteral("0"));
    s.WindowStatusChange = ini.readString(other, QStringLiteral("CKTCXG"), QStringLiteral("0"));
    s.VersionMark = ini.readString(other, QStringLiteral("CSBB"), QStringLiteral("N"));
    s.DeptOnly = ini.readString(other, QStringLiteral("DeptOnly"), QStringLiteral("0"));
    s.CardFileDir = ini.readString(other, QStringLiteral("YNDKWJML"));
    s.ConfiguredHospitalID = ini.readString(other, QStringLiteral("YYID00"));

    // The marker check reads VersionMark, so it has to run after CSBB has been read.
    applyTestVersionMarker();
    CipherSettings::setCurrent(ReadCipherSettings(ini));
}

void SetDllSessionParams()
{
    Tallvar &d = LoginState.DllSessionParams;
    d.DllUserName = LoginState.CurUserName;
    d.DllCardNo = LoginState.CurUserCardNo;
    d.DllUserID = LoginState.CurUserID;
    d.DllHospitalName = LoginState.HospitalName;
    d.DllDeptName = LoginState.CurDeptName;
    d.DllDeptID = LoginState.CurDeptID;
}

#pragma once

#include <QString>

// The state of the current login and the workstation's settings from Login.INI: process-wide
// values that every window reads. They live in one record, `LoginState`; the login windows set
// the user's values, ReadLoginIni the configured ones.

// The database alias used when Login.INI names none.
inline const QString DefaultServerName = QStringLiteral("HISDB");

// Session values handed to public modules, in this field order.
struct Tallvar
{
    QString DllUserName;
    QString DllCardNo;
    int DllUserID = 0;
    QString DllHospitalName;
    QString DllDeptName;
    int DllDeptID = 0;
};

struct LoginRecord
{
    // --- the login (empty or zero before the first login) ---
    QString SystemCode;     // "G", set at start-up
    bool LoginOK = false;   // the last login attempt succeeded
    QString LoginType;      // "0" badge and password, "1" IC card and password, "2" IC card alone
    QString AutoLogin;      // "Y" for an automatic login
    int CurUserID = 0;      // employee number YGBH00; 0 for the super user
    QString CurUserName;    // ZWXM00
    QString CurUserCardNo;  // badge number XKH000, the login name
    QString LoginNameUpper; // the badge number typed at login, trimmed, in upper case
    int CurDeptID = 0;      // department chosen at login; the store number of stock documents
    QString CurDeptName;
    QString HospitalID;
    QString HospitalName;
    QString HospitalShortName;
    QString DeptHospitalID; // YYID00 of the login department
    QString ComputerName;
    qint64 LogSerialNo = 0; // LSH000 of the current login record in XT_XTRZ00
    QString ServerName;
    QString SchemaUser;
    QString DbHostName;
    QString DbInstanceName;
    QString DbSystemVersion; // XTBB00 of this system
    QString VersionMark;     // from CSBB; then "Z" for a tolerated version difference, or "N"

    // --- further values of Login.INI ---
    QString ConfigFolder;     // the folder Login.INI was read from, ending in a path separator
    QString FormalServerName; // "N": none defined
    QString QueryServerName;  // "N": none defined
    QString ICReaderPorts;    // ";"-terminated list
    QString ICReaderTypes;    // ";"-terminated list
    QString StaffCardType;
    QString StaffCardType2;
    QString PatientCardTypes; // ";"-terminated list
    int ICYB96 = 0;
    QString AutoUser;
    QString AutoPass;
    QString ICComIn;
    QString ICAutoC;
    QString ICErrorDisplay; // "0" card errors in a box, "1" in a file
    QString ICAutoO;
    QString InsuranceDir;
    QString InsuranceReplyDir;
    QString InsuranceExe;
    QString InsuranceComIn;
    QString RailwayInsuranceDir;
    QString RailwayInsuranceExe;
    QString RailwayInsuranceComIn;
    QString VoiceShowMode;
    QString AllowMultiInstance; // "Y" allows several running copies (compared exactly)
    QString LoginDeptFilter;
    QString DefaultWindowNo;
    QString WindowStatusChange;
    QString DeptOnly;
    QString CardFileDir;
    QString ConfiguredHospitalID;

    // --- for public modules ---
    Tallvar DllSessionParams;
};

// The one instance.
inline LoginRecord LoginState;

// The folder of the program file, ending in a path separator.
QString ProgramFolder();
// The folder of the workstation's files (Login.INI, FirstLogin.INI, the display program's
// files): the one ReadLoginIni read, or the program folder before that.
QString WorkstationFolder();

// Reads Login.INI of the program folder into LoginState. A missing file, section or key gives the
// default; a malformed value gives the default where a number is expected. Then applies the
// test-version marker "csbb.ini" of the current folder, and sets the ciphers' key material from
// the file (see ReadCipherSettings). Raises std::runtime_error when the marker cannot be written
// or the key material is malformed.
void ReadLoginIni(const QString &programFolder = ProgramFolder());

// Copies the user, hospital and department values into LoginState.DllSessionParams.
void SetDllSessionParams();

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Staff IC cards: the card readers configured in Login.INI are tried in turn, each with the staff
// card kinds; some insurance card kinds, and a reader shared with the insurance interface program
// of the workstation, are read by that program through a request file and a reply file. The
// number read is looked up in IC_YHXX00. After a login the voice and LED display program of the
// service window gets its request files.
//
// Card errors go through ShowOrLogMsg with Login.INI's CWXSFS mode; the card status texts, the
// reader version warning, the foreign-card warning and the interface warnings are always boxes.
// Statements run on frmDB->qryGeneral; everything runs on the user-interface thread and blocks it
// while the interface program is waited for.

struct CardReaderRecord
{
    QList<int> ReaderPorts;     // up to 4 COM port numbers
    QStringList ReaderTypeList; // up to 4 reader types
    int ReaderCount = 0;
    QList<QStringList> ReaderCardKinds; // per reader its card kind codes, ending with "END"
    QStringList ReaderFirstKinds;       // per reader its segment of PatientCardTypes
    QStringList CurCardKinds;           // kinds of the read in progress, ending with "END"
    int CurComPort = 0;
    QString CurReaderType;
    QString CardNo; // numbers of the last read
    QString CardInnerNo;
    QString CardSource; // "ICK" after a read
    QString InsuranceRunning = QStringLiteral("N");
    QString RailwayInsuranceRunning = QStringLiteral("N");
};

inline CardReaderRecord CardReaderState;

// The hospital for which the number of a card read is also written to "dk.txt" in the folder
// Login.INI names (OTHER YNDKWJML).
inline const QString CardFileHospitalID = QStringLiteral("990001");

// --- Reader set-up (after each connection of the login) ---------------------------------------
void ParseComPorts();
void ParseReaderTypes();
// Checks the card kinds of PatientCardTypes against IC_KLDM00. Raises DbError.
void ParseCardTypeLists();
void ParseReaderCardTypes();
// The four parse steps, then the first reader and its kinds as the current ones.
void PrepareCardReaders();

// --- Reading ------------------------------------------------------------------------------------
// Reads a staff card (kind "0") and finds it; only a card of status "1" is accepted, any other
// status is shown. Raises DbError from the version check.
bool ReadStaffCard(const QString &kind, QString &cardNo, int &employee, QString &account, QString &patientId);
bool LookupICCard(const QString &kind, QString &cardNo, int &employee, QString &status, QString &account,
                  QString &patientId);
// Tries the readers and card kinds; the numbers read are left in CardReaderState.CardNo and
// CardInnerNo, the kind that read them in cardKind.
bool ReadICCardNo(const QString &kind, QString &cardKind);
void ShowCardStatus(const QString &status);
// The reader library's version against the highest one seen at the site (XT_XTCS00 IC_BBH).
bool CheckICKDllVersion();

// --- The insurance interface program -------------------------------------------------------------
// Mode "0" control, "1" reset (reads a card of the interface's own kind), "2" and "3" read a
// card through the interface.
bool InsuranceCardRequest(const QString &mode, QString &cardNo, QString &innerNo);
void WaitInsuranceReply();
// Sets InsuranceRunning and RailwayInsuranceRunning; True when either program runs. Window
// classes cannot be looked up on this platform: the programs are found by their process.
bool CheckInsuranceInterface(const QString &windowClass);

// --- The voice and LED display program, and small helpers ----------------------------------------
bool VoiceShowSend(const QString &action, const QString &text);
bool IsProcessRunning(const QString &fileName);
// Replaces the file by one holding the text as its only line. Raises std::runtime_error.
void WriteTextFile(const QString &text, const QString &path);

// The waits of the insurance interface, in milliseconds (tests shorten them).
struct InsuranceWaits
{
    int firstWait = 600;
    int pollInterval = 200;
    int pollCount = 100;
};
InsuranceWaits &insuranceWaits();

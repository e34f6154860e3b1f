#pragma once

#include <QString>

// The login record of every login (XT_XTRZ00), the register of workstations allowed to work
// (XT_SQIPDZ) and the service windows of the departments (BM_CKBM00) with the log of their state
// changes (XT_XTCZRZ). The login windows write the record and check the workstation; the main
// window releases them when it closes.

// This workstation and its service window, from the first login to the end of the process.
struct WorkstationState
{
    QString WorkstationIP;
    QString MachineNo;       // JQBH00; "0" when not registered
    QString ServiceWindowNo; // CKBH00 of the chosen window; empty for none
    QString ServiceWindowName;
    QString ServiceWindowStatus = QStringLiteral("3"); // "3": none chosen or none found
    QString WindowEntryMode = QStringLiteral("Y");     // parameter YF_CKJRZTXG
};

inline WorkstationState Workstation;

// Writes the login record of the current user and department, sets LogSerialNo and
// DeptHospitalID. When the record cannot be written it has rolled back, shown "系统登陆失败！" and
// told the application to terminate, and returns False: the login must not go on. Raises DbError
// when the session, the record number or the connection note cannot be read.
bool WriteLoginLog();
// The logout date and time into the current login record; a failure is rolled back.
void WriteLogoutTime();
// WriteLogoutTime, then releases the workstation and, with CKTCXG "Y", leaves the service window.
void ExitSystemLog();
// Finds this computer's machine number, refuses an unregistered computer when the system requires
// registration, marks the workstation as in use, and chooses and marks the service window of the
// login department. False: the login must not go on (the reason has been shown). A database error
// refuses the login as well, with its message.
bool CheckWorkstation();
// The first IPv4 address of the computer's host name, dotted; where the name resolves only to a
// loopback address, the first other IPv4 address of the computer. Empty when there is none.
QString GetLocalIP();
// One operation-log row for a change of a service window's state; a failure is only logged.
void WriteWindowStatusLog(const QString &windowNo, const QString &oldState, const QString &newState);

#pragma once

#include <QString>
#include <QTime>
#include <QVariantHash>

class QPrinter;

// Public routines every window uses: SQL execution on the shared connection, the server's date
// and time, codes computed by the database, small checks, and the message boxes.

// The system title: the application title and the caption of message boxes.
QString SystemTitle();

// --- SQL execution -----------------------------------------------------------------------------

// Runs one statement that returns no rows on frmDB->qryGeneral (closed and cleared first), with
// the values bound to its ":NAME" parameters. "Commit" and "RollBack" (any case) end the unit of
// work of the shared connection. Raises DbError.
void ExecSQLText(const QString &sql, const QVariantHash &params = {});

// --- The server's date and time (all on qryGeneral) ---------------------------------------------

// The server's current date and time in an Oracle date format (blank: "YYYY.MM.DD"). Raises DbError.
QString GetOraDateText(const QString &format = QString());
// True when the server takes the text as a date "YYYY.MM.DD". An empty text is False without a
// statement; a refused text is False.
bool IsValidOraDate(const QString &dateText);
// The date text read and written back by the server in the format (blank: "YYYY.MM.DD"), e.g.
// "2006.3.7" -> "2006.03.07". An empty or refused text gives "".
QString FormatOraDate(const QString &format, const QString &dateText);
// Reads the server's clock and keeps its difference from the local clock as the offset of "server
// time" (the computer's clock is not changed). Raises DbError.
void SyncLocalTime();

// --- Codes from the database -----------------------------------------------------------------------

// Pinyin initials and wubi codes of a text; both are left unchanged when the server returns no
// row. Raises DbError.
void GetPyWbCode(const QString &text, QString &pinyin, QString &wubi);

// --- Small routines --------------------------------------------------------------------------------

// True when the text is not empty and holds only the digits 0-9.
bool IsAllDigits(const QString &text);
// True when every character is a digit, "." or "-" (the empty text included); the positions and
// counts of "." and "-" are not checked.
bool IsNumericStr(const QString &text);
// Days of the month (1 = January) in the Gregorian calendar.
int GetDaysInMonth(int year, int month);
// Hour, minute and second without leading zeros, joined by the time separator: "8:5:9".
QString FormatTimeText(const QTime &time);
// A 15-character resident identity number as 18 characters (GB 11643): "19" after the sixth
// character and the check character; "" for any other input.
QString IdNo15To18(const QString &idNo);

// The printer that prints go to unless they choose one.
QPrinter &CurrentPrinter();
// A printer is usable when it is one of the system's printers, or a PDF file to write.
bool HasPrintDevice(const QPrinter &printer);
// Sets a custom paper size on the current printer, in tenths of a millimetre. Without a printer
// the error dialog says so, nothing changes and the result is false.
bool SetPrinterPaperSize(int width, int length);

// --- Message boxes (modal; the text is shown unchanged) ---------------------------------------------

// Question icon, Yes and No (Yes first and default). True for Yes.
bool AskQuestion(const QString &text, const QString &caption);
// Question icon, Yes and No, No the default button. True for Yes.
bool AskYesNo(const QString &text, const QString &caption);
// Captioned with the system title; kind 0 warning icon, 1 error icon, 2 information icon, any
// other value no icon; an OK button.
void ShowMsgBox(const QString &text, int kind);
void ShowWarning(const QString &text);
void ShowError(const QString &text);
void ShowInfo(const QString &text);
// Card errors: mode "0" shows a warning; mode "1" writes the text into a new file
// "error_<yyyyMMddhhmmss>.txt" in the current folder (raises std::runtime_error when it cannot);
// any other mode does nothing.
void ShowOrLogMsg(const QString &text, const QString &mode);

// The error dialog TfrmMessage: caption (blank: the application title), the message (cut to the
// part between the first ":" and the first "*" when it has a "*") and the detail (the whole
// message, CR LF, and the extra detail), shown modally.
void ShowErrorMessage(const QString &caption, const QString &message, const QString &detail = QString());

/*
 * Provides shared helpers: statements and server date queries run on the GeneralQuery, small text
 * and date checks, printer selection, and the message boxes built on MessageDialogs. Every
 * database routine sets new SQL on that one shared query, binds parameters by name, and closes the
 * query again after reading, so a caller must not keep its own result open on GeneralQuery across
 * these calls.
 */
#include "HisPublic.h"

#include "FormatSettings.h"
#include "HisConnection.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "UnitDB.h"
#include "UnitMessage.h"
#include "TextUtil.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcPublic, "ostrel.shell.public")

const QString defaultDateFormat = QStringLiteral("YYYY.MM.DD");

// The general query, closed and cleared for the next statement.

} // namespace

QString SystemTitle()
{
    return QStringLiteral("Ostrel");
}

void ExecSQLText(const QString &sql, const QVariantHash &params)
{
    // Parameters are bound by name, so the unordered iteration of the hash makes no difference.
    // Each hash key must match a ":NAME" in the text.
    Query &query = GeneralQuery();
    query.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.ExecSQL();
}

QString GetOraDateText(const QString &format)
{
    // Only the blank check uses the trimmed text. A format that is not blank is bound exactly as
    // given.
    const QString fmt = TextUtil::delphiTrim(format).isEmpty() ? defaultDateFormat : format;
    Query &query = GeneralQuery();
    query.SetSQL(QStringLiteral("SELECT To_Char(SYSDATE, :FMT) OraSysDate FROM DUAL"));
    query.setParam(QStringLiteral("FMT"), fmt);
    query.Open();
    const QString text = query.FieldByName(QStringLiteral("OraSysDate")).AsString();
    query.Close();
    return text;
}

bool IsValidOraDate(const QString &dateText)
{
    if (dateText.isEmpty())
        return false;
    // Opening and closing the query is enough, because the server either converts the text or
    // raises. Exceptions other than DbError are not caught here.
    try {
        Query &query = GeneralQuery();
        query.SetSQL(QStringLiteral(" Select TO_DATE(:DATETEXT,'YYYY.MM.DD') from dual"));
        query.setParam(QStringLiteral("DATETEXT"), dateText);
        query.Open();
        query.Close();
        return true;
    } catch (const DbError &e) {
        // A refused date is an answer, not a failure.
        qCInfo(lcPublic) << "IsValidOraDate" << dateText << e.message();
        return false;
    }
}

QString FormatOraDate(const QString &format, const QString &dateText)
{
    if (dateText.isEmpty())
        return QString();
    const QString fmt = TextUtil::delphiTrim(format).isEmpty() ? defaultDateFormat : format;
    try {
        Query &query = GeneralQuery();
        // The same FMT value is used both to read the date and to write it back, so the text is
        // normalised within a single format.
        query.SetSQL(QStringLiteral("SELECT TO_CHAR(TO_DATE(:DATETEXT,:FMT),:FMT) DATESTR from DUAL"));
        query.setParam(QStringLiteral("DATETEXT"), dateText);
        query.setParam(QStringLiteral("FMT"), fmt);
        query.Open();
        const QString text = query.FieldByName(QStringLiteral("DATESTR")).AsString();
        query.Close();
        return text;
    } catch (const DbError &e) {
        qCInfo(lcPublic) << "FormatOraDate" << dateText << e.message();
        return QString();
    }
}

void SyncLocalTime()
{
    const QDateTime before = QDateTime::currentDateTime();
    Query &query = GeneralQuery();
    query.SetSQL(QStringLiteral("Select SYSDATE from Dual"));
    query.Open();
    const QDateTime server = query.Fields(0).AsDateTime(); // the one column, SYSDATE
    query.Close();
    if (!server.isValid())
        throw DbError(QStringLiteral("The server returned no date"), query.SQL());
    const QDateTime after = QDateTime::currentDateTime();
    // The server answers in whole seconds: take the middle of its second against the middle of
    // the round trip, and keep the old offset while the new one agrees with it to the second, so
    // that repeated reads do not make the offset wander.
    const qint64 localMiddle = before.toMSecsSinceEpoch() + before.msecsTo(after) / 2;
    const qint64 offset = server.toMSecsSinceEpoch() + 500 - localMiddle;
    if (qAbs(offset - OracleFunctions::serverClockOffsetMs()) >= 1000)
        OracleFunctions::setServerClockOffsetMs(offset);
}

void GetPyWbCode(const QString &text, QString &pinyin, QString &wubi)
{
    Query &query = GeneralQuery();
    query.SetSQL(QStringLiteral(" Select SF_YJ_GETPYSM(:HZ) PYSM00,SF_YJ_GETWBSM(:HZ) WBSM00 from Dual"));
    query.setParam(QStringLiteral("HZ"), text);
    query.Open();
    // With no row returned, the caller's pinyin and wubi strings are left as they were.
    if (!query.IsEmpty()) {
        pinyin = query.FieldByName(QStringLiteral("PYSM00")).AsString();
        wubi = query.FieldByName(QStringLiteral("WBSM00")).AsString();
    }
    query.Close();
}

bool IsAllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool IsNumericStr(const QString &text)
{
    // There is no empty check, so "" and "-.-" both pass.
    for (const QChar c : text)
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    return true;
}

int GetDaysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

QString FormatTimeText(const QTime &time)
{
    const QChar sep = formatSettings().timeSeparator;
    return QString::number(time.hour()) + sep + QString::number(time.minute()) + sep +
           QString::number(time.second());
}

QString IdNo15To18(const QString &idNo)
{
    if (idNo.size() != 15)
        return QString();
    // Inserting "19" after the six-character area code makes 17 characters, because the two-digit
    // year of the 15-character form is assumed to be in the 1900s.
    const QString body = idNo.left(6) + QStringLiteral("19") + idNo.mid(6);
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const QChar c = body[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
        sum += (c.unicode() - '0') * weights[i];
    }
    // The remainder of the weighted sum modulo 11 picks the check character. A remainder of 0
    // gives "1" and a remainder of 2 gives a lower-case "x".
    return body + QLatin1String("10x98765432").at(sum % 11);
}

QPrinter &CurrentPrinter()
{
    // The printer is created on the first call and is the same object on every later call. The
    // post routine deletes it when the QCoreApplication is destroyed.
    static QPrinter *printer = [] {
        auto *p = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine([] { delete &CurrentPrinter(); });
        return p;
    }();
    return *printer;
}

bool HasPrintDevice(const QPrinter &printer)
{
    // A PDF printer counts as usable only once it has an output file name; isValid is not
    // consulted for it.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid();
}

bool SetPrinterPaperSize(int width, int length)
{
    QPrinter &printer = CurrentPrinter();
    // An unusable printer is switched back to native output on the system default printer, if the
    // system has one. Only when that also fails is the error shown.
    if (!HasPrintDevice(printer)) {
        // Select it again: the system's default printer, when there is one.
        const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
        if (!defaultPrinter.isEmpty()) {
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(defaultPrinter);
        }
    }
    if (!HasPrintDevice(printer)) {
        ShowErrorMessage(QStringLiteral("打印设置"), QStringLiteral("获取打印设备时出错!"));
        return false;
    }
    // Tenths of a millimetre are converted to millimetres, so 2100 by 2970 gives 210 by 297 mm.
    // ExactMatch keeps the size from being snapped to a nearby standard paper.
    const QPageSize size(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    // A size the driver refuses is only logged. The function still returns true, and the printer
    // keeps its previous page size.
    if (!printer.setPageSize(size))
        qCWarning(lcPublic) << "The printer" << printer.printerName() << "refused the paper size" << width
                            << "x" << length;
    return true;
}

bool AskQuestion(const QString &text, const QString &caption)
{
    MessageDialogs::Message m;
    m.caption = caption;
    m.text = text;
    m.icon = QMessageBox::Question;
    m.buttons = QMessageBox::Yes | QMessageBox::No;
    m.defaultButton = QMessageBox::Yes;
    // This differs from AskYesNo only in its default button, which is Yes here, so pressing Enter
    // answers Yes.
    return MessageDialogs::ask(m) == QMessageBox::Yes;
}

bool AskYesNo(const QString &text, const QString &caption)
{
    MessageDialogs::Message m;
    m.caption = caption;
    m.text = text;
    m.icon = QMessageBox::Question;
    m.buttons = QMessageBox::Yes | QMessageBox::No;
    m.defaultButton = QMessageBox::No;
    return MessageDialogs::ask(m) == QMessageBox::Yes;
}

void ShowMsgBox(const QString &text, int kind)
{
    MessageDialogs::Message m;
    m.caption = SystemTitle();
    m.text = text;
    switch (kind) {
    case 0:
        m.icon = QMessageBox::Warning;
        break;
    case 1:
        m.icon = QMessageBox::Critical;
        break;
    case 2:
        m.icon = QMessageBox::Information;
        break;
    default:
        m.icon = QMessageBox::NoIcon;
        break;
    }
    m.buttons = QMessageBox::Ok;
    // The box has only an OK button, so its result is ignored.
    MessageDialogs::ask(m);
}

void ShowWarning(const QString &text)
{
    ShowMsgBox(text, 0);
}

void ShowError(const QString &text)
{
    ShowMsgBox(text, 1);
}

void ShowInfo(const QString &text)
{
    ShowMsgBox(text, 2);
}

void ShowOrLogMsg(const QString &text, const QString &mode)
{
    if (mode == QLatin1String("0")) {
        ShowWarning(text);
        return;
    }
    if (mode != QLatin1String("1"))
        return;
    // Two errors within one second get files of their own rather than overwriting each other.
    const QDir dir = QDir::current();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString path = dir.filePath(QStringLiteral("error_%1.txt").arg(stamp));
    // The first free name is chosen by counting up, so the second error in the same second becomes
    // error_<stamp>_1.txt.
    for (int n = 1; QFile::exists(path); ++n)
        path = dir.filePath(QStringLiteral("error_%1_%2.txt").arg(stamp).arg(n));
    QFile file(path);
    const QByteArray line = text.toUtf8() + '\n';
    // NewOnly makes the open fail instead of overwriting a file that appeared after the existence
    // check. A failed open and a short write both raise.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(line) != line.size())
        throw std::runtime_error(QStringLiteral("Cannot create file %1").arg(path).toStdString());
}

void ShowErrorMessage(const QString &caption, const QString &message, const QString &detail)
{
    TfrmMessage dialog;
    // A blank caption falls back to the application's display name rather than to SystemTitle.
    dialog.setWindowTitle(caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption);
    dialog.setMessage(message, detail);
    MessageDialogs::execDialog(dialog);
}

/*
 * Reads staff IC cards for the login, either through the reader library or through external
 * insurance interface programs that trade GBK text files, and checks the numbers read against the
 * card tables. PrepareCardReaders fills CardReaderState from the reader settings in LoginState;
 * ReadICCardNo needs that reader count and those lists. It walks the readers in order and, on each
 * one, tries the staff card kinds until one yields a number, which acceptCardNumbers then checks
 * and prefixes. LookupICCard finds the card row for the two numbers in CardReaderState. The
 * interface programs, and the display program of VoiceShowSend, are driven by writing a request
 * file into their folder and polling for a reply file.
 */
#include "UnitICCard.h"

#include "CardReader.h"
#include "DbError.h"
#include "FileLookup.h"
#include "Gbk.h"
#include "HisPublic.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "TextUtil.h"
#include "UnitDB.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <stdexcept>

using TextUtil::delphiTrim;

namespace {

Q_LOGGING_CATEGORY(lcCard, "ostrel.shell.card")

const QString kEnd = QStringLiteral("END");
// The number buffers start as this text, which isNoCardNumber treats as empty, so a read that
// leaves them untouched counts as no card (its characters 15 to 29 are all "0").
const QString kNoCardText = QStringLiteral("0").repeated(140);
// An error code of the reader library: the card is not of the kind tried.
const int kNotThisKind = 23;
// Used here as the code for "no card read": it is the starting value, and it is set whenever the
// interface fails or the number read is empty.
const int kNoCard = 24;

// The card kind table without the pseudo kinds.
const QString kKindSelect = QStringLiteral("Select KLDH00,KLLB00,KHQZBH from IC_KLDM00 "
                                           "where SYBZ00 <> '0' "
                                           "and KLDH00 not in ('ALL','YY-ALL','YB-ALL','CK','JMCK') ");

QString errorMode()
{
    // The display mode passed to every ShowOrLogMsg call of this file.
    return LoginState.ICErrorDisplay;
}

// A system parameter; its default before the first login has created the parameters.
QString systemParameter(const QString &name, const QString &defaultValue)
{
    // SysParams is null until the first login has created the parameters.
    return SysParams ? SysParams->GetCS(name, defaultValue) : defaultValue;
}

// The entries of a ";"-separated list, blank ones left out, at most four.
QStringList listEntries(const QString &text)
{
    QStringList entries;
    // Example: "1; ;3;4;5;6" gives "1", "3", "4", "5"; the blank entry does not count towards the
    // four.
    for (const QString &item : text.split(QLatin1Char(';'))) {
        const QString entry = delphiTrim(item);
        if (!entry.isEmpty() && entries.size() < 4)
            entries.append(entry);
    }
    return entries;
}

// Texts of the workstation's programs are written as Windows writes them: GBK, CR LF.
// Written to a temporary file and renamed into place, so a program that polls for the file never
// reads it half written.
void writeLines(const QString &path, const QStringList &lines)
{
    // QSaveFile writes to a temporary file and renames it only in commit(). A failed open, a short
    // write or a failed commit throws std::runtime_error, and the target file is left as it was.
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += Gbk::encode(line) + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot create file %1").arg(path).toStdString());
}

// The lines of a reply file; false when it cannot be read.
bool readLines(const QString &path, QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = Gbk::decodeFileText(file.readAll());
    // CR LF is normalised first, so lines written by Windows programs split cleanly on LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split(QLatin1Char('\n'));
    // Drops the empty entry that a final line break leaves.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

QString fileIn(const QString &folder, const QString &name)
{
    return FileLookup::findInFolder(folder, name);
}

void removeFileIn(const QString &folder, const QString &name)
{
    const QString path = fileIn(folder, name);
    // A missing file is not an error. A file that exists but cannot be removed is only logged.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        qCWarning(lcCard) << "Cannot delete" << path;
}

QString line(const QStringList &lines, int number)
{
    // Line numbers start at 1. A missing line gives an empty string, so comparisons on short
    // replies simply fail.
    return lines.value(number - 1);
}

QString keyOf(const QString &text)
{
    // Example: "cardno=123" gives key "cardno"; text without "=" is all key.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return eq < 0 ? text : text.left(eq);
}

QString valueOf(const QString &text)
{
    // Example: "cardno=123" gives "123"; text without "=" gives an empty value.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : text.mid(eq + 1);
}

// Reads the reply of the interface program, trying again after each of the delays.
bool readReply(const QString &folder, const QList<int> &retryDelays, QStringList &lines)
{
    const QString path = fileIn(folder, QStringLiteral("reply.txt"));
    // One immediate attempt, then one more after each delay. Example: {400, 800} makes three
    // attempts over about 1.2 seconds.
    if (readLines(path, lines))
        return true;
    for (int delay : retryDelays) {
        QThread::msleep(delay);
        if (readLines(path, lines))
            return true;
    }
    return false;
}

void insuranceWarning(const QString &text)
{
    ShowWarning(text);
}

// The file name of a program path written for Windows or for this system.
QString programFileName(QString path)
{
    // Backslashes become slashes, so "C:\\dir\\prog.exe" and "/dir/prog.exe" both end in the part
    // after the last separator.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.section(QLatin1Char('/'), -1);
}

bool isAllOf(const QString &text, QChar c)
{
    // Empty text is never "all of" a character.
    return !text.isEmpty() && text.count(c) == text.size();
}

// A number the reader returns when no card was in it.
bool isNoCardNumber(const QString &number)
{
    // Numbers starting "9D01" count as empty when their characters 15 to 24 are all "0".
    if (number.startsWith(QLatin1String("9D01")) && number.mid(14, 10) == QLatin1String("0000000000"))
        return true;
    // Longer numbers are judged by characters 15 to 29, shorter ones by their first 15; the part
    // must be 15 characters long and all "F" or all "0".
    const QString part = number.size() > 30 ? number.mid(14, 15) : number.left(15);
    return part.size() == 15 && (isAllOf(part, QLatin1Char('F')) || isAllOf(part, QLatin1Char('0')));
}

// Position of the first character that is not a digit, an upper-case letter or "@"; -1 when none.
int firstInvalidCardChar(const QString &number)
{
    for (int i = 0; i < number.size(); ++i) {
        const QChar c = number.at(i);
        const bool valid = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('@');
        if (!valid)
            return i;
    }
    return -1;
}

bool cardRowExists(const QString &cardNo)
{
    // A card row is found by its full card number, which includes any prefix.
    Query &query = GeneralQuery(QStringLiteral("Select ICKNBH From IC_YHXX00 where ICKH00=:ickh"));
    query.setParam(QStringLiteral("ickh"), cardNo);
    query.Open();
    const bool found = !query.IsEmpty();
    query.Close();
    return found;
}

// An insurance identity card read through the interface (mode "3"): find the card it belongs to.
// Returns the error code: 0 when found, 5 when the card has not been registered.
int identifyInsuranceCard(const QString &prefix)
{
    // Candidates are tried in turn, and the first one found is written back into both numbers of
    // CardReaderState: the inner number, the card number, the 18-character form of a 15-character
    // ID, and finally a patient linked by insurance ID.
    CardReaderRecord &r = CardReaderState;
    if (cardRowExists(prefix + r.CardInnerNo)) {
        r.CardNo = r.CardInnerNo;
        return 0;
    }
    if (cardRowExists(prefix + r.CardNo)) {
        r.CardInnerNo = r.CardNo;
        return 0;
    }
    QString id = r.CardNo;
    const bool hasShortId = delphiTrim(r.CardNo).size() == 15;
    if (hasShortId) {
        id = delphiTrim(r.CardNo);
        // An empty conversion skips this candidate.
        const QString longId = IdNo15To18(id);
        if (!longId.isEmpty() && cardRowExists(prefix + longId)) {
            r.CardNo = longId;
            r.CardInnerNo = r.CardNo;
            return 0;
        }
    }
    // Looks for a card of state 0 or 1 belonging to a patient whose insurance ID is the number
    // read (trimmed when it has 15 characters).
    Query &query = GeneralQuery(QStringLiteral(
        "Select ICKH00 from IC_YHXX00 where BRID00 in (select BRID00 from BM_BRXXB0 where YBID00=:YBID00) "
        "and ZT0000 in ('0','1') and rownum=1 "));
    query.setParam(QStringLiteral("YBID00"), id);
    query.Open();
    if (!query.IsEmpty()) {
        // The stored card number is trimmed, and the 18 characters after its first four become
        // both numbers.
        r.CardNo = delphiTrim(delphiTrim(query.Fields(0).AsString()).mid(4, 18));
        r.CardInnerNo = r.CardNo;
        query.Close();
        return 0;
    }
    query.Close();
    ShowOrLogMsg(hasShortId
                     ? QStringLiteral("请先在院内卡具上将该医保卡入库！如果入库不成功，那该卡可能是作废卡！")
                     : QStringLiteral("请先在院内卡具上将该医保卡入库！"),
                 errorMode());
    // The message has already been shown or logged. The caller keeps 5 as its error code, so the
    // read counts as failed.
    return 5;
}

// After a good read: the numbers themselves, the hospital's cards, the insurance prefixes and the
// card-number file.
bool acceptCardNumbers(const QString &cardKind, const QString &kindClass, const QString &prefix)
{
    CardReaderRecord &r = CardReaderState;
    // Only SLE4442 cards whose number starts with a digit are checked here. Characters 2 to 7 of
    // both numbers must agree, and they are taken as the card's hospital ID.
    if (cardKind == QLatin1String("SLE4442") && !r.CardNo.isEmpty() && r.CardNo.at(0).isDigit()) {
        if (r.CardNo.mid(1, 6) != delphiTrim(r.CardInnerNo).mid(1, 6)) {
            ShowOrLogMsg(QStringLiteral("该卡不是合法卡片！:") + r.CardNo + QLatin1Char(':') + r.CardInnerNo,
                         errorMode());
            r.CardNo.clear();
            r.CardInnerNo.clear();
            return false;
        }
        const QString hospital = r.CardNo.mid(1, 6);
        // A hospital other than the login's is accepted only if it is listed in IC_YYID00.
        if (hospital != delphiTrim(LoginState.HospitalID) && !r.CardNo.startsWith(QLatin1String("OLD"))) {
            Query &query = GeneralQuery(QStringLiteral("Select YYID00 from IC_YYID00 where YYID00 =:YYID00"));
            query.setParam(QStringLiteral("YYID00"), hospital);
            query.Open();
            const bool known = !query.IsEmpty();
            query.Close();
            if (!known) {
                r.CardNo.clear();
                r.CardInnerNo.clear();
                // With SF_BRWJKSFQYXTS at its default "N" the rejection goes through the error
                // display mode; any other value shows a warning box telling the user to register
                // the card.
                if (systemParameter(QStringLiteral("SF_BRWJKSFQYXTS"), QStringLiteral("N")) !=
                    QLatin1String("N"))
                    ShowWarning(QStringLiteral("此卡为外院卡或在本院未登记,请到收费处建卡登记！"));
                else
                    ShowOrLogMsg(QStringLiteral("该卡不是本院合法使用卡片！"), errorMode());
                return false;
            }
        }
    }
    // Kind class "1" (the class that "YB-ALL" selects) gets the kind's prefix on both numbers.
    // Example: prefix "YB" turns "123" into "YB123", while "ZV456" becomes "ZVYB456".
    if (kindClass == QLatin1String("1")) {
        const auto withPrefix = [&prefix](const QString &number) {
            return number.startsWith(QLatin1String("ZV")) ? QStringLiteral("ZVYB") + number.mid(2)
                                                          : prefix + number;
        };
        r.CardNo = withPrefix(r.CardNo);
        r.CardInnerNo = withPrefix(r.CardInnerNo);
    }
    // The card number is written to dk.txt only for SLE4442 cards, only when a card file folder is
    // set, and only at the hospital named by CardFileHospitalID.
    if (cardKind == QLatin1String("SLE4442") && !LoginState.CardFileDir.isEmpty() &&
        LoginState.HospitalID == CardFileHospitalID)
        WriteTextFile(r.CardNo, QDir(LoginState.CardFileDir).filePath(QStringLiteral("dk.txt")));
    return true;
}

} // namespace

InsuranceWaits &insuranceWaits()
{
    // One instance for the program, created on the first call; its fields set how long
    // WaitInsuranceReply waits.
    static InsuranceWaits waits;
    return waits;
}

// --- Reader set-up ----------------------------------------------------------------------------------

void ParseComPorts()
{
    CardReaderRecord &r = CardReaderState;
    r.ReaderPorts.clear();
    for (const QString &entry : listEntries(LoginState.ICReaderPorts)) {
        bool ok = false;
        const int port = entry.toInt(&ok);
        // An entry that is not a number becomes port 1, so ReaderCount always equals the number of
        // entries (at most four).
        r.ReaderPorts.append(ok ? port : 1);
    }
    r.ReaderCount = r.ReaderPorts.size();
}

void ParseReaderTypes()
{
    CardReaderState.ReaderTypeList = listEntries(LoginState.ICReaderTypes);
}

void ParseCardTypeLists()
{
    CardReaderRecord &r = CardReaderState;
    r.ReaderCardKinds.clear();
    // Segments separated by ";" are the readers, and commas separate the kinds within a segment.
    // Four lists are always built, even for readers that are not configured.
    const QStringList segments = LoginState.PatientCardTypes.split(QLatin1Char(';'));
    for (int reader = 0; reader < 4; ++reader) {
        QStringList kinds;
        for (const QString &item : segments.value(reader).split(QLatin1Char(','))) {
            const QString code = delphiTrim(item);
            if (code.isEmpty())
                continue;
            QString sql = kKindSelect;
            // The three pseudo codes expand to every active kind in the table ("YY-ALL" to class
            // 0, "YB-ALL" to class 1), in SYBZ00 order.
            if (code == QLatin1String("ALL") || code == QLatin1String("YY-ALL") ||
                code == QLatin1String("YB-ALL")) {
                if (code == QLatin1String("YY-ALL"))
                    sql += QStringLiteral("and KLLB00 = '0' ");
                else if (code == QLatin1String("YB-ALL"))
                    sql += QStringLiteral("and KLLB00 = '1' ");
                sql += QStringLiteral("Order by SYBZ00");
                Query &query = GeneralQuery(sql);
                query.Open();
                for (query.First(); !query.Eof(); query.Next())
                    kinds.append(delphiTrim(query.Fields(0).AsString()));
                query.Close();
            } else {
                Query &query = GeneralQuery(sql + QStringLiteral("and KLDH00 = :KLDH00"));
                query.setParam(QStringLiteral("KLDH00"), code);
                query.Open();
                // Any other code is kept only when the table lists it as an active kind.
                if (!query.IsEmpty())
                    kinds.append(code);
                query.Close();
            }
        }
        // Every list ends with END, so a list with only END has no usable kind, and later loops
        // can stop at END without a bounds check.
        kinds.append(kEnd);
        r.ReaderCardKinds.append(kinds);
    }
    // Warns when neither of the first two readers has a usable kind.
    if (r.ReaderCardKinds.at(0).size() == 1 && r.ReaderCardKinds.at(1).size() == 1)
        ShowWarning(QStringLiteral("该ICKL卡类型在数据库中不存在"));
}

void ParseReaderCardTypes()
{
    // The raw segments, untrimmed and not split at commas, kept for the first four readers.
    // ReadICCardNo compares a whole segment with "SLE4442".
    QStringList segments = LoginState.PatientCardTypes.split(QLatin1Char(';'));
    while (segments.size() > 4)
        segments.removeLast();
    CardReaderState.ReaderFirstKinds = segments;
}

void PrepareCardReaders()
{
    // The card kind lists must exist before the KOVA-750 handling below rewrites them.
    ParseComPorts();
    ParseReaderTypes();
    ParseCardTypeLists();
    ParseReaderCardTypes();
    CardReaderRecord &r = CardReaderState;
    r.CurComPort = r.ReaderPorts.value(0);
    r.CurReaderType = r.ReaderTypeList.value(0);

    const QString kova = QStringLiteral("KOVA-750");
    // With more than one reader, a KOVA-750 first reader is run as MW-CPU. The reader setting in
    // LoginState is rewritten to match; only the first two types are kept there.
    if (r.ReaderCount > 1 && r.ReaderTypeList.value(0) == kova) {
        r.ReaderTypeList[0] = QStringLiteral("MW-CPU");
        r.CurReaderType = QStringLiteral("MW-CPU");
        LoginState.ICReaderTypes =
            QStringLiteral("MW-CPU;") + delphiTrim(r.ReaderTypeList.value(1)) + QLatin1Char(';');
    }
    // A reader still of type KOVA-750 keeps a single kind, forced to "YB-CPUK" unless it is
    // already "YB-KWYB" or "YB-CPUK". The first element always exists because of the END marker.
    for (int reader = 0; reader < 2 && reader < r.ReaderTypeList.size(); ++reader) {
        if (r.ReaderTypeList.at(reader) != kova)
            continue;
        QStringList &kinds = r.ReaderCardKinds[reader];
        if (kinds.first() != QLatin1String("YB-KWYB") && kinds.first() != QLatin1String("YB-CPUK"))
            kinds[0] = QStringLiteral("YB-CPUK");
        kinds = {kinds.first(), kEnd};
    }
    r.CurCardKinds = r.ReaderCardKinds.value(0);
}

// --- Reading --------------------------------------------------------------------------------------

bool ReadStaffCard(const QString &kind, QString &cardNo, int &employee, QString &account, QString &patientId)
{
    QString status;
    // LookupICCard has already shown a message when it fails.
    if (!LookupICCard(kind, cardNo, employee, status, account, patientId))
        return false;
    // Only state "1" is accepted. Any other state is explained by ShowCardStatus and refused.
    if (status == QLatin1String("1")) {
        CardReaderState.CardSource = QStringLiteral("ICK");
        return true;
    }
    ShowCardStatus(status);
    return false;
}

bool LookupICCard(const QString &kind, QString &cardNo, int &employee, QString &status, QString &account,
                  QString &patientId)
{
    QString cardKind;
    if (!ReadICCardNo(kind, cardKind))
        return false;
    const CardReaderRecord &r = CardReaderState;
    // The row must match both the card number and the inner number read.
    try {
        Query &query = GeneralQuery(QStringLiteral("select ICKH00,YGBH00,BRID00,KMH000,ZT0000 from IC_YHXX00 "
                                                   "where ICKH00 = :ICKH00 "
                                                   "and ICKNBH = :ICKNBH"));
        query.setParam(QStringLiteral("ICKH00"), r.CardNo);
        query.setParam(QStringLiteral("ICKNBH"), r.CardInnerNo);
        query.Open();
        if (!query.IsEmpty()) {
            cardNo = delphiTrim(query.FieldByName(QStringLiteral("ICKH00")).AsString());
            employee = int(query.FieldByName(QStringLiteral("YGBH00")).AsInteger());
            patientId = delphiTrim(query.FieldByName(QStringLiteral("BRID00")).AsString());
            account = delphiTrim(query.FieldByName(QStringLiteral("KMH000")).AsString());
            status = query.FieldByName(QStringLiteral("ZT0000")).AsString();
            query.Close();
            return true;
        }
        query.Close();
    } catch (const DbError &e) {
        // A failing query is logged and then reported like a missing card.
        qCWarning(lcCard) << "Card look-up failed:" << e.message();
    }
    ShowOrLogMsg(QStringLiteral("在数据库中不存在此IC卡,请入库登记！"), errorMode());
    return false;
}

void ShowCardStatus(const QString &status)
{
    // The state is trimmed before comparison. Unknown states give the text asking for an
    // administrator's help.
    const QString s = delphiTrim(status);
    QString text = QStringLiteral("请找管理员求助");
    if (s == QLatin1String("0"))
        text = QStringLiteral("此卡为空白卡");
    else if (s == QLatin1String("1"))
        text = QStringLiteral("此卡为有效卡");
    else if (s == QLatin1String("2"))
        text = QStringLiteral("此卡为暂停使用卡");
    else if (s == QLatin1String("3"))
        text = QStringLiteral("此卡为作废卡");
    else if (s == QLatin1String("4"))
        text = QStringLiteral("此卡为无效卡");
    ShowWarning(text);
}

bool CheckICKDllVersion()
{
    // The library's version is compared with the one stored as IC_BBH. The first run stores it, a
    // newer library raises it, and an older library is refused.
    const int version = CardReader::current().Version();
    Query &query = GeneralQuery(QStringLiteral("select Value0 from XT_XTCS00 where NAME00 = 'IC_BBH'"));
    query.Open();
    const bool hasRow = !query.IsEmpty();
    const QString storedText = hasRow ? delphiTrim(query.Fields(0).AsString()) : QString();
    query.Close();

    const QVariantHash value{{QStringLiteral("VALUE0"), QString::number(version)}};
    if (!hasRow) {
        try {
            ExecSQLText(QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0) values('IC_BBH',:VALUE0)"),
                        value);
            ExecSQLText(QStringLiteral("Commit"));
        } catch (const DbError &e) {
            qCWarning(lcCard) << "Cannot record the card reader version:" << e.message();
            // A failed write is rolled back and logged, but the version check still passes.
            ExecSQLText(QStringLiteral("RollBack"));
        }
        return true;
    }
    bool ok = false;
    const int stored = storedText.toInt(&ok);
    // A stored value that is not an integer throws DbError instead of being treated as version 0.
    if (!ok)
        throw DbError(QStringLiteral("XT_XTCS00 IC_BBH: '%1' is not a version number").arg(storedText));
    if (version < stored) {
        ShowWarning(QStringLiteral("ICK_DLL.dll动态连接库版本太低，请更新动态连接库ICK_DLL.dll"));
        return false;
    }
    if (stored < version) {
        try {
            ExecSQLText(QStringLiteral("update XT_XTCS00 set VALUE0=:VALUE0 where NAME00='IC_BBH'"), value);
            ExecSQLText(QStringLiteral("Commit"));
        } catch (const DbError &e) {
            qCWarning(lcCard) << "Cannot record the card reader version:" << e.message();
            ExecSQLText(QStringLiteral("RollBack"));
        }
    }
    return true;
}

bool ReadICCardNo(const QString &kind, QString &cardKind)
{
    Q_UNUSED(kind); // staff cards are the only kind this system reads
    CardReaderRecord &r = CardReaderState;
    LoginRecord &s = LoginState;
    int code = kNoCard;
    r.CardSource = QStringLiteral("ICK");
    bool throughInterface = false;
    QString readKind;
    QString kindClass;
    QString prefix;

    // ReaderCount comes from PrepareCardReaders; zero means the reader ports were not configured.
    if (r.ReaderCount < 1) {
        ShowOrLogMsg(QStringLiteral("login.ini中卡参数设置错误！"), errorMode());
        return false;
    }
    if (!CheckICKDllVersion())
        return false;
    // ICAutoC "1" turns the interface off. ICAutoO "1" turns it off for IC cards and on for
    // insurance, which enables the mode "3" route below.
    if (s.ICAutoC == QLatin1String("1"))
        s.ICComIn = QStringLiteral("0");
    if (s.ICAutoO == QLatin1String("1")) {
        s.ICComIn = QStringLiteral("0");
        s.InsuranceComIn = QStringLiteral("1");
    }
    if (s.ICComIn == QLatin1String("1")) {
        Query &query =
            GeneralQuery(QStringLiteral("Select VALUE0 From XT_XTCS00 Where NAME00 = 'IC_YBYYJKLM'"));
        query.Open();
        const QString windowClass = query.IsEmpty() ? QString() : delphiTrim(query.Fields(0).AsString());
        query.Close();
        // The interface stays on only when one of the interface programs is running; that check
        // also sets the Running flags used below.
        if (!CheckInsuranceInterface(windowClass))
            s.ICComIn = QStringLiteral("0");
    }

    for (int reader = 0; reader < r.ReaderCount; ++reader) {
        const bool lastReader = reader == r.ReaderCount - 1;
        r.CurComPort = r.ReaderPorts.value(reader);
        r.CurReaderType = delphiTrim(r.ReaderTypeList.value(reader));
        // A QV-NH-YKT reader forces the interface on from this reader onwards.
        if (r.CurReaderType == QLatin1String("QV-NH-YKT"))
            s.ICComIn = QStringLiteral("1");
        if (s.ICComIn == QLatin1String("1") && r.ReaderFirstKinds.value(reader) != QLatin1String("SLE4442") &&
            r.CurReaderType == QLatin1String("QV-NH-YKT")) {
            // This reader is read only through the interface (mode "1"), unless its kind segment
            // is exactly "SLE4442". The number gets a "CPUK" prefix and is used as both numbers.
            if (!InsuranceCardRequest(QStringLiteral("1"), r.CardNo, r.CardInnerNo))
                return false;
            r.CardNo = QStringLiteral("CPUK") + delphiTrim(r.CardNo);
            r.CardInnerNo = r.CardNo;
            cardKind = QStringLiteral("YB-CPUK");
            return true;
        }
        // Every reader tries the staff card kinds of the login (one or two), not the reader's own
        // kind list.
        r.CurCardKinds = {s.StaffCardType};
        if (!s.StaffCardType2.isEmpty())
            r.CurCardKinds.append(s.StaffCardType2);
        r.CurCardKinds.append(kEnd);

        QString firstNumber;
        QString secondNumber;
        // The END marker stops the loop, and it also makes the look-ahead at i + 1 safe.
        for (int i = 0; r.CurCardKinds.at(i) != kEnd; ++i) {
            const QString k = r.CurCardKinds.at(i);
            const bool lastKind = r.CurCardKinds.at(i + 1) == kEnd;
            throughInterface = false;
            cardKind = k;
            r.CardNo.clear();
            r.CardInnerNo.clear();
            // These are reset for each kind, so a read that writes nothing is caught as no card at
            // the check below.
            firstNumber = kNoCardText;
            secondNumber = kNoCardText;

            Query &query = GeneralQuery(kKindSelect + QStringLiteral("and KLDH00 = :KLDH00"));
            query.setParam(QStringLiteral("KLDH00"), k);
            query.Open();
            if (query.IsEmpty()) {
                query.Close();
                // An unknown kind is skipped, unless it is the last kind of the last reader.
                if (lastReader && lastKind) {
                    ShowOrLogMsg(QStringLiteral("卡类型不正确,不是此类病人的卡类型!"), errorMode());
                    return false;
                }
                code = kNoCard;
                continue;
            }
            kindClass = delphiTrim(query.FieldByName(QStringLiteral("KLLB00")).AsString());
            prefix = delphiTrim(query.FieldByName(QStringLiteral("KHQZBH")).AsString());
            query.Close();
            readKind = k;

            try {
                const bool ykt =
                    r.CurReaderType == QLatin1String("YKT-1B1") || r.CurReaderType == QLatin1String("YKT-1");
                const bool running = r.InsuranceRunning == QLatin1String("Y");
                // Mode "2" route: the YKT readers read the listed insurance kinds through the
                // interface, and so does YB-HGYB while the insurance program runs and ICAutoO is
                // "0".
                if ((ykt && (k == QLatin1String("YB-KWYB") || k == QLatin1String("YB-RQYB") ||
                             k == QLatin1String("YB-ZVYB"))) ||
                    (k == QLatin1String("YB-HGYB") && running && s.ICAutoO == QLatin1String("0"))) {
                    throughInterface = true;
                    if (InsuranceCardRequest(QStringLiteral("2"), r.CardNo, r.CardInnerNo)) {
                        code = 0;
                        r.CardInnerNo = r.CardNo;
                        cardKind = k;
                    } else {
                        code = r.CardNo == QLatin1String("valid0=FALSE") ? 21 : kNoCard;
                    }
                } else if ((k == QLatin1String("YB-SFZH") || k == QLatin1String("YB-TXYB")) && running &&
                           s.ICAutoO == QLatin1String("1") && lastReader) {
                    throughInterface = true;
                    if (InsuranceCardRequest(QStringLiteral("3"), r.CardNo, r.CardInnerNo)) {
                        code = identifyInsuranceCard(prefix);
                        if (code == 0)
                            cardKind = k;
                    } else {
                        code = r.CardNo == QLatin1String("valid0=FALSE") ? 21 : kNoCard;
                    }
                } else {
                    if (s.ICComIn == QLatin1String("1")) {
                        QString ignoredNo;
                        QString ignoredInner;
                        InsuranceCardRequest(QStringLiteral("0"), ignoredNo, ignoredInner);
                    }
                    code = CardReader::current().ReadCard(QStringLiteral("1"), r.CurComPort, r.CurReaderType,
                                                          k, firstNumber, secondNumber);
                }
            } catch (const std::exception &e) {
                qCWarning(lcCard) << "Card read failed:" << e.what();
                if (lastReader)
                    ShowOrLogMsg(QStringLiteral("读卡号失败"), errorMode());
                return false;
            }

            if (code == 0) {
                // A library success with an empty number is turned into no card. It still stops
                // this reader's kinds and moves on to the next reader.
                if (!throughInterface && isNoCardNumber(firstNumber))
                    code = kNoCard;
                break;
            }
            // The next kind is tried only when a second staff kind is configured and the code is
            // kNotThisKind or above. Example: code 23 on the first kind makes it try
            // StaffCardType2.
            if (!(s.StaffCardType2.isEmpty() || code < kNotThisKind))
                continue;
            break;
        }
        if (code == 0) {
            // Numbers from the library are checked character by character; the message carries the
            // position of the first bad character.
            if (s.ICComIn == QLatin1String("0") && !throughInterface) {
                cardKind = readKind;
                for (const QString &number : {firstNumber, secondNumber}) {
                    const int bad = firstInvalidCardChar(number);
                    if (bad >= 0) {
                        ShowOrLogMsg(QStringLiteral("读卡号失败，该卡不是合法卡片！:") + QString::number(bad),
                                     errorMode());
                        return false;
                    }
                }
                r.CardNo = firstNumber;
                r.CardInnerNo = secondNumber;
            }
            if (!acceptCardNumbers(cardKind, kindClass, prefix)) {
                cardKind.clear();
                return false;
            }
            return true;
        }
    }
    // Reached when no reader gave a card. The message uses the code, reader type and kind of the
    // last attempt.
    ShowOrLogMsg(CardReader::current().ErrorString(code, r.CurReaderType, cardKind) + QLatin1Char(':') +
                     r.CurReaderType + QLatin1Char(':') + cardKind + QLatin1Char(':') + QString::number(code),
                 errorMode());
    return false;
}

// --- The insurance interface program ----------------------------------------------------------

void WaitInsuranceReply()
{
    const InsuranceWaits &waits = insuranceWaits();
    // After the first wait the folders are polled. The wait ends early once a reply exists and the
    // request has been taken away, and otherwise after pollCount polls without any sign; readReply
    // then decides.
    QThread::msleep(waits.firstWait);
    const auto answered = [](const QString &folder) {
        return !folder.isEmpty() && QFileInfo::exists(fileIn(folder, QStringLiteral("reply.txt"))) &&
               !QFileInfo::exists(fileIn(folder, QStringLiteral("Request.txt")));
    };
    for (int i = 0; i < waits.pollCount; ++i) {
        if (answered(LoginState.InsuranceReplyDir) || answered(LoginState.RailwayInsuranceDir))
            return;
        QThread::msleep(waits.pollInterval);
    }
}

bool InsuranceCardRequest(const QString &mode, QString &cardNo, QString &innerNo)
{
    LoginRecord &s = LoginState;
    const CardReaderRecord &r = CardReaderState;
    const bool insurance = r.InsuranceRunning == QLatin1String("Y");
    const bool railway = r.RailwayInsuranceRunning == QLatin1String("Y");
    const bool control = mode == QLatin1String("0");
    // Old replies are removed before a request is written, so a stale reply is never read as the
    // answer. The railway folder is used only for control requests.
    cardNo.clear();
    innerNo.clear();
    if (insurance)
        removeFileIn(s.InsuranceReplyDir, QStringLiteral("reply.txt"));
    if (railway && control)
        removeFileIn(s.RailwayInsuranceDir, QStringLiteral("reply.txt"));

    QStringList request;
    // Mode "0" is control, "1" is reset, and any other mode sends the read request "[mzghsk]".
    if (control)
        request = {QStringLiteral("[control]"), QStringLiteral("Request=true")};
    else if (mode == QLatin1String("1"))
        request = {QStringLiteral("[reset]"), QStringLiteral("request=true")};
    else
        request = {QStringLiteral("[mzghsk]"), QStringLiteral("request=true")};

    bool saved = false;
    // The insurance program gets every request except a control request while InsuranceComIn is
    // not "1".
    if (insurance && !(control && s.InsuranceComIn != QLatin1String("1"))) {
        writeLines(fileIn(s.InsuranceReplyDir, QStringLiteral("Request.txt")), request);
        saved = true;
    }
    if (railway && control && s.RailwayInsuranceComIn == QLatin1String("1")) {
        writeLines(fileIn(s.RailwayInsuranceDir, QStringLiteral("Request.txt")), request);
        saved = true;
    }
    // When no request file was written, the interface is turned off and success is returned with
    // both numbers empty.
    if (!saved) {
        s.ICComIn = QStringLiteral("0");
        return true;
    }
    WaitInsuranceReply();

    const QString success = QStringLiteral("success=TRUE");
    QStringList reply;
    if (control) {
        if (insurance && s.InsuranceComIn == QLatin1String("1")) {
            if (!readReply(s.InsuranceReplyDir, {200}, reply)) {
                s.ICComIn = QStringLiteral("0");
                removeFileIn(s.InsuranceReplyDir, QStringLiteral("request.txt"));
                return true;
            }
            if (line(reply, 3) != success)
                return false;
        }
        if (railway && s.RailwayInsuranceComIn == QLatin1String("1")) {
            if (!readReply(s.RailwayInsuranceDir, {200}, reply)) {
                s.ICComIn = QStringLiteral("0");
                return true;
            }
            if (line(reply, 3) != success)
                return false;
        }
        cardNo.clear();
        s.ICComIn = QStringLiteral("0");
        return true;
    }

    if (mode == QLatin1String("1")) {
        if (!readReply(s.InsuranceReplyDir, {300}, reply)) {
            insuranceWarning(QStringLiteral("医保读卡失败,请重试"));
            return false;
        }
        if (line(reply, 3) != success) {
            insuranceWarning(QStringLiteral("医保读卡失败,") + line(reply, 4));
            return false;
        }
        const QString text = valueOf(delphiTrim(line(reply, 4))).left(50);
        const QChar kindChar = text.size() > 2 ? text.at(2) : QChar();
        int offset = 0;
        if (kindChar == QLatin1Char('0'))
            offset = 4;
        else if (kindChar == QLatin1Char('1') || kindChar == QLatin1Char('2') || kindChar == QLatin1Char('4'))
            offset = 6;
        else if (kindChar == QLatin1Char('3') || kindChar == QLatin1Char('5') || kindChar == QLatin1Char('6'))
            offset = 8;
        else if (kindChar == QLatin1Char('7'))
            offset = 10;
        // The length digit is hexadecimal from 7 on; a letter beyond F gives no length.
        bool lengthOk = false;
        const int digit = text.size() > 3 ? QString(text.at(3)).toInt(&lengthOk, 16) : 0;
        // Anything but the listed kind characters, or a length digit below 7, is refused.
        if (offset == 0 || !lengthOk || digit < 7) {
            insuranceWarning(QStringLiteral("医保读卡失败,非法卡类型！") + line(reply, 4));
            return false;
        }
        // Example: kind "1" and length digit "A" give offset 6 and length 20. The 20 characters
        // from position 6 are trimmed and then get 4 zeros appended, so an untrimmed slice gives
        // 24 characters.
        const int length = 2 * digit;
        cardNo = delphiTrim(text.mid(offset, length));
        if (length < 23)
            cardNo += QString(24 - length, QLatin1Char('0'));
        s.ICComIn = QStringLiteral("1");
        return true;
    }

    // Modes "2" and "3".
    if (!readReply(s.InsuranceReplyDir, {400, 800}, reply)) {
        insuranceWarning(QStringLiteral("医保读卡失败,请重试"));
        return false;
    }
    const QString line4 = line(reply, 4);
    cardNo = delphiTrim(line4);
    const bool good = line(reply, 3) == success && line(reply, 2) == QLatin1String("reply=TRUE") &&
                      keyOf(line4) == QLatin1String("cardno");
    if (!good) {
        insuranceWarning(QStringLiteral("医保读卡失败,") + line4);
        return false;
    }
    if (mode == QLatin1String("2")) {
        cardNo = delphiTrim(valueOf(line4)).left(30);
        return true;
    }
    innerNo = delphiTrim(valueOf(line4)).left(30);
    const QString line5 = line(reply, 5);
    QString number = delphiTrim(valueOf(line5)).left(30);
    // A leading non-digit is dropped, and an ID longer than 15 characters is cut to 15 unless it
    // has 18. Example: "X12345678901234567" becomes 17 digits and then 15.
    if (!number.isEmpty() && !number.at(0).isDigit())
        number.remove(0, 1);
    if (number.size() > 15 && number.size() != 18)
        number.truncate(15);
    if (keyOf(line5) != QLatin1String("id0000")) {
        insuranceWarning(QStringLiteral("医保读卡失败,") + line5);
        innerNo.clear();
        return false;
    }
    cardNo = number;
    return true;
}

bool CheckInsuranceInterface(const QString &windowClass)
{
    Q_UNUSED(windowClass);
    CardReaderRecord &r = CardReaderState;
    // Both flags are reset and set again from the process list, so a program that has stopped is
    // noticed.
    r.InsuranceRunning = QStringLiteral("N");
    r.RailwayInsuranceRunning = QStringLiteral("N");
    bool result = false;
    if (IsProcessRunning(programFileName(LoginState.InsuranceExe))) {
        r.InsuranceRunning = QStringLiteral("Y");
        result = true;
    }
    if (IsProcessRunning(programFileName(LoginState.RailwayInsuranceExe))) {
        r.RailwayInsuranceRunning = QStringLiteral("Y");
        result = true;
    }
    return result;
}

// --- The display program and helpers ------------------------------------------------------------

bool VoiceShowSend(const QString &action, const QString &text)
{
    if (LoginState.VoiceShowMode == QLatin1String("N"))
        return false;
    const QString folder = WorkstationFolder();
    const QString request = fileIn(folder, QStringLiteral("VoiceShowRequest.ini"));
    const QString reply = fileIn(folder, QStringLiteral("VoiceShowReply.ini"));
    // A request without a reply is still pending, so nothing is sent. Once answered, both files
    // are removed before the next request.
    if (QFileInfo::exists(request)) {
        if (!QFileInfo::exists(reply))
            return false; // the previous request is still waiting
        QFile::remove(request);
        QFile::remove(reply);
    }
    if (action == QLatin1String("0") || action == QLatin1String("Z")) {
        const QString settings = fileIn(folder, QStringLiteral("VoiceShow.ini"));
        QString port;
        // The comport value of the [MAIN] section is kept, defaulting to "1" when the file exists
        // and to empty when it does not. The file is then rewritten with the hospital, plus the
        // user for action "0".
        if (QFileInfo::exists(settings)) {
            QStringList lines;
            readLines(settings, lines);
            port = QStringLiteral("1");
            bool inMain = false;
            for (const QString &l : lines) {
                const QString t = delphiTrim(l);
                if (t.startsWith(QLatin1Char('[')))
                    inMain = TextUtil::sameText(t, QStringLiteral("[MAIN]"));
                else if (inMain && TextUtil::sameText(delphiTrim(keyOf(t)), QStringLiteral("comport")))
                    port = delphiTrim(valueOf(t));
            }
            QFile::remove(settings);
        }
        QStringList lines = {QStringLiteral("[MAIN]"), QStringLiteral("comport=") + port,
                             QStringLiteral("HOSPITAL=") + delphiTrim(LoginState.HospitalShortName)};
        if (action == QLatin1String("0"))
            lines.append(QStringLiteral("UserNo=") + delphiTrim(LoginState.LoginNameUpper));
        writeLines(settings, lines);
    }
    // The request file is written last, so the program sees the settings before it sees the
    // request.
    writeLines(request, {QStringLiteral("[Request]"), QStringLiteral("Act=") + delphiTrim(action),
                         QStringLiteral("OutString=") + delphiTrim(text)});
    return true;
}

bool IsProcessRunning(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    const auto matches = [&fileName](const QString &path) {
        return programFileName(path).compare(fileName, Qt::CaseInsensitive) == 0 ||
               path.compare(fileName, Qt::CaseInsensitive) == 0;
    };
    // Only numeric entries of /proc are processes. Each one is matched by its executable link, or
    // by the first argument of its command line, using the file name or the full path without
    // regard to case.
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString dir = QStringLiteral("/proc/") + pid;
        // The link target is empty when the link cannot be read, and then the command line is
        // tried.
        const QString exe = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
        if (!exe.isEmpty() && matches(exe))
            return true;
        QFile cmdline(dir + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly)) {
            const QByteArray program = cmdline.readAll().split('\0').value(0);
            if (!program.isEmpty() && matches(QString::fromLocal8Bit(program)))
                return true;
        }
    }
    return false;
}

void WriteTextFile(const QString &text, const QString &path)
{
    // The text is written as one GBK line ending in CR LF, through the same replace-on-commit
    // write as the request files.
    writeLines(path, {text});
}

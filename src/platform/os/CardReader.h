#pragma once

#include <QString>
#include <memory>

// The IC card reader library of the workstation, as the client calls it: read a card's number
// and inner number on a reader, the text of an error code, the library's version.
//
// No reader library exists on this platform: the default reader (NoCardReader) answers every
// read with an error code whose text says that no card reader is present, so a card login fails
// through the same path as a read error. A site with readers, or a test, installs its own.
class CardReader
{
public:
    virtual ~CardReader() = default;

    // ICK_DKH: one read. operation is "1" (read the card numbers). Returns the error code: 0 when
    // a card was read (then cardNo and innerNo hold the numbers), 23 or more when the card is not
    // of the given kind, any other value for a failure of the reader.
    virtual int ReadCard(const QString &operation, int comPort, const QString &readerType,
                         const QString &cardKind, QString &cardNo, QString &innerNo) = 0;
    // ICK_ErrorString: the message of an error code.
    virtual QString ErrorString(int code, const QString &readerType, const QString &cardKind) = 0;
    // ICK_DLL_BBH: the library's version number.
    virtual int Version() = 0;

    // The reader the program uses (a NoCardReader until another is installed).
    static CardReader &current();
    // Installs a reader; nullptr puts the NoCardReader back.
    static void setCurrent(std::unique_ptr<CardReader> reader);
};

class NoCardReader : public CardReader
{
public:
    static constexpr int NoReaderCode = 1;

    int ReadCard(const QString &operation, int comPort, const QString &readerType, const QString &cardKind,
                 QString &cardNo, QString &innerNo) override;
    QString ErrorString(int code, const QString &readerType, const QString &cardKind) override;
    // 0: no library version at all, so the version row of other workstations is never raised.
    int Version() override { return 0; }
};

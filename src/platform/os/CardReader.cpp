/*
 * Keeps one process-wide card reader that can be replaced and falls back to a reader that always
 * fails.
 */
#include "CardReader.h"

namespace {

std::unique_ptr<CardReader> &installed()
{
    // Created on first use, so current() always has a reader.
    static std::unique_ptr<CardReader> reader = std::make_unique<NoCardReader>();
    return reader;
}

} // namespace

CardReader &CardReader::current()
{
    return *installed();
}

void CardReader::setCurrent(std::unique_ptr<CardReader> reader)
{
    installed() = reader ? std::move(reader) : std::make_unique<NoCardReader>();
}

int NoCardReader::ReadCard(const QString &, int, const QString &, const QString &, QString &cardNo,
                           QString &innerNo)
{
    // The outputs are cleared so a failed read never leaves earlier numbers behind.
    cardNo.clear();
    innerNo.clear();
    return NoReaderCode;
}

QString NoCardReader::ErrorString(int code, const QString &, const QString &)
{
    if (code == NoReaderCode)
        return QStringLiteral("本机没有安装读卡器");
    return QStringLiteral("读卡错误");
}

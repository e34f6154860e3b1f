#pragma once

#include "Money.h"

#include <QString>
#include <QStringList>

class Query;

// Checks of typed values and of lists before they are saved. (AskYesNo, the yes-or-no question
// with No as the default button, is one of the message boxes of HisPublic.h.)

// The kind of asset of a classification name: "房屋", "图书", "土地", "车辆" (transport that is not
// equipment) or "设备" (also for a blank name).
QString GetAssetKind(const QString &className);

// True when the trimmed text is a number (a blank text counts as 0); otherwise the warning
// "非法数据，请输入数值型数据！" and false.
bool CheckNumeric(const QString &text);

// Why a typed amount is not taken, naming the field (its label, as "购入价") and, beyond the limit
// every amount keeps (Money::kLimitCents), the limit: no number, a negative one where none is
// taken, more than two decimals, out of range. Empty for an amount, and for a blank (which each
// window treats as it always has).
QString AmountMessage(const QString &label, const QString &text, bool negativeAllowed = false);
// The same message for what the amount rule read (empty for an amount or a blank).
QString AmountMessage(const QString &label, Money::Reading reading);
// Why a text being typed into an amount field cannot become an amount the field takes (the
// message AmountMessage gives, Money::readTyping), empty while it can.
QString TypingAmountMessage(const QString &label, const QString &text, bool negativeAllowed = false);

// The trimmed text as a whole number; 0 when it is none.
int SafeStrToInt(const QString &text);

// True when two rows of the query have the same DAH000 (asset record number): the warning
// "记录不能重复!" is shown and the later of the two becomes the current row. False when all differ.
bool CheckDuplicateDAH(Query &query);

// True when all texts differ; otherwise false, with the first text that occurs again in *repeated.
bool FindDuplicateStr(const QStringList &texts, QString *repeated);

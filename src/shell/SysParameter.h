#pragma once

#include <QList>
#include <QString>
#include <memory>

// The switches of this system in the shared table XT_XTCS00: every row whose SYXT00 is "999" or
// lists the system code, loaded once and looked up by name without a database round trip.

// One parameter, name and value trimmed.
struct TCS
{
    QString Name;
    QString Value;
};

class Tparameter
{
public:
    // Loads the parameters of the system. Raises DbError.
    explicit Tparameter(const QString &systemCode);

    // Empties the list and fills it from XT_XTCS00 on frmDB->qryGeneral, in the order the
    // database returns the rows. Raises DbError.
    void LoadParameter(const QString &systemCode);

    // The value of the first parameter whose name equals the given one (both trimmed, ASCII case
    // ignored); the default when there is none or its value is empty.
    QString GetCS(const QString &name, const QString &defaultValue) const;

    const QList<TCS> &parameters() const { return m_parameters; }

private:
    QList<TCS> m_parameters;
};

// Created by the login window at the first good login and kept for the rest of the process.
inline std::unique_ptr<Tparameter> SysParams;

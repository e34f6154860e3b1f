/*
 * Loads the system's parameters from XT_XTCS00 through frmDB's shared general query into an
 * in-memory list, then answers lookups from that list. The constructor loads at once. GetCS scans
 * the list in order, so a later LoadParameter call replaces everything it sees.
 */
#include "SysParameter.h"

#include "Query.h"
#include "TextUtil.h"
#include "UnitDB.h"

#include <stdexcept>

Tparameter::Tparameter(const QString &systemCode)
{
    LoadParameter(systemCode);
}

void Tparameter::LoadParameter(const QString &systemCode)
{
    // This check runs before the list is cleared, so a missing data module leaves the previous
    // parameters in place.
    if (!frmDB)
        throw std::logic_error("The data module frmDB has not been created");
    m_parameters.clear();
    Query &query = *frmDB->qryGeneral;
    query.Close();
    // Both SYXT00 and the code are wrapped in commas, so code "G" matches the list ",A,G," but not
    // ",GX,".
    query.SetSQL(QStringLiteral("SELECT a.* FROM XT_XTCS00 a where a.SYXT00='999' or "
                                "instr(','||a.SYXT00||',' , ','||:XTDM00||',')>0 "));
    query.setParam(QStringLiteral("XTDM00"), systemCode);
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        m_parameters.append({TextUtil::delphiTrim(query.FieldByName(QStringLiteral("NAME00")).AsString()),
                             TextUtil::delphiTrim(query.FieldByName(QStringLiteral("VALUE0")).AsString())});
    }
    query.Close();
}

QString Tparameter::GetCS(const QString &name, const QString &defaultValue) const
{
    const QString wanted = TextUtil::delphiTrim(name);
    for (const TCS &parameter : m_parameters) {
        if (TextUtil::sameText(parameter.Name, wanted))
            return parameter.Value.isEmpty() ? defaultValue : parameter.Value;
    }
    return defaultValue;
}

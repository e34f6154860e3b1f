#include "SysUserParams.h"

#include "HisPublic.h"
#include "NumberText.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitDB.h"

#include <QLoggingCategory>
#include <span>
#include <variant>

QString Param_SB_HZSRM;
QString Param_SB_FZSRM_CXFS;
int Param_SB_FZSRM_FHJLS;
QString Param_IPTDRT;
QString Param_SB_FZSRM_PPFX;
QString Param_SF_USER_PageDirect;
double Param_SB_USER_ZBWidth;
double Param_SB_USER_ZBHeigh;
QString Param_SB_USER_HS000;
QString Param_SB_USER_SBJ00;
QString Param_SB_USER_XBJ00;
QString Param_SB_USER_ZBJ00;
QString Param_SB_USER_YBJ00;

QString Param_SF_PRINTSCALE;
double Param_SB_PageWidth;
double Param_SB_PageHeigh;
QString Param_SF_PageDirect;
QString Param_SF_TJKSSJ;
QString Param_SF_TJJSSJ;
QString Param_SB_SlExperSBLB;
QString Param_SB_SBBM_SFZDSC;
int Param_SB_SBBM_LENGTH;
QString Param_SB_KCDWSFFK;
QString Param_SB_SBRKGGXHSFGG;
QString Param_SB_KPH000_SFZD;
QString Param_SF_USER_PageWidth;
QString Param_SF_USER_PageHeigh;
QString Param_SB_DJGSCS;
QString Param_SB_ZDY_RKDDYGSID;
int Param_SB_ZDY_CKDDYGSID;
QString Param_WZ_YYGXH;
QString Param_SB_ZCPMZDLBQY2006;
QString Param_SB_SBBM_SFZDSCLX;
QString Param_SB_GZDJHDL;
QString Param_SB_RYGSCS;
QString Param_SB_RKDQR;
QString Param_SB_JXZJDJBLZ;
QString Param_ZIZI_PDDDYSFZJYZDZD;
QString Param_ZIZI_ZCDAXGCJBQXS;
QString Param_ZIZI_XXGJBKZKHBZJ;
QString Param_ZIZI_DAKPDKDYGS;
QString Param_SB_PDDYFJJESFTJ;
QString Param_ZIZI_TJYSBFLSFACKFK;
QString Param_ZIZI_ZJJDSFZJZJ;
QString Param_SB_ZCPLCKXS;
QString Param_SB_CKMXHZCXSFBKTK;
QString Param_SB_CKBHSFKZCCBH;
QString Param_SB_JTXGJJTJSFYBMBH;
QString Param_ZIZI_WXPJSYZKZC;
QString Param_ZIZI_BFQKTJZCLBTJ;

TPPFXValue DefaultLookupMatchMode;
TSRMValue DefaultLookupInputField;

namespace {

Q_LOGGING_CATEGORY(lcParams, "ostrel.common.params")

// A parameter: its name in the table, the global it goes into (a text, a whole number or a
// decimal), whether a text value is trimmed, and its compiled default written as the table would
// hold it. A system row that only overrides a user parameter has no default of its own.
struct Param
{
    const char *key;
    std::variant<QString *, int *, double *> global;
    bool trim;
    const char *defaultValue;
};

constexpr bool Trim = true;
constexpr bool AsStored = false;

const Param userParams[] = {
    {"SB_HZSRM", &Param_SB_HZSRM, Trim, ""},
    {"SB_FZSRM_CXFS", &Param_SB_FZSRM_CXFS, Trim, ""},
    {"SB_FZSRM_FHJLS", &Param_SB_FZSRM_FHJLS, AsStored, "10"},
    {"IPTDRT", &Param_IPTDRT, Trim, ""},
    {"SB_FZSRM_PPFX", &Param_SB_FZSRM_PPFX, Trim, ""},
    {"SF_USER_PageDirect", &Param_SF_USER_PageDirect, AsStored, ""},
    {"SB_USER_ZBWidth", &Param_SB_USER_ZBWidth, AsStored, "240"},
    {"SB_USER_ZBHeigh", &Param_SB_USER_ZBHeigh, AsStored, "286"},
    {"SB_USER_HS000", &Param_SB_USER_HS000, AsStored, "10"},
    {"SB_USER_SBJ00", &Param_SB_USER_SBJ00, AsStored, "10"},
    {"SB_USER_XBJ00", &Param_SB_USER_XBJ00, AsStored, "10"},
    {"SB_USER_ZBJ00", &Param_SB_USER_ZBJ00, AsStored, "10"},
    {"SB_USER_YBJ00", &Param_SB_USER_YBJ00, AsStored, "10"},
};

// Read one statement each, in this order.
const Param systemParams[] = {
    {"SF_PRINTSCALE", &Param_SF_PRINTSCALE, AsStored, "Y"},
    {"SB_PageWidth", &Param_SB_PageWidth, AsStored, "210"},
    {"SB_USER_ZBWidth", &Param_SB_USER_ZBWidth, AsStored, nullptr},
    {"SB_USER_ZBHeigh", &Param_SB_USER_ZBHeigh, AsStored, nullptr},
    {"SB_USER_ZBJ00", &Param_SB_USER_ZBJ00, AsStored, nullptr},
    {"SB_USER_YBJ00", &Param_SB_USER_YBJ00, AsStored, nullptr},
    {"SB_PageHeigh", &Param_SB_PageHeigh, AsStored, "270"},
    {"SF_PageDirect", &Param_SF_PageDirect, AsStored, "0"},
    {"SF_TJKSSJ", &Param_SF_TJKSSJ, AsStored, "08:00:00"},
    {"SF_TJJSSJ", &Param_SF_TJJSSJ, AsStored, "17:00:00"},
    {"SB_SlExperSBLB", &Param_SB_SlExperSBLB, AsStored, "1"},
    {"SB_SBBM_SFZDSC", &Param_SB_SBBM_SFZDSC, AsStored, "N"},
    {"SB_SBBM_LENGTH", &Param_SB_SBBM_LENGTH, AsStored, "8"},
    {"SB_KCDWSFFK", &Param_SB_KCDWSFFK, AsStored, "N"},
    {"SB_SBRKGGXHSFGG", &Param_SB_SBRKGGXHSFGG, AsStored, "Y"},
    {"SB_KPH000_SFZD", &Param_SB_KPH000_SFZD, AsStored, "N"},
    {"SF_USER_PageWidth", &Param_SF_USER_PageWidth, AsStored, ""},
    {"SF_USER_PageHeigh", &Param_SF_USER_PageHeigh, AsStored, ""},
    {"SB_DJGSCS", &Param_SB_DJGSCS, AsStored, "217,140,117,31"},
    {"SB_ZDY_RKDDYGSID", &Param_SB_ZDY_RKDDYGSID, AsStored, "N;N;N;N"},
    {"SB_ZDY_CKDDYGSID", &Param_SB_ZDY_CKDDYGSID, AsStored, "0"},
    {"WZ_YYGXH", &Param_WZ_YYGXH, Trim, "0"},
    {"SB_ZCPMZDLBQY2006", &Param_SB_ZCPMZDLBQY2006, Trim, "N"},
    {"SB_SBBM_SFZDSCLX", &Param_SB_SBBM_SFZDSCLX, Trim, "N"},
    {"SB_GZDJHDL", &Param_SB_GZDJHDL, Trim, "N"},
    {"SB_RYGSCS", &Param_SB_RYGSCS, Trim, "N,N,N"},
    {"SB_RKDQR", &Param_SB_RKDQR, Trim, "N,N"},
    {"SB_JXZJDJBLZ", &Param_SB_JXZJDJBLZ, Trim, "0"},
    {"ZIZI_PDDDYSFZJYZDZD", &Param_ZIZI_PDDDYSFZJYZDZD, Trim, "N"},
    {"ZIZI_ZCDAXGCJBQXS", &Param_ZIZI_ZCDAXGCJBQXS, Trim, "0"},
    {"ZIZI_XXGJBKZKHBZJ", &Param_ZIZI_XXGJBKZKHBZJ, Trim, "N"},
    {"ZIZI_DAKPDKDYGS", &Param_ZIZI_DAKPDKDYGS, Trim, "0"},
    {"SB_PDDYFJJESFTJ", &Param_SB_PDDYFJJESFTJ, Trim, "Y"},
    {"ZIZI_TJYSBFLSFACKFK", &Param_ZIZI_TJYSBFLSFACKFK, Trim, "N"},
    {"ZIZI_ZJJDSFZJZJ", &Param_ZIZI_ZJJDSFZJZJ, Trim, "N"},
    {"SB_ZCPLCKXS", &Param_SB_ZCPLCKXS, Trim, "0"},
    {"SB_CKMXHZCXSFBKTK", &Param_SB_CKMXHZCXSFBKTK, Trim, "N"},
    {"SB_CKBHSFKZCCBH", &Param_SB_CKBHSFKZCCBH, Trim, "N"},
};

// Read together by one statement.
const Param groupedSystemParams[] = {
    {"SB_JTXGJJTJSFYBMBH", &Param_SB_JTXGJJTJSFYBMBH, AsStored, "N"},
    {"ZIZI_WXPJSYZKZC", &Param_ZIZI_WXPJSYZKZC, AsStored, "N"},
    {"ZIZI_BFQKTJZCLBTJ", &Param_ZIZI_BFQKTJZCLBTJ, AsStored, "0"},
};

// Puts a value into the parameter's global; false when a number parameter gets no number.
bool assign(const Param &param, const QString &value)
{
    if (QString *const *text = std::get_if<QString *>(&param.global)) {
        **text = param.trim ? TextUtil::delphiTrim(value) : value;
        return true;
    }
    if (int *const *whole = std::get_if<int *>(&param.global))
        return NumberText::tryStrToInt(value, *whole);
    return NumberText::tryStrToFloat(value, std::get<double *>(param.global));
}

// A value that is not a number must not keep the user from working: the parameter keeps its
// default (or, for a system row that overrides a user parameter, the user's value), and the
// problem is noted so that a warning names it.
void store(const Param &param, const QString &value, const char *table, QStringList &problems)
{
    if (assign(param, value))
        return;
    const QString key = QLatin1String(param.key);
    qCWarning(lcParams) << table << key << "holds no number:" << value;
    QString problem =
        QStringLiteral("参数表%1中参数%2的值“%3”不是有效的数值，").arg(QLatin1String(table), key, value);
    if (param.defaultValue) {
        assign(param, QLatin1String(param.defaultValue));
        problem += QStringLiteral("已改用默认值%1。").arg(QLatin1String(param.defaultValue));
    } else {
        problem += QStringLiteral("已忽略该值。");
    }
    problems << problem;
}

// Shown once the load is over, so that no other routine gets to the shared query while a box
// waits in the middle of it.
void warnAbout(const QStringList &problems)
{
    for (const QString &problem : problems)
        ShowWarning(problem);
}

// Stores VALUE0 of each row whose NAME00 equals (exactly) one of the keys; a later row wins.
void storeRows(Query &query, std::span<const Param> params, const char *table, QStringList &problems)
{
    for (query.First(); !query.Eof(); query.Next()) {
        const QString name = query.FieldByName(QStringLiteral("NAME00")).AsString();
        for (const Param &param : params) {
            if (name == QLatin1String(param.key)) {
                store(param, query.FieldByName(QStringLiteral("VALUE0")).AsString(), table, problems);
                break;
            }
        }
    }
}

void loadUserParams(Query &query, QStringList &problems)
{
    query.Close();
    query.SetSQL(QStringLiteral(" select  *  from  XT_YHCS00  where  YGBH00 = :YGBH00"));
    query.setParam(QStringLiteral("YGBH00"), LoginState.CurUserID);
    query.Open();
    storeRows(query, userParams, "XT_YHCS00", problems);
}

void loadSystemParam(Query &query, const Param &param, QStringList &problems)
{
    const QString key = QLatin1String(param.key);
    query.Close();
    if (key == QLatin1String("SF_PRINTSCALE"))
        query.SetSQL(QStringLiteral(" select  VALUE0  from  XT_XTCS00  where  NAME00 = 'SF_PRINTSCALE'"));
    else
        query.SetSQL(QStringLiteral(" select  *  from  XT_XTCS00  where  NAME00 = '") + key +
                     QLatin1Char('\''));
    query.Open();
    if (!query.IsEmpty()) {
        query.First();
        store(param, query.FieldByName(QStringLiteral("VALUE0")).AsString(), "XT_XTCS00", problems);
    }
}

void loadGroupedSystemParams(Query &query, QStringList &problems)
{
    query.Close();
    query.SetSQL(QStringLiteral(" select name00,value0 from XT_XTCS00 where NAME00 in "
                                "('SB_JTXGJJTJSFYBMBH','ZIZI_WXPJSYZKZC','ZIZI_BFQKTJZCLBTJ')"));
    query.Open();
    storeRows(query, groupedSystemParams, "XT_XTCS00", problems);
}

// The user parameters, and the lookup defaults that follow from them, back to their compiled
// defaults: a user who has no row of his own gets the default, never the previous user's value.
void restoreUserDefaults()
{
    for (const Param &param : userParams)
        if (!assign(param, QLatin1String(param.defaultValue)))
            qFatal("The default of parameter %s is not a number", param.key);
    DefaultLookupMatchMode = pvXHPP;
    DefaultLookupInputField = svBM;
}

} // namespace

void LoadSysParams()
{
    Query &query = GeneralQuery();
    QStringList problems;
    restoreUserDefaults();
    try {
        loadUserParams(query, problems);
        for (const Param &param : systemParams)
            loadSystemParam(query, param, problems);
        loadGroupedSystemParams(query, problems);
    } catch (...) {
        warnAbout(problems);
        throw;
    }
    warnAbout(problems);
}

void RestoreParamDefaults()
{
    for (std::span<const Param> table :
         {std::span<const Param>(userParams), std::span<const Param>(systemParams),
          std::span<const Param>(groupedSystemParams)}) {
        for (const Param &param : table) {
            if (param.defaultValue && !assign(param, QLatin1String(param.defaultValue)))
                qFatal("The default of parameter %s is not a number", param.key);
        }
    }
    DefaultLookupMatchMode = pvXHPP;
    DefaultLookupInputField = svBM;
}

namespace {
// The globals hold their defaults from the start (they are defined above, in this file).
const bool defaultsInPlace = (RestoreParamDefaults(), true);
} // namespace

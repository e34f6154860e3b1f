#include "ServerDialect.h"

#include "HisConnection.h"

#include <QRegularExpression>

// Every function keeps the hospital database's meaning: an empty text is NULL (so results that
// would be '' are NULL), numbers are exact, a DATE is a timestamp without fractions of a second.
QString ServerDialect::script()
{
    return QStringLiteral(R"SQL(
CREATE OR REPLACE VIEW dual AS SELECT 'X'::varchar(1) AS dummy;

CREATE OR REPLACE FUNCTION ora_concat(VARIADIC parts text[]) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(array_to_string(parts, ''), '') $$;

-- A number as TO_CHAR writes it without a mask: no trailing zeros, no zero before the point.
CREATE OR REPLACE FUNCTION ora_text(v numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN v IS NULL THEN NULL
                WHEN v = 0 THEN '0'
                ELSE regexp_replace(regexp_replace(
                         CASE WHEN v::text LIKE '%.%' THEN rtrim(rtrim(v::text, '0'), '.') ELSE v::text END,
                         '^0\.', '.'), '^-0\.', '-.') END $$;
CREATE OR REPLACE FUNCTION ora_text(v double precision) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_text(v::numeric) $$;
CREATE OR REPLACE FUNCTION ora_text(v timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT to_char(v, 'YYYY-MM-DD HH24:MI:SS') $$;
CREATE OR REPLACE FUNCTION ora_text(v text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(v, '') $$;

CREATE OR REPLACE FUNCTION ora_to_number(v text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(btrim(v), '')::numeric $$;
CREATE OR REPLACE FUNCTION ora_to_number(v numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;

-- SYSDATE: the server's clock, one value for the whole statement, to the second.
CREATE OR REPLACE FUNCTION ora_sysdate() RETURNS timestamp(0)
    LANGUAGE sql STABLE AS $$ SELECT date_trunc('second', statement_timestamp())::timestamp(0) $$;
CREATE OR REPLACE FUNCTION ora_date_add(d timestamp, days numeric) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT (d + make_interval(secs => round(days * 86400)::double precision))::timestamp(0) $$;

-- date ± number of days, as the hospital database reckons it.
CREATE OR REPLACE FUNCTION ora_date_sub(d timestamp, days numeric) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_date_add(d, -days) $$;
DO $$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                    WHERE o.oprname = '+' AND n.nspname = current_schema()
                      AND o.oprleft = 'timestamp'::regtype AND o.oprright = 'numeric'::regtype) THEN
        CREATE OPERATOR + (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = ora_date_add);
        CREATE OPERATOR - (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = ora_date_sub);
    END IF;
END $$;

CREATE OR REPLACE FUNCTION ora_to_char(v timestamp, mask text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(to_char(v, mask), '') $$;
CREATE OR REPLACE FUNCTION ora_to_char(v timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT to_char(v, 'YYYY-MM-DD HH24:MI:SS') $$;
CREATE OR REPLACE FUNCTION ora_to_char(v numeric, mask text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(to_char(v, mask), '') $$;
CREATE OR REPLACE FUNCTION ora_to_char(v numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_text(v) $$;
CREATE OR REPLACE FUNCTION ora_to_char(v text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(v, '') $$;

CREATE OR REPLACE FUNCTION ora_to_date(v text, mask text) RETURNS timestamp(0)
    LANGUAGE sql STABLE AS $$ SELECT CASE WHEN NULLIF(btrim(v), '') IS NULL THEN NULL
                                          ELSE to_timestamp(v, mask)::timestamp(0) END $$;
CREATE OR REPLACE FUNCTION ora_to_date(v timestamp, mask text) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT v::timestamp(0) $$;

-- SUBSTR: position 0 is 1, a negative one counts from the end, a length below 1 gives NULL.
CREATE OR REPLACE FUNCTION ora_substr(v text, pos numeric, len numeric DEFAULT NULL) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN v IS NULL OR pos IS NULL THEN NULL
                WHEN len IS NOT NULL AND trunc(len) < 1 THEN NULL
                ELSE NULLIF(substr(v,
                                   CASE WHEN trunc(pos) = 0 THEN 1
                                        WHEN trunc(pos) < 0 THEN char_length(v) + trunc(pos)::int + 1
                                        ELSE trunc(pos)::int END,
                                   CASE WHEN len IS NULL THEN char_length(v) + 1 ELSE trunc(len)::int END), '')
           END $$;

CREATE OR REPLACE FUNCTION ora_instr(v text, part text, pos numeric DEFAULT 1, occurrence numeric DEFAULT 1)
    RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    found integer := 0;
    at integer;
    n integer := 0;
BEGIN
    IF v IS NULL OR part IS NULL OR pos IS NULL OR pos < 1 OR occurrence < 1 THEN
        RETURN NULL;
    END IF;
    at := trunc(pos)::int;
    LOOP
        found := strpos(substr(v, at), part);
        IF found = 0 THEN
            RETURN 0;
        END IF;
        n := n + 1;
        IF n = occurrence THEN
            RETURN at + found - 1;
        END IF;
        at := at + found;
    END LOOP;
END $$;

CREATE OR REPLACE FUNCTION ora_lpad(v text, len numeric, fill text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(lpad(v, trunc(len)::int, fill), '') $$;
CREATE OR REPLACE FUNCTION ora_rpad(v text, len numeric, fill text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(rpad(v, trunc(len)::int, fill), '') $$;
CREATE OR REPLACE FUNCTION ora_trim(v text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(btrim(v, ' '), '') $$;
CREATE OR REPLACE FUNCTION ora_trim(v numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_text(v) $$;
CREATE OR REPLACE FUNCTION ora_rtrim(v text, chars text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(rtrim(v, chars), '') $$;
CREATE OR REPLACE FUNCTION ora_length(v text) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT char_length(NULLIF(v, '')) $$;
CREATE OR REPLACE FUNCTION ora_length(v numeric) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT char_length(ora_text(v)) $$;

-- ADD_MONTHS: the last day of a month stays the last day.
CREATE OR REPLACE FUNCTION ora_add_months(d timestamp, months numeric) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN d::date = (date_trunc('month', d) + interval '1 month - 1 day')::date
                THEN (date_trunc('month', d + make_interval(months => trunc(months)::int))
                      + interval '1 month - 1 day' + (d - date_trunc('day', d)))::timestamp(0)
                ELSE (d + make_interval(months => trunc(months)::int))::timestamp(0) END $$;
CREATE OR REPLACE FUNCTION ora_last_day(d timestamp) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$
    SELECT (date_trunc('month', d) + interval '1 month - 1 day' + (d - date_trunc('day', d)))::timestamp(0) $$;
-- MONTHS_BETWEEN: whole months when both days are the same or both the last of their month,
-- else the rest in 31sts of a month.
CREATE OR REPLACE FUNCTION ora_months_between(a timestamp, b timestamp) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN extract(day FROM a) = extract(day FROM b)
                  OR (a::date = (date_trunc('month', a) + interval '1 month - 1 day')::date
                      AND b::date = (date_trunc('month', b) + interval '1 month - 1 day')::date)
                THEN ((extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b))::numeric
                ELSE ((extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b))::numeric
                     + (extract(epoch FROM (a - date_trunc('month', a))) - extract(epoch FROM (b - date_trunc('month', b))))::numeric
                       / (31 * 86400) END $$;

-- GREATEST is NULL when any value is.
CREATE OR REPLACE FUNCTION ora_greatest(VARIADIC v anyarray) RETURNS anyelement
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(v) x) END $$;
CREATE OR REPLACE FUNCTION ora_greatest(VARIADIC v numeric[]) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(v) x) END $$;
CREATE OR REPLACE FUNCTION ora_ceil(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT ceil(v) $$;
CREATE OR REPLACE FUNCTION ora_round(v numeric, places numeric DEFAULT 0) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT round(v, trunc(places)::int) $$;
CREATE OR REPLACE FUNCTION ora_round(v timestamp) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', v + interval '12 hours')::timestamp(0) $$;
CREATE OR REPLACE FUNCTION ora_mod(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END $$;
CREATE OR REPLACE FUNCTION ora_userenv(what text) RETURNS text
    LANGUAGE sql STABLE AS $$ SELECT CASE upper(what) WHEN 'SESSIONID' THEN pg_backend_pid()::text
                                                      WHEN 'TERMINAL' THEN inet_client_addr()::text END $$;
-- A number compared with a text compares as numbers: the text is read as a number, as the
-- hospital database does.
CREATE OR REPLACE FUNCTION ora_num_eq(a numeric, b text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT a = ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_eq(a text, b numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) = b $$;
CREATE OR REPLACE FUNCTION ora_num_ne(a numeric, b text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT a <> ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_ne(a text, b numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) <> b $$;
CREATE OR REPLACE FUNCTION ora_num_lt(a numeric, b text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT a < ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_lt(a text, b numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) < b $$;
CREATE OR REPLACE FUNCTION ora_num_gt(a numeric, b text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT a > ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_gt(a text, b numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) > b $$;
CREATE OR REPLACE FUNCTION ora_num_le(a numeric, b text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT a <= ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_le(a text, b numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) <= b $$;
CREATE OR REPLACE FUNCTION ora_num_ge(a numeric, b text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT a >= ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_ge(a text, b numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) >= b $$;
DO $$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                    WHERE o.oprname = '=' AND n.nspname = current_schema()
                      AND o.oprleft = 'numeric'::regtype AND o.oprright = 'text'::regtype) THEN
        CREATE OPERATOR = (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_num_eq);
        CREATE OPERATOR = (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ora_text_eq);
        CREATE OPERATOR <> (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_num_ne);
        CREATE OPERATOR <> (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ora_text_ne);
        CREATE OPERATOR < (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_num_lt);
        CREATE OPERATOR < (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ora_text_lt);
        CREATE OPERATOR > (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_num_gt);
        CREATE OPERATOR > (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ora_text_gt);
        CREATE OPERATOR <= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_num_le);
        CREATE OPERATOR <= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ora_text_le);
        CREATE OPERATOR >= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_num_ge);
        CREATE OPERATOR >= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ora_text_ge);
    END IF;
END $$;

-- The schema's views format amounts with printf('%.2f', amount).
CREATE OR REPLACE FUNCTION printf(format text, v numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN format = '%.2f' THEN to_char(round(v, 2), 'FM99999999999999990.00')
                WHEN format = '%d' THEN trunc(v)::text END $$;

CREATE OR REPLACE FUNCTION ora_sessionid() RETURNS numeric
    LANGUAGE sql STABLE AS $$ SELECT pg_backend_pid()::numeric $$;
CREATE OR REPLACE FUNCTION ora_empty_blob() RETURNS bytea LANGUAGE sql IMMUTABLE AS $$ SELECT ''::bytea $$;

-- The sessions of this database, as the hospital database's session view names them.
CREATE OR REPLACE VIEW "v$session" AS
SELECT to_hex(a.pid)::varchar AS saddr, a.pid::numeric AS sid,
       (extract(epoch FROM a.backend_start)::bigint % 65536)::numeric AS "serial#", a.pid::numeric AS audsid,
       a.usename::varchar AS username, CASE a.state WHEN 'active' THEN 'ACTIVE' ELSE 'INACTIVE' END::varchar AS status,
       NULL::varchar AS osuser, COALESCE(a.client_hostname, a.client_addr::text, 'localhost')::varchar AS machine,
       COALESCE(a.client_addr::text, 'localhost')::varchar AS terminal, a.application_name::varchar AS program,
       a.application_name::varchar AS module, a.backend_start::timestamp(0) AS logon_time
  FROM pg_stat_activity a
 WHERE a.datname = current_database() AND a.backend_type = 'client backend';
CREATE OR REPLACE VIEW "v$instance" AS
SELECT current_database()::varchar AS instance_name,
       COALESCE(inet_server_addr()::text, 'localhost')::varchar AS host_name,
       current_setting('server_version')::varchar AS version;
)SQL");
}

void ServerDialect::install(HisConnection &connection)
{
    connection.execScript(script());
    connection.commit();
}

QString ServerDialect::schemaScript(const QString &embeddedScript)
{
    struct Rule
    {
        QRegularExpression pattern;
        QString replacement;
    };
    static const Rule rules[] = {
        {QRegularExpression(QStringLiteral("\\bCREATE\\s+VIEW\\s+IF\\s+NOT\\s+EXISTS\\b"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("CREATE OR REPLACE VIEW")},
        {QRegularExpression(QStringLiteral("\\s+COLLATE\\s+RTRIM\\b"),
                            QRegularExpression::CaseInsensitiveOption),
         QString()},
        // A key declared as the embedded engine's row id: the server draws it when an insert
        // leaves it out.
        {QRegularExpression(QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY\\b"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")},
        {QRegularExpression(
             QStringLiteral("\\bINTEGER\\b(?=\\s*(?:PRIMARY\\b|NOT\\b|DEFAULT\\b|UNIQUE\\b|,|\\)|$))"),
             QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption),
         QStringLiteral("bigint")},
        {QRegularExpression(QStringLiteral("\\bIFNULL\\s*\\("), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("COALESCE(")},
        {QRegularExpression(QStringLiteral("\\bBLOB\\b(?=\\s*(?:NOT\\b|DEFAULT\\b|,|\\)|$))"),
                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption),
         QStringLiteral("bytea")},
    };
    QString script = embeddedScript;
    for (const Rule &rule : rules)
        script.replace(rule.pattern, rule.replacement);
    return script;
}

/*
 * Builds the SQL that gives a PostgreSQL schema the hospital database's functions, operators,
 * views and error messages, and rewrites the embedded engine's schema script for that server.
 * script() is one fixed text of functions, operators, aggregates and views, with
 * translatorFunctions() appended; that second text is built once, and two sets of code-point
 * ranges, computed in C++ from Gbk and QChar, are written into it. install() runs script() on a
 * HisConnection and commits. schemaScript() applies regex rules to the embedded script, then
 * replacedViews(), helped by statementEnd(), wraps each CREATE VIEW IF NOT EXISTS so that a view
 * is replaced, or dropped and made again. inDialectWords() turns a server failure's state and text
 * into the hospital database's message.
 */
#include "ServerDialect.h"

#include "Gbk.h"
#include "HisConnection.h"

#include <QRegularExpression>

// Every function keeps the hospital database's meaning: an empty text is NULL (so results that
// would be '' are NULL), numbers are exact, a DATE is a timestamp without fractions of a second.
QString ServerDialect::script()
{
    // One text, run in order: a function must come after the functions its body calls (ora_text
    // before ora_to_char and ora_length, ora_date_in_range before ora_date_add).
    // translatorFunctions() is appended last because its bodies call ora_text, ora_to_number,
    // ora_date_sub and ora_sysdate from this part. Statements replace what exists or check first;
    // operators, which have no OR REPLACE, are made inside DO blocks that look in pg_operator.
    // Example: ora_number_format(1234.5, '9,999.99') splits the mask into '9,999' and '99', rounds
    // to 1234.50, and gives ' 1,234.50', with the blank where a minus would stand.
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

-- A text as a number: blanks around, a sign, digits with a decimal point, an exponent. A text with
-- any other character (NaN, Infinity, 1_000, 0x1F) is no number, as in the hospital database. (The
-- failure takes the value, so that the planner folds it only where the value is a constant.)
CREATE OR REPLACE FUNCTION ora_invalid_number(v text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22018';
END $$;
CREATE OR REPLACE FUNCTION ora_to_number(v text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN translate(v, E'0123456789.+-eE \t\n\r', '') <> '' THEN ora_invalid_number(v)
                ELSE NULLIF(btrim(v), '')::numeric END $$;
CREATE OR REPLACE FUNCTION ora_to_number(v numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_to_number(v timestamp) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_invalid_number(ora_text(v)) $$;

-- A DATE holds the years 1 to 9999: a result beyond them is an error, as in the hospital database.
CREATE OR REPLACE FUNCTION ora_date_in_range(d timestamp) RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF d >= '10000-01-01'::timestamp OR d < '0001-01-01'::timestamp THEN
        RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0'
            USING ERRCODE = '22008';
    END IF;
    RETURN d;
END $$;

-- SYSDATE: the server's clock, moved as far as the client has moved the program's clock (the
-- session's ostrel.clock_shift, in milliseconds; unset: not moved), one value for the whole
-- statement, to the second.
CREATE OR REPLACE FUNCTION ora_sysdate() RETURNS timestamp(0)
    LANGUAGE sql STABLE AS $$
    SELECT date_trunc('second', statement_timestamp()
               + make_interval(secs => coalesce(nullif(current_setting('ostrel.clock_shift', true), ''), '0')
                                           ::double precision / 1000))::timestamp(0) $$;
CREATE OR REPLACE FUNCTION ora_date_add(d timestamp, days numeric) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$
    SELECT ora_date_in_range((d + make_interval(secs => round(days * 86400)::double precision))::timestamp(0)) $$;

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

CREATE OR REPLACE FUNCTION ora_to_char(v timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT to_char(v, 'YYYY-MM-DD HH24:MI:SS') $$;
-- Number format models: 9 and 0 digits, "." or D the decimal mark, "," or G a group separator, FM
-- in front; as the embedded engine's TO_CHAR does, step for step.
CREATE OR REPLACE FUNCTION ora_number_format(v numeric, mask text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    m text := upper(mask);
    fill boolean := false;
    whole_mask text := '';
    fraction_mask text := '';
    has_mark boolean := false;
    width integer;
    digits integer := 0;
    c text;
    places integer;
    r numeric;
    negative boolean;
    whole text;
    fraction text;
    whole_digits integer := 0;
    first_zero integer := -1;
    first_digit_at integer;
    body text := '';
    shown boolean := false;
    pos integer := 0;
    keep integer;
    lead integer := 0;
    last integer;
BEGIN
    IF v IS NULL OR mask IS NULL OR mask = '' THEN
        RETURN NULL;
    END IF;
    IF left(m, 2) = 'FM' THEN
        fill := true;
        m := substr(m, 3);
    END IF;
    width := char_length(m);
    FOR i IN 1 .. width LOOP
        c := substr(m, i, 1);
        IF c IN ('9', '0') THEN
            IF has_mark THEN
                fraction_mask := fraction_mask || c;
            ELSE
                whole_mask := whole_mask || c;
            END IF;
            digits := digits + 1;
        ELSIF c IN (',', 'G') THEN
            IF has_mark OR whole_mask = '' THEN
                RAISE EXCEPTION 'ORA-01481: invalid number format model' USING ERRCODE = '22023';
            END IF;
            whole_mask := whole_mask || ',';
        ELSIF c IN ('.', 'D') THEN
            IF has_mark THEN
                RAISE EXCEPTION 'ORA-01481: invalid number format model' USING ERRCODE = '22023';
            END IF;
            has_mark := true;
        ELSE
            RAISE EXCEPTION 'TO_CHAR of a number with the format ''%'' is not supported', mask
                USING ERRCODE = '0A000';
        END IF;
    END LOOP;
    IF digits = 0 THEN
        RAISE EXCEPTION 'TO_CHAR of a number with the format ''%'' is not supported', mask USING ERRCODE = '0A000';
    END IF;
    places := char_length(fraction_mask);
    r := round(v, places);
    negative := r < 0;
    r := abs(r);
    whole := trunc(r)::text;
    IF whole = '0' THEN
        whole := '';
    END IF;
    fraction := rpad(split_part(r::text, '.', 2), places, '0');
    FOR i IN 1 .. char_length(whole_mask) LOOP
        c := substr(whole_mask, i, 1);
        CONTINUE WHEN c = ',';
        IF c = '0' AND first_zero < 0 THEN
            first_zero := whole_digits;
        END IF;
        whole_digits := whole_digits + 1;
    END LOOP;
    IF char_length(whole) > whole_digits THEN
        RETURN repeat('#', width + 1);
    END IF;
    first_digit_at := whole_digits - char_length(whole);
    FOR i IN 1 .. char_length(whole_mask) LOOP
        c := substr(whole_mask, i, 1);
        IF c = ',' THEN
            body := body || CASE WHEN shown THEN ',' ELSE ' ' END;
            CONTINUE;
        END IF;
        IF pos >= first_digit_at THEN
            body := body || substr(whole, pos - first_digit_at + 1, 1);
            shown := true;
        ELSIF first_zero >= 0 AND pos >= first_zero THEN
            body := body || '0';
            shown := true;
        ELSE
            body := body || ' ';
        END IF;
        pos := pos + 1;
    END LOOP;
    IF has_mark THEN
        IF fill THEN
            keep := places;
            WHILE keep > 0 AND substr(fraction_mask, keep, 1) = '9' AND substr(fraction, keep, 1) = '0' LOOP
                keep := keep - 1;
            END LOOP;
            fraction := left(fraction, keep);
        END IF;
        body := body || '.' || fraction;
    END IF;
    -- A number shows at least one digit: a zero in the last whole position.
    IF NOT shown AND body !~ '[0-9]' THEN
        last := CASE WHEN has_mark THEN position('.' IN body) - 1 ELSE char_length(body) END;
        IF last >= 1 THEN
            body := overlay(body PLACING '0' FROM last FOR 1);
        END IF;
    END IF;
    WHILE lead < char_length(body) AND substr(body, lead + 1, 1) = ' ' LOOP
        lead := lead + 1;
    END LOOP;
    IF fill THEN
        RETURN CASE WHEN negative THEN '-' ELSE '' END || substr(body, lead + 1);
    END IF;
    RETURN repeat(' ', lead) || CASE WHEN negative THEN '-' ELSE ' ' END || substr(body, lead + 1);
END $$;
CREATE OR REPLACE FUNCTION ora_to_char(v numeric, mask text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_number_format(v, mask) $$;
CREATE OR REPLACE FUNCTION ora_to_char(v numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_text(v) $$;
CREATE OR REPLACE FUNCTION ora_to_char(v text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(v, '') $$;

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

-- INSTR: overlapping matches count; a negative position searches backwards from that far before
-- the end; position 0 finds nothing.
CREATE OR REPLACE FUNCTION ora_instr(v text, part text, pos numeric DEFAULT 1, occurrence numeric DEFAULT 1)
    RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    p numeric;
    wanted numeric;
    n integer;
    plen integer;
    found integer;
    at integer;
    hits integer := 0;
BEGIN
    IF v IS NULL OR v = '' OR part IS NULL OR part = '' OR pos IS NULL OR occurrence IS NULL THEN
        RETURN NULL;
    END IF;
    p := trunc(pos);
    wanted := trunc(occurrence);
    IF wanted < 1 THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', wanted USING ERRCODE = '22003';
    END IF;
    n := char_length(v);
    IF p = 0 OR p > n OR -p > n THEN
        RETURN 0;
    END IF;
    IF p > 0 THEN
        at := p::integer;
        LOOP
            found := strpos(substr(v, at), part);
            IF found = 0 THEN
                RETURN 0;
            END IF;
            hits := hits + 1;
            IF hits = wanted THEN
                RETURN at + found - 1;
            END IF;
            at := at + found;
        END LOOP;
    END IF;
    plen := char_length(part);
    FOR i IN REVERSE n + p::integer + 1 .. 1 LOOP
        IF substr(v, i, plen) = part THEN
            hits := hits + 1;
            IF hits = wanted THEN
                RETURN i;
            END IF;
        END IF;
    END LOOP;
    RETURN 0;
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
    SELECT ora_date_in_range(
           CASE WHEN d::date = (date_trunc('month', d) + interval '1 month - 1 day')::date
                THEN (date_trunc('month', d + make_interval(months => trunc(months)::int))
                      + interval '1 month - 1 day' + (d - date_trunc('day', d)))::timestamp(0)
                ELSE (d + make_interval(months => trunc(months)::int))::timestamp(0) END) $$;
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

-- The order of the hospital's texts, which it keeps in GBK and compares by their bytes: a text
-- orders by its GB18030 bytes (GBK's for every character GBK holds; GB18030 gives the others four
-- bytes), any other value as it is. The planner writes these into the statement, so an ORDER BY of
-- a number column still finds its order in an index. MIN and MAX of texts take the least or
-- greatest bytes, read back as the text (ora_gbk_value).
CREATE OR REPLACE FUNCTION ora_gbk(v text) RETURNS bytea
    LANGUAGE sql STABLE AS $$ SELECT convert_to(v, 'GB18030') $$;
CREATE OR REPLACE FUNCTION ora_gbk(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk(v bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk(v double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk(v date) RETURNS date LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk(v boolean) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk_value(v bytea) RETURNS text
    LANGUAGE sql STABLE AS $$ SELECT convert_from(v, 'GB18030') $$;
CREATE OR REPLACE FUNCTION ora_gbk_value(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk_value(v bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk_value(v double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk_value(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk_value(v date) RETURNS date LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_gbk_value(v boolean) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_bytea_smaller(a bytea, b bytea) RETURNS bytea
    LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT CASE WHEN b < a THEN b ELSE a END $$;
CREATE OR REPLACE FUNCTION ora_bytea_larger(a bytea, b bytea) RETURNS bytea
    LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT CASE WHEN b > a THEN b ELSE a END $$;
CREATE OR REPLACE AGGREGATE min(bytea) (SFUNC = ora_bytea_smaller, STYPE = bytea, COMBINEFUNC = ora_bytea_smaller);
CREATE OR REPLACE AGGREGATE max(bytea) (SFUNC = ora_bytea_larger, STYPE = bytea, COMBINEFUNC = ora_bytea_larger);

-- GREATEST and LEAST are NULL when any value is. Numbers, texts (literals among them) and dates each
-- by their own: one of any type alike made whole numbers ambiguous.
DROP FUNCTION IF EXISTS ora_greatest(VARIADIC anyarray);
CREATE OR REPLACE FUNCTION ora_greatest(VARIADIC v numeric[]) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(v) x) END $$;
CREATE OR REPLACE FUNCTION ora_greatest(VARIADIC v text[]) RETURNS text
    LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL
                ELSE (SELECT x FROM unnest(v) x ORDER BY ora_gbk(x) DESC LIMIT 1) END $$;
CREATE OR REPLACE FUNCTION ora_greatest(VARIADIC v timestamp[]) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(v) x) END $$;
CREATE OR REPLACE FUNCTION ora_least(VARIADIC v numeric[]) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(v) x) END $$;
CREATE OR REPLACE FUNCTION ora_least(VARIADIC v text[]) RETURNS text
    LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL
                ELSE (SELECT x FROM unnest(v) x ORDER BY ora_gbk(x) LIMIT 1) END $$;
CREATE OR REPLACE FUNCTION ora_least(VARIADIC v timestamp[]) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(v) x) END $$;
-- A value written that is a number none of the hospital database's numbers is (the server's numbers
-- have infinities and NaN): ORA-01426, as on the embedded engine. Any other value passes.
CREATE OR REPLACE FUNCTION ora_no_number(v numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RAISE EXCEPTION 'ORA-01426: numeric overflow' USING ERRCODE = '22003';
END $$;
CREATE OR REPLACE FUNCTION ora_finite(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN v IS NULL OR abs(v) < 'Infinity'::numeric THEN v ELSE ora_no_number(v) END $$;
CREATE OR REPLACE FUNCTION ora_finite(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN v IS NULL OR abs(v) < 'Infinity'::double precision THEN v
                ELSE ora_no_number(NULL)::double precision END $$;
CREATE OR REPLACE FUNCTION ora_finite(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_finite(v bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_finite(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_finite(v date) RETURNS date LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_finite(v boolean) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_finite(v bytea) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;

-- LN, SQRT and LOG: an argument outside the function's domain is ORA-01428 naming it.
CREATE OR REPLACE FUNCTION ora_out_of_range(v numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', ora_text(v) USING ERRCODE = '22003';
END $$;
CREATE OR REPLACE FUNCTION ora_ln(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN v <= 0 THEN ora_out_of_range(v) ELSE ln(v) END $$;
CREATE OR REPLACE FUNCTION ora_sqrt(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN v < 0 THEN ora_out_of_range(v) ELSE sqrt(v) END $$;
CREATE OR REPLACE FUNCTION ora_log(b numeric, v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN b <= 0 OR b = 1 THEN ora_out_of_range(b) WHEN v <= 0 THEN ora_out_of_range(v)
                ELSE log(b, v) END $$;

CREATE OR REPLACE FUNCTION ora_ceil(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT ceil(v) $$;
CREATE OR REPLACE FUNCTION ora_round(v numeric, places numeric DEFAULT 0) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT round(v, trunc(places)::int) $$;
CREATE OR REPLACE FUNCTION ora_round(v timestamp) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_date_in_range(date_trunc('day', v + interval '12 hours')::timestamp(0)) $$;
CREATE OR REPLACE FUNCTION ora_round(v timestamp, fmt text) RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RAISE EXCEPTION 'Not supported on the database server: ROUND of a date with a format' USING ERRCODE = '0A000';
END $$;
-- TRUNC: a number cut toward zero at so many decimal places (a text read as a number); a date to
-- its day. A date with a format is not translated.
CREATE OR REPLACE FUNCTION ora_trunc(v numeric, places numeric DEFAULT 0) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(v, trunc(places)::int) $$;
CREATE OR REPLACE FUNCTION ora_trunc(v text, places numeric DEFAULT 0) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(ora_to_number(v), trunc(places)::int) $$;
CREATE OR REPLACE FUNCTION ora_trunc(v timestamp) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', v)::timestamp(0) $$;
CREATE OR REPLACE FUNCTION ora_trunc(v timestamp, fmt text) RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RAISE EXCEPTION 'Not supported on the database server: TRUNC of a date with a format' USING ERRCODE = '0A000';
END $$;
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

-- A number matched with LIKE (a lookup's employee number or code typed as digits) is matched as
-- its text, as the hospital database and the embedded engine match it; the range of a pattern's
-- beginning that the client adds to such a LIKE compares that text too. (The pattern comes as the
-- server's LIKE takes it: what ESCAPE '' made of it, or a pattern without a backslash.)
CREATE OR REPLACE FUNCTION ora_num_like(a numeric, b text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_text(a) LIKE b $$;
CREATE OR REPLACE FUNCTION ora_num_not_like(a numeric, b text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_text(a) NOT LIKE b $$;
CREATE OR REPLACE FUNCTION ora_num_from(a numeric, b text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_text(a) ~>=~ b $$;
CREATE OR REPLACE FUNCTION ora_num_before(a numeric, b text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_text(a) ~<~ b $$;
DO $$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                    WHERE o.oprname = '~~' AND n.nspname = current_schema()
                      AND o.oprleft = 'numeric'::regtype AND o.oprright = 'text'::regtype) THEN
        CREATE OPERATOR ~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_num_like);
        CREATE OPERATOR !~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_num_not_like);
        CREATE OPERATOR ~>=~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_num_from);
        CREATE OPERATOR ~<~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_num_before);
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
)SQL") + ServerDialect::translatorFunctions();
}

// Gives the hospital database's message for a server failure, from its five-character SQLSTATE and
// the message text. Five states are translated. Any other state, a 22P02 that is not about reading
// a number, and a 22003 that its tests let pass return `text` unchanged, with every line it has.
// The tests read only `first`: the first line, with any "ERROR:" prefix removed.
QString ServerDialect::inDialectWords(const QString &state, const QString &text)
{
    // Later lines of the text, if there are any, take no part in the tests and are not quoted in a
    // translated message.
    QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    // For example "ERROR:  division by zero" becomes "division by zero": mid(6) drops the six
    // characters of the prefix, and trimmed() drops the blanks after it.
    if (first.startsWith(QLatin1String("ERROR:")))
        first = first.mid(6).trimmed();
    // 22012 is the server's division_by_zero state. Its text plays no part in the answer.
    if (state == QLatin1String("22012"))
        return QStringLiteral("ORA-01476: divisor is equal to zero");
    // A number beyond the server's numbers (a product, a power, EXP): the hospital database's
    // overflow. (A number too small for a double, one beyond a column's precision, and the
    // dialect's own refusals of the state stay as they are.)
    if (state == QLatin1String("22003") && !first.startsWith(QLatin1String("ORA-")) &&
        !first.contains(QLatin1String("underflow")) &&
        !first.startsWith(QLatin1String("numeric field overflow")))
        return QStringLiteral("ORA-01426: numeric overflow");
    // 22P02 is invalid_text_representation: a text that could not be read as a value of some type.
    // Only a failure to read a number type becomes ORA-01722. For instance "invalid input syntax
    // for type numeric: "12a"" does, and one about timestamp does not.
    if (state == QLatin1String("22P02")) {
        // Compiled once for all calls. The ^ anchors it at the start of `first` after the prefix
        // is gone; the list covers the server's integer, exact and floating types.
        static const QRegularExpression number(QStringLiteral(
            "^invalid input syntax for type (integer|bigint|smallint|numeric|double precision|real):"));
        // An unmatched 22P02 returns `text`, not `first`: the caller gets the server's message
        // whole, prefix and later lines included.
        return number.match(first).hasMatch() ? QStringLiteral("ORA-01722: invalid number") : text;
    }
    // 42804 is datatype_mismatch. The server's own first line follows the prefix, so the message
    // still says which types met.
    if (state == QLatin1String("42804"))
        return QStringLiteral("ORA-00932: inconsistent datatypes: ") + first;
    // 42883 is undefined_function, the state the server also gives for an operator it lacks. The
    // first line decides between a type error and an unknown name.
    if (state == QLatin1String("42883")) {
        // A function of the dialect's own that does not take such values, or one that is not there.
        static const QRegularExpression function(QStringLiteral("^function (?:\\w+\\.)?\"?(\\w+)\"?\\("));
        // The pattern takes the name after "function ", past an optional schema and an optional
        // double quote. "function ora_substr(integer, unknown) does not exist" yields ora_substr,
        // and "function public."foo"(text) ..." yields foo.
        const QRegularExpressionMatch match = function.match(first);
        // Two cases both report ORA-00932 followed by the server's first line: a line that does
        // not match (an "operator does not exist: ..." line, for one), and a name that begins with
        // ora_ in any case.
        if (!match.hasMatch() || match.captured(1).startsWith(QLatin1String("ora_"), Qt::CaseInsensitive))
            return QStringLiteral("ORA-00932: inconsistent datatypes: ") + first;
        // Any other name is reported in upper case as an identifier the hospital database does not
        // know: a call of foo() gives ORA-00904: "FOO": invalid identifier.
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(match.captured(1).toUpper());
    }
    // Every other state reaches this line. So does a 22003 whose first line already begins with
    // ORA-, mentions underflow, or begins with numeric field overflow. The text goes back as
    // given.
    return text;
}

// Writes every dialect object into the schema the connection creates objects in, in one script,
// then commits.
void ServerDialect::install(HisConnection &connection)
{
    // script() builds its fixed part anew on each call; the translatorFunctions() part comes from
    // that function's cache.
    connection.execScript(script());
    // Committed here, so that if the script ran inside an open transaction, a later rollback on
    // the connection does not undo the objects it made.
    connection.commit();
}

namespace {

// Where the statement that begins at `from` ends: its ';' outside texts, quoted names and comments
// (or the script's end).
qsizetype statementEnd(const QString &script, qsizetype from)
{
    // Scans from `from` one character at a time. Quotes and comments move i past their whole
    // extent, so a ';' inside them is never seen.
    qsizetype i = from;
    // The loop stops at the first ';' found outside quotes and comments, or at the script's end.
    while (i < script.size()) {
        const QChar c = script.at(i);
        // The index returned is that of the ';' itself, not one past it. replacedViews relies on
        // this: it resumes copying at that index, so the ';' follows the block it writes.
        if (c == u';')
            return i;
        // A text '...' or a quoted name "..." runs to the next quote of the same kind. A doubled
        // quote inside a text, as in 'it''s', is read as two texts one after the other, which end
        // at the same place.
        if (c == u'\'' || c == u'"') {
            const qsizetype close = script.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the script, so the statement ends at the
            // script's end.
            i = close < 0 ? script.size() : close + 1;
        } else if (c == u'-' && i + 1 < script.size() && script.at(i + 1) == u'-') {
            // A "--" comment runs to its line's end. The scan resumes after the newline; a comment
            // on the last line, with no newline, ends the script.
            const qsizetype lineEnd = script.indexOf(u'\n', i);
            i = lineEnd < 0 ? script.size() : lineEnd + 1;
        } else {
            // Any other character, '$' and '/' among them, is plain text to this scan.
            ++i;
        }
    }
    // With no ';' outside texts and comments, the statement runs to the end of the script.
    return script.size();
}

// The schema's views are made anew on the server, as a new version of the program defines them. The
// server keeps a view's columns as they were when it was made ("a.*" among them): one whose columns
// have changed since (a column added to its table, a column of its own) cannot be replaced, and is
// dropped and made again, with the views over it, which the schema's scripts make after it.
QString replacedViews(const QString &script)
{
    // Matches "CREATE VIEW IF NOT EXISTS <name> AS" in any case, with any blanks or line breaks
    // between the words. The name is unquoted letters, digits, _, $ and #. capturedEnd() is just
    // after AS, so the query taken starts with the blank that follows it.
    static const QRegularExpression createView(
        QStringLiteral("\\bCREATE\\s+VIEW\\s+IF\\s+NOT\\s+EXISTS\\s+([A-Za-z0-9_$#]+)\\s+AS\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The rewritten script, built from untouched stretches and from the blocks that stand for
    // views.
    QString out;
    // How much of `script` has been copied or replaced so far. Every match that starts before it
    // already lies inside a block.
    qsizetype done = 0;
    // All matches are found in the unchanged script, so their positions stay valid while `out`
    // grows.
    QRegularExpressionMatchIterator it = createView.globalMatch(script);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // A match that starts before `done` lies in the query of the view just replaced (in a
        // quoted text, say). It is left as part of that query.
        if (match.capturedStart() < done)
            continue;
        // `end` is the index of the statement's ';', or the script's size when there is none.
        const qsizetype end = statementEnd(script, match.capturedEnd());
        const QString name = match.captured(1);
        // For "CREATE VIEW IF NOT EXISTS V1 AS SELECT * FROM T;" the name is V1 and the query is "
        // SELECT * FROM T", without the ';'.
        const QString query = script.mid(match.capturedEnd(), end - match.capturedEnd());
        // The text between the previous statement's end and this match goes out unchanged,
        // including the previous ';'.
        out += script.mid(done, match.capturedStart() - done);
        // The query is placed twice inside dollar quotes tagged $ostrel_sql$, so its single quotes
        // and any $$ in it need no doubling or escape. CREATE OR REPLACE is tried first. Only
        // invalid_table_definition leads to DROP ... CASCADE and a plain CREATE; any other failure
        // leaves the block and fails the whole DO statement. The block has no ';' of its own: the
        // view's ';' at `end` follows it.
        out += QStringLiteral("DO $ostrel_view$ BEGIN\n"
                              "    EXECUTE $ostrel_sql$CREATE OR REPLACE VIEW %1 AS%2$ostrel_sql$;\n"
                              "EXCEPTION WHEN invalid_table_definition THEN\n"
                              "    EXECUTE $ostrel_sql$DROP VIEW %1 CASCADE$ostrel_sql$;\n"
                              "    EXECUTE $ostrel_sql$CREATE VIEW %1 AS%2$ostrel_sql$;\n"
                              "END $ostrel_view$")
                   .arg(name, query);
        // The next copy starts at the ';', which is how that ';' comes to follow the block.
        done = end;
    }
    // The text after the last view, with that view's ';'. A script with no view comes back
    // unchanged.
    out += script.mid(done);
    return out;
}

} // namespace

// Rewrites the embedded engine's schema script for the server. Each rule replaces its matches over
// the whole text, in the array's order, and then the views are wrapped. For example "ID INTEGER
// PRIMARY KEY, QTY INTEGER NOT NULL, PIC BLOB)" becomes "ID bigint GENERATED BY DEFAULT AS
// IDENTITY PRIMARY KEY, QTY bigint NOT NULL, PIC bytea)".
QString ServerDialect::schemaScript(const QString &embeddedScript)
{
    // A pattern, and the text that replaces each of its matches.
    struct Rule
    {
        QRegularExpression pattern;
        QString replacement;
    };
    // Compiled once. The order counts: the INTEGER PRIMARY KEY rule must come before the plain
    // INTEGER rule, whose lookahead also accepts PRIMARY and would leave nothing for it to match.
    // The INTEGER and BLOB rules take the word only where a column's type ends: before NOT,
    // DEFAULT, a comma, a closing parenthesis or a line's end, and for INTEGER also before PRIMARY
    // or UNIQUE. INTEGER followed by REFERENCES or CHECK stays as it is.
    static const Rule rules[] = {
        // A code the menus compare with blank-padded literals ('0 ', '+ '): the server's
        // blank-padded character type compares it ignoring trailing blanks, as the embedded
        // engine's RTRIM collation does.
        {QRegularExpression(QStringLiteral("\\bTEXT\\s+COLLATE\\s+RTRIM\\b"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("bpchar")},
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
    // A copy to change; the caller's script is left as it is.
    QString script = embeddedScript;
    // Plain text substitution: a match is replaced wherever it stands, inside quoted texts and
    // comments too.
    for (const Rule &rule : rules)
        script.replace(rule.pattern, rule.replacement);
    // Views are wrapped last, so the queries they hold already carry the rewritten words, such as
    // COALESCE in place of IFNULL.
    return replacedViews(script);
}

namespace ServerDialect {

namespace {

// The code points (above ASCII, in the basic plane) that take one byte in the hospital's GBK text
// rather than two, as the embedded engine counts them (a character GBK cannot hold is one '?'),
// as the ranges of a multirange literal: '{[a,b),...}'.
QString gbkSingleByteRanges()
{
    // One "[a,b)" entry for each run of consecutive single-byte code points.
    QStringList ranges;
    // The first code point of the run being collected; -1 while no run is open.
    int start = -1;
    // 0x10000 is one past the basic plane and is never single. A run still open at 0xFFFF is
    // therefore closed there, with 0x10000 as its open end.
    for (int cp = 0x80; cp <= 0x10000; ++cp) {
        bool single = false;
        // Each code point outside the surrogates is measured as a one-character string by
        // Gbk::byteLength.
        if (cp < 0x10000 && (cp < 0xD800 || cp > 0xDFFF))
            single = Gbk::byteLength(QString(QChar(char16_t(cp)))) == 1;
        else if (cp < 0x10000)
            single = start >= 0; // surrogates: no character, keep a range running across them
        // Surrogates neither open nor close a run, so runs on both sides of them merge into one.
        // The server's ascii() never returns a surrogate for a character of a text, so the merged
        // range matches the same characters.
        if (single && start < 0)
            start = cp;
        // The first code point that is not single closes the run and becomes the range's open end.
        // If 200 to 202 were single and 203 not, the entry would be [200,203), written in decimal
        // as arg(int) writes it.
        if (!single && start >= 0) {
            ranges << QStringLiteral("[%1,%2)").arg(start).arg(cp);
            start = -1;
        }
    }
    // Braces around the list make a literal for the server's int4multirange. With no runs the text
    // is '{}', an empty multirange that contains no code point.
    return QLatin1Char('{') + ranges.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The code points beyond ASCII (in the basic plane) that are letters or digits, as the embedded
// engine's TO_DATE tells a date's parts from its separators, as the ranges of a multirange literal.
QString letterOrDigitRanges()
{
    // The same scan as gbkSingleByteRanges, with QChar::isLetterOrNumber deciding. Surrogates are
    // not letters or digits, so here they close a run.
    QStringList ranges;
    int start = -1;
    for (int cp = 0x80; cp <= 0x10000; ++cp) {
        // A cp of 0x10000 is never taken, which closes a run still open at the plane's end.
        const bool alnum = cp < 0x10000 && QChar(char16_t(cp)).isLetterOrNumber();
        if (alnum && start < 0)
            start = cp;
        // Each run becomes a half-open range, as in gbkSingleByteRanges.
        if (!alnum && start >= 0) {
            ranges << QStringLiteral("[%1,%2)").arg(start).arg(cp);
            start = -1;
        }
    }
    return QLatin1Char('{') + ranges.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

// Returns the second part of the dialect script, appended to script()'s text: NVL and NVL2 by
// type, arithmetic on texts, date subtraction, date masks for TO_CHAR and TO_DATE, and GBK
// byte-counted functions. Its bodies call script()'s ora_text, ora_to_number, ora_date_sub and
// ora_sysdate, and call each other in the order written (ora_gbk_width before ora_substrb_bytes,
// ora_lengthb and ora_instrb). In ora_substrb_bytes, characters of widths 1, 2 and 1 give 4 bytes;
// SUBSTRB(v, 2, 1) takes byte 2 alone, half of the second character, so the result is one blank.
QString translatorFunctions()
{
    // Built once, on the first call; C++ runs that construction only once even when first calls
    // come from several threads. A TO_DATE example: ora_date_items('YYYY-MM-DD') gives {EYYYY, S-,
    // EMM, S-, EDD}. ora_parse_date('2006.3.7', those items) reads 2006, skips '.', takes '3'
    // because a part stops at its first non-digit, skips '.', and takes '7', giving 2006-03-07
    // 00:00:00. '20261215' needs no separators, since each part takes its full width.
    static const QString functions = QStringLiteral(R"SQL(
-- NVL: the second value is taken in the first one's type, as the hospital database does (a text
-- and a number give a text; a number and a text, a number).
CREATE OR REPLACE FUNCTION ora_nvl(a text, b text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE(a, b) $$;
CREATE OR REPLACE FUNCTION ora_nvl(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE(a, b) $$;
CREATE OR REPLACE FUNCTION ora_nvl(a text, b numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE(a, ora_text(b)) $$;
CREATE OR REPLACE FUNCTION ora_nvl(a numeric, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE(a, ora_to_number(b)) $$;
CREATE OR REPLACE FUNCTION ora_nvl(a timestamp, b timestamp) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE(a, b)::timestamp(0) $$;
-- NVL2(a, b, c): b when a is not NULL, else c, in b's type as NVL takes them.
CREATE OR REPLACE FUNCTION ora_nvl2(a anyelement, b text, c text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN a IS NULL THEN c ELSE b END $$;
CREATE OR REPLACE FUNCTION ora_nvl2(a anyelement, b numeric, c numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN a IS NULL THEN c ELSE b END $$;
CREATE OR REPLACE FUNCTION ora_nvl2(a anyelement, b text, c numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN a IS NULL THEN ora_text(c) ELSE b END $$;
CREATE OR REPLACE FUNCTION ora_nvl2(a anyelement, b numeric, c text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN a IS NULL THEN ora_to_number(c) ELSE b END $$;
CREATE OR REPLACE FUNCTION ora_nvl2(a anyelement, b timestamp, c timestamp) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN a IS NULL THEN c ELSE b END::timestamp(0) $$;

-- NVL2 as the translator writes it: whether the first value is there, then b or c in b's type.
CREATE OR REPLACE FUNCTION ora_nvl2(present boolean, b text, c text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN present THEN b ELSE c END $$;
CREATE OR REPLACE FUNCTION ora_nvl2(present boolean, b numeric, c numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN present THEN b ELSE c END $$;
CREATE OR REPLACE FUNCTION ora_nvl2(present boolean, b text, c numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN present THEN b ELSE ora_text(c) END $$;
CREATE OR REPLACE FUNCTION ora_nvl2(present boolean, b numeric, c text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN present THEN b ELSE ora_to_number(c) END $$;
CREATE OR REPLACE FUNCTION ora_nvl2(present boolean, b timestamp, c timestamp) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN present THEN b ELSE c END::timestamp(0) $$;

-- A text in arithmetic is read as a number, as the hospital database does.
CREATE OR REPLACE FUNCTION ora_text_plus(a text, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) + b $$;
CREATE OR REPLACE FUNCTION ora_plus_text(a numeric, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a + ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_minus(a text, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) - b $$;
CREATE OR REPLACE FUNCTION ora_minus_text(a numeric, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a - ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_times(a text, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) * b $$;
CREATE OR REPLACE FUNCTION ora_times_text(a numeric, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a * ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_divided(a text, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) / b $$;
CREATE OR REPLACE FUNCTION ora_divided_text(a numeric, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a / ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_plus_text(a text, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) + ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_minus_text(a text, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) - ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_times_text(a text, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) * ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_text_divided_text(a text, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) / ora_to_number(b) $$;
DO $$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                    WHERE o.oprname = '+' AND n.nspname = current_schema()
                      AND o.oprleft = 'text'::regtype AND o.oprright = 'numeric'::regtype) THEN
        CREATE OPERATOR + (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ora_text_plus);
        CREATE OPERATOR + (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_plus_text);
        CREATE OPERATOR - (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ora_text_minus);
        CREATE OPERATOR - (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_minus_text);
        CREATE OPERATOR * (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ora_text_times);
        CREATE OPERATOR * (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_times_text);
        CREATE OPERATOR / (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ora_text_divided);
        CREATE OPERATOR / (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_divided_text);
    END IF;
    -- Two texts (TO_CHAR(d, 'yyyy') - TO_CHAR(e, 'yyyy')): both read as numbers. A schema made
    -- before has the operators above and not these.
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                    WHERE o.oprname = '-' AND n.nspname = current_schema()
                      AND o.oprleft = 'text'::regtype AND o.oprright = 'text'::regtype) THEN
        CREATE OPERATOR + (LEFTARG = text, RIGHTARG = text, FUNCTION = ora_text_plus_text);
        CREATE OPERATOR - (LEFTARG = text, RIGHTARG = text, FUNCTION = ora_text_minus_text);
        CREATE OPERATOR * (LEFTARG = text, RIGHTARG = text, FUNCTION = ora_text_times_text);
        CREATE OPERATOR / (LEFTARG = text, RIGHTARG = text, FUNCTION = ora_text_divided_text);
    END IF;
END $$;

-- LPAD and RPAD of a number pad the number as TO_CHAR writes it.
CREATE OR REPLACE FUNCTION ora_lpad(v numeric, len numeric, fill text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_lpad(ora_text(v), len, fill) $$;
CREATE OR REPLACE FUNCTION ora_rpad(v numeric, len numeric, fill text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_rpad(ora_text(v), len, fill) $$;

-- date - date: the days between them, with the fraction of a day.
CREATE OR REPLACE FUNCTION ora_date_diff(a timestamp, b timestamp) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$
    SELECT trim_scale((extract(epoch FROM a::timestamp(0)) - extract(epoch FROM b::timestamp(0))) / 86400) $$;

-- column - column, whatever the columns hold: the days between two dates, a date less a
-- number of days, the difference of numbers (a text read as a number).
CREATE OR REPLACE FUNCTION ora_minus(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION ora_minus(a timestamp, b timestamp) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_date_diff(a, b) $$;
CREATE OR REPLACE FUNCTION ora_minus(a timestamp, b numeric) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_date_sub(a, b) $$;
CREATE OR REPLACE FUNCTION ora_minus(a text, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) - b $$;
CREATE OR REPLACE FUNCTION ora_minus(a numeric, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a - ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora_minus(a text, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_to_number(a) - ora_to_number(b) $$;

-- A letter or a digit, as the embedded engine tells a date's parts from its separators.
CREATE OR REPLACE FUNCTION ora_is_alnum(c text) RETURNS boolean
    LANGUAGE sql IMMUTABLE AS $$
    SELECT c ~ '^[A-Za-z0-9]$' OR ascii(c) <@ '@ALNUM@'::int4multirange $$;

-- Date masks: YYYY MM DD HH24 MI SS in any case, "quoted text", any other character but a letter
-- kept as it stands; as the embedded engine's TO_CHAR and TO_DATE read them. The mask's items in
-- order: 'E' and an element, 'S' and a separator (a text without letters or digits), or 'L' and
-- another literal text (a quoted text is an item of its own). A mask written in the statement is
-- read once, when the statement is planned.
CREATE OR REPLACE FUNCTION ora_date_items(mask text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    items text[] := '{}';
    literals text[] := '{}';
    run text := '';
    i integer := 1;
    n integer := char_length(mask);
    c text;
    closing integer;
    element text;
    matched boolean;
BEGIN
    WHILE i <= n LOOP
        c := substr(mask, i, 1);
        IF c = '"' THEN
            closing := strpos(substr(mask, i + 1), '"');
            IF closing = 0 THEN
                RAISE EXCEPTION 'ORA-01821: date format not recognized: ''%''', mask USING ERRCODE = '22007';
            END IF;
            IF run <> '' THEN
                items := items || run;
                run := '';
            END IF;
            IF closing > 1 THEN
                items := items || substr(mask, i + 1, closing - 1);
            END IF;
            i := i + closing + 1;
        ELSIF c ~ '^[A-Za-z]$' THEN
            matched := false;
            FOREACH element IN ARRAY ARRAY['HH24', 'YYYY', 'MM', 'DD', 'MI', 'SS'] LOOP
                IF upper(substr(mask, i, char_length(element))) = element THEN
                    IF run <> '' THEN
                        items := items || run;
                        run := '';
                    END IF;
                    items := items || (E'\x01' || element);
                    i := i + char_length(element);
                    matched := true;
                    EXIT;
                END IF;
            END LOOP;
            IF NOT matched THEN
                RAISE EXCEPTION 'ORA-01821: date format not recognized: ''%''',
                    substring(substr(mask, i) FROM '^[A-Za-z0-9]*') USING ERRCODE = '22007';
            END IF;
        ELSE
            run := run || c;
            i := i + 1;
        END IF;
    END LOOP;
    IF run <> '' THEN
        items := items || run;
    END IF;
    -- Each item with its kind in front.
    FOR k IN 1 .. coalesce(array_length(items, 1), 0) LOOP
        IF left(items[k], 1) = E'\x01' THEN
            literals := literals || ('E' || substr(items[k], 2));
        ELSIF EXISTS (SELECT 1 FROM regexp_split_to_table(items[k], '') ch WHERE ora_is_alnum(ch)) THEN
            literals := literals || ('L' || items[k]);
        ELSE
            literals := literals || ('S' || items[k]);
        END IF;
    END LOOP;
    RETURN literals;
END $$;
-- The mask as the server's to_char takes it: elements in upper case (the server reads 'Mm' or 'Yyyy'
-- otherwise), every literal text quoted.
CREATE OR REPLACE FUNCTION ora_date_mask(mask text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT string_agg(CASE WHEN left(item, 1) = 'E' THEN substr(item, 2)
                           ELSE '"' || replace(substr(item, 2), '\', '\\') || '"' END, '' ORDER BY k)
      FROM unnest(ora_date_items(mask)) WITH ORDINALITY AS t(item, k) $$;
-- (STABLE as the server's to_char is: so it is written into the statement, and its mask is read once.)
CREATE OR REPLACE FUNCTION ora_to_char(v timestamp, mask text) RETURNS text
    LANGUAGE sql STABLE AS $$ SELECT NULLIF(to_char(v, ora_date_mask(mask)), '') $$;

-- TO_DATE: a number part may be shorter than its element when a separator follows ("2006.3.7");
-- any run of characters that are no letters or digits matches a separator of the mask, and
-- separators may be left out when the parts are given in full ("20261215" for YYYY-MM-DD); time
-- parts at the end may be left out; a year or month the mask leaves out is the current one. The
-- date is checked strictly. Blanks alone are no date (NULL).
CREATE OR REPLACE FUNCTION ora_parse_date(v text, items text[]) RETURNS timestamp(0) LANGUAGE plpgsql STABLE AS $$
DECLARE
    rest text; -- the text not read yet
    item text;
    part text;
    seen text := '';
    y integer := 0;
    mo integer := 0;
    d integer := 1;
    h integer := 0;
    mi integer := 0;
    s integer := 0;
    today timestamp;
BEGIN
    IF NULLIF(btrim(v, E' \t\n\r'), '') IS NULL OR items IS NULL THEN
        RETURN NULL;
    END IF;
    rest := ltrim(v, E' \t\n\r');
    FOR k IN 1 .. coalesce(array_length(items, 1), 0) LOOP
        item := items[k];
        IF left(item, 1) = 'S' THEN
            WHILE rest <> '' AND NOT ora_is_alnum(left(rest, 1)) LOOP
                rest := substr(rest, 2);
            END LOOP;
            CONTINUE;
        END IF;
        IF left(item, 1) = 'L' THEN
            IF upper(left(rest, char_length(item) - 1)) <> upper(substr(item, 2)) THEN
                RAISE EXCEPTION 'ORA-01861: literal does not match format string' USING ERRCODE = '22007';
            END IF;
            rest := substr(rest, char_length(item));
            CONTINUE;
        END IF;
        item := substr(item, 2);
        IF position(' ' || item || ' ' IN seen) > 0 THEN
            RAISE EXCEPTION 'ORA-01810: format code appears twice' USING ERRCODE = '22007';
        END IF;
        seen := seen || ' ' || item || ' ';
        IF ltrim(rest, E' \t\n\r') = '' THEN
            -- Only time parts at the end of the mask may be left out.
            IF items[k:] && ARRAY['EYYYY', 'EMM', 'EDD'] THEN
                RAISE EXCEPTION 'ORA-01840: input value not long enough for date format' USING ERRCODE = '22007';
            END IF;
            EXIT;
        END IF;
        part := substring(left(rest, CASE item WHEN 'YYYY' THEN 4 ELSE 2 END) FROM '^[0-9]+');
        IF part IS NULL THEN
            RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected'
                USING ERRCODE = '22007';
        END IF;
        rest := substr(rest, char_length(part) + 1);
        CASE item
            WHEN 'YYYY' THEN y := part::integer;
            WHEN 'MM' THEN mo := part::integer;
            WHEN 'DD' THEN d := part::integer;
            WHEN 'HH24' THEN h := part::integer;
            WHEN 'MI' THEN mi := part::integer;
            ELSE s := part::integer;
        END CASE;
    END LOOP;
    IF ltrim(rest, E' \t\n\r') <> '' THEN
        RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string'
            USING ERRCODE = '22007';
    END IF;
    IF position(' YYYY ' IN seen) = 0 OR position(' MM ' IN seen) = 0 THEN
        today := ora_sysdate();
        IF position(' YYYY ' IN seen) = 0 THEN
            y := extract(year FROM today);
        END IF;
        IF position(' MM ' IN seen) = 0 THEN
            mo := extract(month FROM today);
        END IF;
    END IF;
    IF y < 1 OR y > 9999 THEN
        RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0'
            USING ERRCODE = '22008';
    END IF;
    IF mo < 1 OR mo > 12 THEN
        RAISE EXCEPTION 'ORA-01843: not a valid month' USING ERRCODE = '22008';
    END IF;
    IF d < 1 OR d > 31 THEN
        RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month' USING ERRCODE = '22008';
    END IF;
    IF d > extract(day FROM make_date(y, mo, 1) + interval '1 month - 1 day') THEN
        RAISE EXCEPTION 'ORA-01839: date not valid for month specified' USING ERRCODE = '22008';
    END IF;
    IF h > 23 THEN
        RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23' USING ERRCODE = '22008';
    END IF;
    IF mi > 59 THEN
        RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59' USING ERRCODE = '22008';
    END IF;
    IF s > 59 THEN
        RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59' USING ERRCODE = '22008';
    END IF;
    RETURN make_timestamp(y, mo, d, h, mi, s);
END $$;
CREATE OR REPLACE FUNCTION ora_to_date(v text, mask text) RETURNS timestamp(0)
    LANGUAGE sql STABLE AS $$ SELECT ora_parse_date(v, ora_date_items(mask)) $$;
CREATE OR REPLACE FUNCTION ora_to_date(v numeric, mask text) RETURNS timestamp(0)
    LANGUAGE sql STABLE AS $$ SELECT ora_to_date(ora_text(v), mask) $$;

-- Bytes of a character in the hospital's GBK text: one for ASCII and for what GBK cannot hold
-- (written as '?'), two for the rest.
CREATE OR REPLACE FUNCTION ora_gbk_width(c text) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN ascii(c) < 128 OR ascii(c) > 65535 THEN 1
                WHEN ascii(c) <@ '@RANGES@'::int4multirange THEN 1
                ELSE 2 END $$;

-- SUBSTRB: positions and lengths in GBK bytes; a character cut in two by either end becomes a
-- blank. Position 0 is 1, a negative one counts from the end, a length below 1 gives NULL.
CREATE OR REPLACE FUNCTION ora_substrb_bytes(v text, pos numeric, len numeric, whole boolean)
    RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    chars text[];
    widths integer[];
    total bigint := 0;
    first_byte bigint;
    last_byte bigint;
    offs bigint := 0;
    w integer;
    cut text := '';
BEGIN
    IF v IS NULL OR v = '' OR pos IS NULL OR (NOT whole AND len IS NULL) THEN
        RETURN NULL;
    END IF;
    chars := string_to_array(v, NULL);
    widths := array_fill(1, ARRAY[cardinality(chars)]);
    FOR i IN 1 .. cardinality(chars) LOOP
        widths[i] := ora_gbk_width(chars[i]);
        total := total + widths[i];
    END LOOP;
    first_byte := trunc(pos);
    IF first_byte = 0 THEN
        first_byte := 1;
    ELSIF first_byte < 0 THEN
        first_byte := total + first_byte + 1;
    END IF;
    IF first_byte < 1 OR first_byte > total THEN
        RETURN NULL;
    END IF;
    first_byte := first_byte - 1; -- the bytes before the first one taken
    last_byte := total;
    IF NOT whole THEN
        IF trunc(len) < 1 THEN
            RETURN NULL;
        END IF;
        last_byte := first_byte + least(trunc(len), total - first_byte);
    END IF;
    FOR i IN 1 .. cardinality(chars) LOOP
        EXIT WHEN offs >= last_byte;
        w := widths[i];
        IF offs + w > first_byte THEN
            IF offs >= first_byte AND offs + w <= last_byte THEN
                cut := cut || chars[i];
            ELSE
                cut := cut || repeat(' ', (least(offs + w, last_byte) - greatest(offs, first_byte))::int);
            END IF;
        END IF;
        offs := offs + w;
    END LOOP;
    RETURN NULLIF(cut, '');
END $$;
-- LENGTHB: the bytes of the text in the hospital's GBK.
CREATE OR REPLACE FUNCTION ora_lengthb(v text) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN v IS NULL OR v = '' THEN NULL
                ELSE (SELECT sum(ora_gbk_width(ch))::integer FROM regexp_split_to_table(v, '') ch) END $$;
CREATE OR REPLACE FUNCTION ora_lengthb(v numeric) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT char_length(ora_text(v)) $$;

CREATE OR REPLACE FUNCTION ora_substrb(v text, pos numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_substrb_bytes(v, pos, NULL, true) $$;
CREATE OR REPLACE FUNCTION ora_substrb(v text, pos numeric, len numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_substrb_bytes(v, pos, len, false) $$;
CREATE OR REPLACE FUNCTION ora_substrb(v numeric, pos numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_substrb_bytes(ora_text(v), pos, NULL, true) $$;
CREATE OR REPLACE FUNCTION ora_substrb(v numeric, pos numeric, len numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT ora_substrb_bytes(ora_text(v), pos, len, false) $$;

-- INSTRB: the GBK byte position of a match, 0 when there is none; matches start on whole
-- characters. A negative position searches backwards from that many bytes before the end.
CREATE OR REPLACE FUNCTION ora_instrb(v text, part text, pos numeric DEFAULT 1, occurrence numeric DEFAULT 1)
    RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    chars text[];
    offsets bigint[];
    total bigint := 0;
    n integer;
    plen integer;
    p bigint;
    wanted bigint;
    hits bigint := 0;
BEGIN
    IF v IS NULL OR v = '' OR part IS NULL OR part = '' OR pos IS NULL OR occurrence IS NULL THEN
        RETURN NULL;
    END IF;
    p := trunc(pos);
    wanted := trunc(occurrence);
    IF wanted < 1 THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', wanted;
    END IF;
    IF p = 0 THEN
        RETURN 0;
    END IF;
    chars := string_to_array(v, NULL);
    n := cardinality(chars);
    plen := char_length(part);
    offsets := array_fill(0::bigint, ARRAY[n]);
    FOR i IN 1 .. n LOOP
        offsets[i] := total;
        total := total + ora_gbk_width(chars[i]);
    END LOOP;
    IF p > 0 THEN
        FOR i IN 1 .. n LOOP
            IF offsets[i] >= p - 1 AND substr(v, i, plen) = part THEN
                hits := hits + 1;
                IF hits = wanted THEN
                    RETURN offsets[i] + 1;
                END IF;
            END IF;
        END LOOP;
    ELSE
        FOR i IN REVERSE n .. 1 LOOP
            IF offsets[i] <= total + p AND substr(v, i, plen) = part THEN
                hits := hits + 1;
                IF hits = wanted THEN
                    RETURN offsets[i] + 1;
                END IF;
            END IF;
        END LOOP;
    END IF;
    RETURN 0;
END $$;
)SQL")
                                         .replace(QLatin1String("@RANGES@"), gbkSingleByteRanges())
                                         .replace(QLatin1String("@ALNUM@"), letterOrDigitRanges());
    // A copy of the cached text, cheap because QString shares its data. Each placeholder replaced
    // above stands once in the text: @RANGES@ in ora_gbk_width and @ALNUM@ in ora_is_alnum. Those
    // functions then test ascii(c) against fixed multirange constants, with no table to read.
    return functions;
}

} // namespace ServerDialect

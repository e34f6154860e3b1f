// What the stand-in database needs on the database server besides its tables: the functions that
// the embedded engine registers in C++ (input codes of names, card numbers) as server functions,
// the table of input codes they read, keys that the server draws like the embedded engine's row
// ids, and the locks of the stand-in procedures.

#include "HisDbInternal.h"

#include "ChineseInitials.h"
#include "DbError.h"
#include "HisConnection.h"
#include "Query.h"

#include <exception>

namespace {

// The input codes of names (SF_YJ_GETPYSM, SF_YJ_GETWBSM): every character of the name after
// NFKC folding, a Chinese character by its initial from the table, a letter in lower case, a
// digit as it is; anything else is left out. NULL when nothing is left. Each character is looked
// up by the table's key on its own (a join of the characters with the table would read all of
// its tens of thousands of rows on every call).
const char *const kServerInputCodes = R"SQL(
CREATE TABLE IF NOT EXISTS OSTREL_INPUT_CODES (
    HZ0000 TEXT PRIMARY KEY,
    PY0000 TEXT,
    WB0000 TEXT
);
CREATE OR REPLACE FUNCTION ostrel_initials(v text, wubi boolean) RETURNS text
    LANGUAGE sql STABLE AS $$
    SELECT NULLIF(string_agg(CASE WHEN position(t.c IN '0123456789') > 0 THEN t.c
                                  WHEN position(t.c IN 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz') > 0
                                  THEN lower(t.c)
                                  WHEN wubi THEN (SELECT k.wb0000 FROM ostrel_input_codes k WHERE k.hz0000 = t.c)
                                  ELSE (SELECT k.py0000 FROM ostrel_input_codes k WHERE k.hz0000 = t.c) END,
                             '' ORDER BY t.n), '')
      FROM regexp_split_to_table(normalize(v, NFKC), '') WITH ORDINALITY AS t(c, n) $$;
CREATE OR REPLACE FUNCTION sf_yj_getpysm(v text) RETURNS text
    LANGUAGE sql STABLE AS $$ SELECT ostrel_initials(v, false) $$;
CREATE OR REPLACE FUNCTION sf_yj_getwbsm(v text) RETURNS text
    LANGUAGE sql STABLE AS $$ SELECT ostrel_initials(v, true) $$;
-- The table's rows as one text, a line per character: the character, its pinyin initial and its
-- wubi initial, '-' for none.
CREATE OR REPLACE FUNCTION ostrel_load_input_codes(codes text) RETURNS bigint
    LANGUAGE plpgsql AS $$
DECLARE
    loaded bigint;
BEGIN
    DELETE FROM ostrel_input_codes;
    INSERT INTO ostrel_input_codes (hz0000, py0000, wb0000)
    SELECT substr(l, 1, 1), NULLIF(substr(l, 2, 1), '-'), NULLIF(substr(l, 3, 1), '-')
      FROM regexp_split_to_table(codes, chr(10)) AS l
     WHERE char_length(l) = 3;
    GET DIAGNOSTICS loaded = ROW_COUNT;
    RETURN loaded;
END $$;
)SQL";

// SP_SB_GetKPH000(code) inside SQL: the code and four digits from the code's own sequence, the
// one the stand-in procedures draw card numbers from, skipping numbers already on a record.
// A code's counter is made with its asset name and committed with it: made inside a posting, it
// would go with a RollBack of the posting and hand its numbers out again. Only a code whose name
// came before its counter (a code changed meanwhile, a database of an earlier version) gets it
// at its first number, and two workstations doing so at once both go on: the counter's name is
// locked for the transaction, the later one finds the first one's counter, and a counter made
// meanwhile by a transaction that did not lock (an earlier version) is taken as it is.
const char *const kServerCardNumbers = R"SQL(
CREATE OR REPLACE FUNCTION ostrel_card_counter_name(code text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT lower('sp_sb_getkph000' || chr(36) || regexp_replace(code, '^[\x01-\x20]+|[\x01-\x20]+$', '', 'g')) $$;
CREATE OR REPLACE FUNCTION ostrel_make_card_counter(counter text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass(quote_ident(counter)) IS NOT NULL THEN
        RETURN;
    END IF;
    PERFORM pg_advisory_xact_lock(hashtextextended(counter, 0));
    BEGIN
        EXECUTE format('CREATE SEQUENCE IF NOT EXISTS %I', counter);
    EXCEPTION WHEN unique_violation OR duplicate_table THEN
        NULL; -- made at the same moment by another transaction: it is there now
    END;
END $$;
CREATE OR REPLACE FUNCTION sp_sb_getkph000(code text) RETURNS text
    LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    c text := regexp_replace(code, '^[\x01-\x20]+|[\x01-\x20]+$', '', 'g');
    counter text;
    serial bigint;
    card text;
BEGIN
    IF code IS NULL THEN
        RETURN NULL;
    END IF;
    IF c = '' THEN
        RAISE EXCEPTION 'SP_SB_GetKPH000: the asset-name code is empty';
    END IF;
    IF char_length(c) + 4 > 20 THEN
        RAISE EXCEPTION 'SP_SB_GetKPH000: the asset-name code ''%'' is too long for a card number', c;
    END IF;
    IF c !~ '^[A-Za-z0-9_#]+$' THEN
        RAISE EXCEPTION 'ORA-02289: sequence does not exist';
    END IF;
    counter := ostrel_card_counter_name(c);
    PERFORM ostrel_make_card_counter(counter);
    LOOP
        serial := nextval(quote_ident(counter));
        IF serial > 9999 THEN
            RAISE EXCEPTION 'SP_SB_GetKPH000: the card numbers of code % are used up', c
                USING ERRCODE = 'sequence_generator_limit_exceeded';
        END IF;
        card := c || lpad(serial::text, 4, '0');
        IF NOT EXISTS (SELECT 1 FROM sb_da0000 WHERE dah000 = card) THEN
            RETURN card;
        END IF;
    END LOOP;
END $$;
CREATE OR REPLACE FUNCTION ostrel_card_counter() RETURNS trigger
    LANGUAGE plpgsql AS $$
DECLARE
    c text := regexp_replace(NEW.sbbh00, '^[\x01-\x20]+|[\x01-\x20]+$', '', 'g');
BEGIN
    IF c ~ '^[A-Za-z0-9_#]+$' AND char_length(c) + 4 <= 20 THEN
        PERFORM ostrel_make_card_counter(ostrel_card_counter_name(c));
    END IF;
    RETURN NEW;
END $$;
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = 'ostrel_card_counter'
                                             AND tgrelid = 'bm_sbbm00'::regclass) THEN
        CREATE TRIGGER ostrel_card_counter AFTER INSERT OR UPDATE OF SBBH00 ON BM_SBBM00
            FOR EACH ROW EXECUTE FUNCTION ostrel_card_counter();
    END IF;
END $$;
-- The names already there get their counters now.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT DISTINCT regexp_replace(sbbh00, '^[\x01-\x20]+|[\x01-\x20]+$', '', 'g') AS c
               FROM bm_sbbm00
    LOOP
        IF r.c ~ '^[A-Za-z0-9_#]+$' AND char_length(r.c) + 4 <= 20 THEN
            PERFORM ostrel_make_card_counter(ostrel_card_counter_name(r.c));
        END IF;
    END LOOP;
END $$;
)SQL";

// A key column declared as the embedded engine's row id is an identity column on the server: an
// insert without the key draws the next one. An insert that gives its key moves the identity past
// it, as the embedded engine's next row id is one past the largest. Every insert of such a table
// runs the statement's trigger, so each table has a function of its own, its statements written
// out (planned once in a session, not anew at each insert); the row's trigger runs only for a key
// given as NULL. The generic functions stay for the triggers of a database an earlier version
// made (made in this form wherever the server's objects are made again).
const char *const kServerKeys = R"SQL(
CREATE OR REPLACE FUNCTION ostrel_keys_past_given() RETURNS trigger
    LANGUAGE plpgsql AS $$
DECLARE
    top bigint;
    counter text := pg_get_serial_sequence(format('%I.%I', TG_TABLE_SCHEMA, TG_TABLE_NAME), TG_ARGV[0]);
BEGIN
    EXECUTE format('SELECT max(%I) FROM ostrel_given_keys', TG_ARGV[0]) INTO top;
    IF top IS NOT NULL AND top > COALESCE(pg_sequence_last_value(counter::regclass), 0) THEN
        PERFORM setval(counter, top);
    END IF;
    RETURN NULL;
END $$;
-- An insert that gives NULL for the key gets the next one too.
CREATE OR REPLACE FUNCTION ostrel_key_when_null() RETURNS trigger
    LANGUAGE plpgsql AS $$
BEGIN
    IF to_jsonb(NEW) -> TG_ARGV[0] = 'null'::jsonb THEN
        NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], nextval(
                   pg_get_serial_sequence(format('%I.%I', TG_TABLE_SCHEMA, TG_TABLE_NAME), TG_ARGV[0]))));
    END IF;
    RETURN NEW;
END $$;
DO $keys$
DECLARE
    r record;
    own text;
BEGIN
    FOR r IN SELECT c.table_name, c.column_name,
                    format('%I.%I', c.table_schema, c.table_name)::regclass AS tab,
                    pg_get_serial_sequence(format('%I.%I', c.table_schema, c.table_name), c.column_name) AS counter
               FROM information_schema.columns c
              WHERE c.table_schema = current_schema() AND c.is_identity = 'YES'
    LOOP
        own := 'ostrel_keys_past_given_' || lower(r.table_name);
        IF NOT EXISTS (SELECT 1 FROM pg_trigger g JOIN pg_proc p ON p.oid = g.tgfoid
                        WHERE g.tgname = 'ostrel_keys_past_given' AND g.tgrelid = r.tab AND p.proname = own) THEN
            EXECUTE format($f$CREATE OR REPLACE FUNCTION %I() RETURNS trigger LANGUAGE plpgsql AS $b$
DECLARE
    top bigint;
BEGIN
    SELECT max(%I) INTO top FROM ostrel_given_keys;
    IF top > COALESCE(pg_sequence_last_value(%L::regclass), 0) THEN
        PERFORM setval(%L::regclass, top);
    END IF;
    RETURN NULL;
END $b$ $f$, own, r.column_name, r.counter, r.counter);
            EXECUTE format('DROP TRIGGER IF EXISTS ostrel_keys_past_given ON %s', r.tab);
            EXECUTE format('CREATE TRIGGER ostrel_keys_past_given AFTER INSERT ON %s '
                           'REFERENCING NEW TABLE AS ostrel_given_keys FOR EACH STATEMENT '
                           'EXECUTE FUNCTION %I()', r.tab, own);
        END IF;
        IF NOT EXISTS (SELECT 1 FROM pg_trigger g
                        WHERE g.tgname = 'ostrel_key_when_null' AND g.tgrelid = r.tab AND g.tgqual IS NOT NULL) THEN
            EXECUTE format('DROP TRIGGER IF EXISTS ostrel_key_when_null ON %s', r.tab);
            EXECUTE format('CREATE TRIGGER ostrel_key_when_null BEFORE INSERT ON %s FOR EACH ROW '
                           'WHEN (NEW.%I IS NULL) EXECUTE FUNCTION ostrel_key_when_null(%L)',
                           r.tab, r.column_name, r.column_name);
        END IF;
    END LOOP;
END $keys$;
)SQL";

// The locks a stand-in procedure takes before it decides (ProcedureKit::lockRow, lockRows,
// lockName): a row of a table by its key, the rows of several keys (a comma-separated list) in
// ascending key order, and a name (a month) that has no row of its own. All are held to the end
// of the transaction.
const char *const kServerLocks = R"SQL(
CREATE OR REPLACE FUNCTION ostrel_lock_rows(tab text, col text, ks text) RETURNS bigint
    LANGUAGE plpgsql AS $$
DECLARE
    locked bigint;
BEGIN
    EXECUTE format('SELECT count(*) FROM (SELECT 1 FROM %I WHERE %I = ANY($1) ORDER BY %I FOR UPDATE) l',
                   lower(tab), lower(col), lower(col))
        INTO locked USING string_to_array(ks, ',')::bigint[];
    RETURN locked;
END $$;
CREATE OR REPLACE FUNCTION ostrel_lock_row(tab text, col text, k bigint) RETURNS bigint
    LANGUAGE plpgsql AS $$
DECLARE
    locked bigint;
BEGIN
    EXECUTE format('SELECT count(*) FROM (SELECT 1 FROM %I WHERE %I = $1 FOR UPDATE) l', lower(tab), lower(col))
        INTO locked USING k;
    RETURN locked;
END $$;
CREATE OR REPLACE FUNCTION ostrel_lock_text_row(tab text, col text, k text) RETURNS bigint
    LANGUAGE plpgsql AS $$
DECLARE
    locked bigint;
BEGIN
    EXECUTE format('SELECT count(*) FROM (SELECT 1 FROM %I WHERE %I = $1 FOR UPDATE) l', lower(tab), lower(col))
        INTO locked USING k;
    RETURN locked;
END $$;
)SQL";

// Room on every page of the register for a second version of each of its rows: the month's
// depreciation rewrites every record's accumulated values at once, and a new version written on
// its own page leaves the eight indexes of the table untouched (none of them holds those values),
// where one written elsewhere adds an entry to each. The older version is cleared from the page
// the next time it is written. Only pages filled from now on keep the room (a register filled
// before gets it from VACUUM FULL).
const char *const kServerStorage = R"SQL(
ALTER TABLE SB_DA0000 SET (fillfactor = 50);
)SQL";

// Input codes and asset codes are looked up by their beginning (LIKE 'ab%'). The server's texts
// sort by the rules of the database's language, which an index can serve such a lookup by only
// where it orders them by character code: the input codes' indexes do so, and the asset codes get
// one beside the index that orders them for lists. The departments' input-code index also carries
// every column the department lookups read (from the table or its view), so that the server
// answers the lookups typed all day from the index alone: a settled table's pages, which the
// server has vacuumed, are not visited.
const char *const kServerPrefixIndexes = R"SQL(
DROP INDEX IF EXISTS BM_BMBM00_PYSM00;
CREATE INDEX BM_BMBM00_PYSM00 ON BM_BMBM00 (PYSM00 text_pattern_ops) INCLUDE (BMBH00, BH0000, BMMC00, WBSM00);
DROP INDEX IF EXISTS BM_YGBM00_PYSM00;
CREATE INDEX BM_YGBM00_PYSM00 ON BM_YGBM00 (PYSM00 text_pattern_ops);
DROP INDEX IF EXISTS BM_YGBM00_WBSM00;
CREATE INDEX BM_YGBM00_WBSM00 ON BM_YGBM00 (WBSM00 text_pattern_ops);
DROP INDEX IF EXISTS BM_SBBM00_PYSM00;
CREATE INDEX BM_SBBM00_PYSM00 ON BM_SBBM00 (PYSM00 text_pattern_ops);
DROP INDEX IF EXISTS BM_FLBM00_PYSM00;
CREATE INDEX BM_FLBM00_PYSM00 ON BM_FLBM00 (PYSM00 text_pattern_ops);
DROP INDEX IF EXISTS BM_FLBM00_WBSM00;
CREATE INDEX BM_FLBM00_WBSM00 ON BM_FLBM00 (WBSM00 text_pattern_ops);
CREATE INDEX IF NOT EXISTS BM_SBBM00_SBBH00_PREFIX ON BM_SBBM00 (SBBH00 text_pattern_ops);
CREATE INDEX IF NOT EXISTS BM_FLBM00_SBBH00_PREFIX ON BM_FLBM00 (SBBH00 text_pattern_ops);
)SQL";

// The lines of the input-code table as ostrel_load_input_codes reads them.
QString serverInputCodeLines(const std::vector<ChineseInitials::CharacterInitials> &characters)
{
    QString lines;
    lines.reserve(qsizetype(characters.size()) * 5);
    for (const ChineseInitials::CharacterInitials &c : characters) {
        const char32_t character[] = {c.character};
        lines += QString::fromUcs4(character, 1);
        lines += QLatin1Char(c.pinyin ? c.pinyin : '-');
        lines += QLatin1Char(c.wubi ? c.wubi : '-');
        lines += QLatin1Char('\n');
    }
    return lines;
}

} // namespace

void HisDbInternal::createServerObjects(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kServerInputCodes));
    connection.execScript(QString::fromUtf8(kServerCardNumbers));
    connection.execScript(QString::fromUtf8(kServerKeys));
    connection.execScript(QString::fromUtf8(kServerLocks));
    connection.execScript(QString::fromUtf8(kServerStorage));
    connection.execScript(QString::fromUtf8(kServerPrefixIndexes));

    const std::vector<ChineseInitials::CharacterInitials> *characters = nullptr;
    try {
        characters = &ChineseInitials::everyCharacter();
    } catch (const std::exception &e) {
        throw DbError(QStringLiteral("the input codes of the database server cannot be made: %1")
                          .arg(QString::fromUtf8(e.what())));
    }
    Query count(&connection);
    count.SetSQL(QStringLiteral("SELECT COUNT(*) FROM OSTREL_INPUT_CODES"));
    count.Open();
    if (count.value(0, 0).toLongLong() == qint64(characters->size()))
        return;
    Query load(&connection);
    load.SetSQL(QStringLiteral("SELECT OSTREL_LOAD_INPUT_CODES(:CODES) FROM DUAL"));
    load.setParam(QStringLiteral("CODES"), serverInputCodeLines(*characters));
    load.Open();
    if (load.value(0, 0).toLongLong() != qint64(characters->size()))
        throw DbError(QStringLiteral("the input codes of the database server were not all loaded: %1 of %2")
                          .arg(load.value(0, 0).toLongLong())
                          .arg(qint64(characters->size())));
}

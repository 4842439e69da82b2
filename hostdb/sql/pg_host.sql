-- Stand-in host database on PostgreSQL: the session routines, the report's
-- stored functions and the application role. Native PostgreSQL, run as one
-- script by the database's owner after the host schemas and tables exist
-- (HostSchema::CreateDatabase); never passed through the Oracle dialect.
--
-- Names. A routine SCHEMA.PACKAGE.ROUTINE of the statements is the function
-- schema.package__routine here, SCHEMA.ROUTINE is schema.routine, as the
-- dialect spells them. Ids come in as double precision (bound floats,
-- integer and decimal literals and NUMBER columns all convert implicitly)
-- or, for quoted literals and text values, through a text overload that
-- reads the text as a number; both end in the same bigint body.
--
-- Role. The host tables live in the private schema ora_private, which no
-- login user may use; each SCHEMA.TABLE the statements name is a simple view
-- over its table whose condition is the role gate, an uncorrelated subquery
-- the planner runs once per statement, before any row is read. The gate
-- passes when the calling backend is in ora_private.enabled_session with the
-- token its ora.set_role left in the session setting ora.role_token, and
-- otherwise raises insufficient_privilege naming the table. The token is
-- random, so neither a reused process id nor a guessed setting passes.
-- (Row security would do the same, but its policy makes every non-leakproof
-- comparison, numeric equality among them, wait for it: no index scan at all
-- on the NUMERIC ids.) Passwords are kept only as bcrypt hashes (pgcrypto)
-- of their SHA-256; ora.create_role is the owner's alone. A statement that
-- names no host table (CLAUSULA_IN is the session's own) needs no role.
--
-- Writes. A view's condition does not guard every way a statement meets a
-- row: INSERT ... ON CONFLICT finds the existing row by the index and runs
-- DO UPDATE's condition on it (the view's check option comes after, and
-- never for DO NOTHING), and a plain INSERT meets a duplicate key before
-- the check option. So every table behind a view also has a BEFORE ... FOR
-- EACH STATEMENT trigger on INSERT, UPDATE, DELETE and TRUNCATE that runs
-- the same gate (ora_private.role_gate): statement triggers fire before the
-- statement's first row, conflicts included, and a view that the server
-- updates itself fires its table's. Reading statements fire none.
--
-- Rights. A login has SELECT, INSERT and UPDATE of every column on the
-- views, and no table-level UPDATE, DELETE or TRUNCATE: LOCK TABLE asks for
-- those in every mode above ROW EXCLUSIVE, so no login can take a lock that
-- keeps the report from reading (ACCESS SHARE and ROW EXCLUSIVE block no
-- reader). DELETE on a host table is therefore refused on the server, with
-- the role and without. A login needs only CONNECT on the database: without
-- TEMPORARY it cannot create a function, an operator or a table in its
-- temporary schema (and it may create in no other), so no code of its own
-- reaches the planner's statistics (a selectivity estimator calls the
-- operator's function on a column's common values). The session's scratch
-- table is made for it by ora.open_session, as the owner; the script takes
-- TEMPORARY from PUBLIC when the database is the running role's.
--
-- Sessions. ora.set_role('NONE') closes the session's cursors (declared, held
-- or not, and the protocol's portals): the gate is checked when a statement
-- starts, so an open cursor would go on reading. Called from inside a
-- cursor or portal other than the protocol's unnamed one (a cursor whose
-- query calls it, a PL/pgSQL loop), it cannot close that one and fails,
-- leaving the role on. A refused password costs its caller half a second,
-- one refusal at a time across the database, and leaves a WARNING in the
-- server's log at once (the role, the login, the server process; never the
-- password), also when the caller catches the error.
--
-- Limits. EXPLAIN without ANALYZE runs nothing and needs no role: its row
-- estimates reflect the planner's statistics (how many rows hold a value),
-- as under the server's own row security. A login may hold ACCESS SHARE or
-- ROW EXCLUSIVE on a view while its transaction lasts, which delays only
-- changes of the tables (DROP, ALTER; demo-db --force). A session that
-- spoils its own token (SET ora.role_token) loses the role for its next
-- statements but keeps the cursors it opened with it, and the destination
-- function's answers for the permit it last read and the lots' texts while
-- the snapshot lasts;
-- ora.set_role is the way to leave the role. A password typed into a statement's text (not
-- bound) reaches the log with that text, as any statement text does.
--
-- Costs. The per-lot report functions read, on their first call of a
-- statement, the texts of every lot of that lot's line and date in one
-- grouped query with one gate, and answer the statement's other calls from
-- what they kept (see The lots' texts); a call for a lot they cannot keep
-- runs one to four indexed queries, each with one gate per view it names
-- (one index lookup in a table of a row per enabled session); plans are
-- kept per session. The destination function, called once per animal
-- record, is inlined into the statement, answers from what it kept for the
-- statement and reads the tables, with one gate, once per permit (see
-- ora.host_next_destination_fill). A write adds one gate per statement and table (the trigger), a
-- read nothing. SET ROLE costs one bcrypt verification (cost 8); SET ROLE
-- NONE one look at the session's cursors.

CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA ora_private;

-- ---------------------------------------------------------------------------
-- Role

CREATE TABLE ora_private.role_secret (
  role_name text PRIMARY KEY,
  hash      text NOT NULL  -- crypt(sha256 hex of the password, bf salt)
);

CREATE TABLE ora_private.enabled_session (
  pid       integer PRIMARY KEY,  -- the backend's process id
  token     text NOT NULL,        -- also in the backend's setting ora.role_token
  role_name text NOT NULL
);

-- The hash input: bcrypt reads 72 bytes at most, the SHA-256 hex is 64.
CREATE FUNCTION ora_private.password_key(p_password text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  RETURN encode(digest(convert_to(p_password, 'UTF8'), 'sha256'), 'hex');
END $$;

-- CREATE ROLE role IDENTIFIED BY password: keeps a salted hash.
CREATE FUNCTION ora.create_role(p_role text, p_password text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  r text := upper(p_role);
BEGIN
  IF coalesce(r, '') = '' OR coalesce(p_password, '') = '' THEN
    RAISE EXCEPTION 'CREATE ROLE needs a role name and a password' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF EXISTS (SELECT 1 FROM ora_private.role_secret WHERE role_name = r) THEN
    RAISE EXCEPTION 'role ''%'' already exists', r USING ERRCODE = 'duplicate_object';
  END IF;
  INSERT INTO ora_private.role_secret (role_name, hash)
  VALUES (r, crypt(ora_private.password_key(p_password), gen_salt('bf', 8)));
END $$;
REVOKE EXECUTE ON FUNCTION ora.create_role(text, text) FROM PUBLIC;

-- Closes every cursor of the session (DECLAREd, held or not, and the
-- protocol's portals, the unnamed one included): the role's rows must not
-- outlive it. The portal running the call cannot be closed: the unnamed
-- portal then is the calling statement, which ends with the call; a named
-- one is a cursor the caller reads (or a loop of the caller's), and the
-- call fails, undoing itself.
CREATE FUNCTION ora_private.close_cursors() RETURNS void
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  names text[];
  n text;
  c refcursor;
BEGIN
  SELECT array_agg(p.name) INTO names FROM pg_cursors p;
  IF names IS NULL THEN
    RETURN;
  END IF;
  FOREACH n IN ARRAY names LOOP
    c := n;
    BEGIN
      CLOSE c;
    EXCEPTION WHEN invalid_cursor_state THEN
      IF n <> '' THEN
        RAISE EXCEPTION 'SET ROLE NONE cannot close the cursor "%" while a statement reads it', n
          USING ERRCODE = 'invalid_cursor_state', HINT = 'Close it first, or drop the role outside of it.';
      END IF;
    END;
  END LOOP;
END $$;
REVOKE EXECUTE ON FUNCTION ora_private.close_cursors() FROM PUBLIC;

-- A refused SET ROLE: logged at once (a caught error leaves no other
-- trace; WARNING, not LOG, so the server logs no statement text, which may
-- hold the password), then half a second's wait, one refusal at a time
-- across the database (an advisory lock of this transaction), so that
-- guessing is slow however many sessions guess.
CREATE FUNCTION ora_private.refuse_role(p_role text, p_message text, p_code text) RETURNS void
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  RAISE WARNING 'ora.set_role: refused the role % to login % (server process %)',
    quote_literal(left(coalesce(p_role, ''), 64)), quote_ident(session_user), pg_backend_pid();
  PERFORM pg_advisory_xact_lock(7301240000000000001);
  PERFORM pg_sleep(0.5);
  RAISE EXCEPTION '%', p_message USING ERRCODE = p_code;
END $$;
REVOKE EXECUTE ON FUNCTION ora_private.refuse_role(text, text, text) FROM PUBLIC;

-- SET ROLE role IDENTIFIED BY password, or SET ROLE NONE. A refused
-- password leaves the session as it was (the error undoes the call).
CREATE FUNCTION ora.set_role(p_role text, p_password text DEFAULT NULL) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  r text := upper(p_role);
  h text;
  t text;
BEGIN
  -- This backend's earlier state, and what ended sessions left.
  DELETE FROM ora_private.enabled_session
   WHERE pid = pg_backend_pid() OR pid NOT IN (SELECT a.pid FROM pg_stat_get_activity(NULL) a);
  PERFORM set_config('ora.role_token', '', false);
  PERFORM set_config('ora.next_destination_key', '', false),
          set_config('ora.lot_texts_key', '', false),
          set_config('ora.lot_texts_filled', '', false);
  -- The lots' texts kept with the role go with it.
  PERFORM set_config('ora.lot_texts_' || i, '', false) FROM generate_series(0, 63) i;
  IF r = 'NONE' THEN
    PERFORM ora_private.close_cursors();
    RETURN;
  END IF;
  SELECT s.hash INTO h FROM ora_private.role_secret s WHERE s.role_name = r;
  IF h IS NULL THEN
    PERFORM ora_private.refuse_role(r, format('role %L does not exist', r), 'undefined_object');
  END IF;
  IF coalesce(p_password, '') = '' OR crypt(ora_private.password_key(p_password), h) <> h THEN
    PERFORM ora_private.refuse_role(r, format('missing or invalid password for role %L', r), 'invalid_password');
  END IF;
  t := encode(gen_random_bytes(16), 'hex');
  INSERT INTO ora_private.enabled_session (pid, token, role_name) VALUES (pg_backend_pid(), t, r);
  PERFORM set_config('ora.role_token', t, false);
END $$;
GRANT EXECUTE ON FUNCTION ora.set_role(text, text) TO PUBLIC;

-- 1 when the database defines role (without revealing anything else).
CREATE FUNCTION ora.role_defined(p_role text) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM ora_private.role_secret WHERE role_name = upper(p_role)) THEN 1 ELSE 0 END
$$;

-- The role functions find pgcrypto wherever the database keeps it (ours
-- when we created it, else where it was before).
DO $$
DECLARE
  s name;
BEGIN
  SELECT n.nspname INTO s FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
   WHERE e.extname = 'pgcrypto';
  EXECUTE format('ALTER FUNCTION ora_private.password_key(text) SET search_path = pg_catalog, %I, pg_temp', s);
  EXECUTE format('ALTER FUNCTION ora.create_role(text, text) SET search_path = pg_catalog, %I, pg_temp', s);
  EXECUTE format('ALTER FUNCTION ora.set_role(text, text) SET search_path = pg_catalog, %I, pg_temp', s);
END $$;

-- Raises the refusal for table (SCHEMA.TABLE).
CREATE FUNCTION ora.role_refused(p_table text) RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RAISE EXCEPTION '% needs the role NORVA_USER, which is not enabled in this session', p_table
    USING ERRCODE = 'insufficient_privilege';
END $$;

-- The views' gate as a statement of the owner's functions: refuses p_table
-- (SCHEMA.TABLE) unless the session has the role. The caller runs as the
-- owner, who may read enabled_session; the login may not.
CREATE FUNCTION ora_private.require_role(p_table text) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT FROM ora_private.enabled_session e
                  WHERE e.pid = pg_backend_pid() AND e.token = current_setting('ora.role_token', true)) THEN
    PERFORM ora.role_refused(p_table);
  END IF;
END $$;
REVOKE EXECUTE ON FUNCTION ora_private.require_role(text) FROM PUBLIC;

-- The gate of a write, a statement trigger of each table behind a view
-- (its argument: the view's SCHEMA.TABLE), run as the owner.
CREATE FUNCTION ora_private.role_gate() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM ora_private.require_role(TG_ARGV[0]);
  -- What the destination function and the lots' texts keep for the
  -- statement no longer holds.
  PERFORM set_config('ora.next_destination_key', '', false),
          set_config('ora.lot_texts_key', '', false);
  RETURN NULL;
END $$;
REVOKE EXECUTE ON FUNCTION ora_private.role_gate() FROM PUBLIC;

-- Every host table moves into the private schema (as ora_private.schema__table,
-- with its indexes) and its name becomes a view over it whose condition is
-- the role gate: an uncorrelated EXISTS, else the refusal. Having no column
-- of the row, it is a one-time filter the executor checks once per
-- statement before reading any row; the EXISTS reads the private table with
-- the view owner's rights. The views are simple, so the
-- planner sees through them (index scans, joins) and they take INSERT and
-- UPDATE; WITH CHECK OPTION puts the gate on inserted rows too, and the
-- table's statement trigger puts it before any row a write meets (see
-- Writes above). PUBLIC gets SELECT, INSERT and UPDATE by column (see Rights).
DO $$
DECLARE
  t record;
  base text;
  gate text;
  columns text;
BEGIN
  FOR t IN SELECT n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE c.relkind = 'r'
              AND n.nspname IN ('norva', 'norva_fis', 'norva_pec', 'norva_pcp', 'norva_ven', 'norva_fin') LOOP
    base := t.nspname || '__' || t.relname;
    EXECUTE format('ALTER TABLE %I.%I RENAME TO %I', t.nspname, t.relname, base);
    EXECUTE format('ALTER TABLE %I.%I SET SCHEMA ora_private', t.nspname, base);
    gate := format('(EXISTS (SELECT FROM ora_private.enabled_session e '
                   'WHERE e.pid = pg_backend_pid() AND e.token = current_setting(''ora.role_token'', true)) '
                   'OR ora.role_refused(%L))', upper(t.nspname || '.' || t.relname));
    EXECUTE format('CREATE VIEW %I.%I AS SELECT * FROM ora_private.%I WHERE %s WITH LOCAL CHECK OPTION',
                   t.nspname, t.relname, base, gate);
    EXECUTE format('CREATE TRIGGER role_gate BEFORE INSERT OR UPDATE OR DELETE OR TRUNCATE ON ora_private.%I '
                   'FOR EACH STATEMENT EXECUTE FUNCTION ora_private.role_gate(%L)',
                   base, upper(t.nspname || '.' || t.relname));
    SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) INTO columns
      FROM pg_attribute a
     WHERE a.attrelid = format('%I.%I', t.nspname, t.relname)::regclass AND a.attnum > 0 AND NOT a.attisdropped;
    EXECUTE format('GRANT SELECT, INSERT ON %I.%I TO PUBLIC', t.nspname, t.relname);
    EXECUTE format('GRANT UPDATE (%s) ON %I.%I TO PUBLIC', columns, t.nspname, t.relname);
  END LOOP;
END $$;

-- ---------------------------------------------------------------------------
-- Ids

-- An id argument: NULL stays NULL, a whole number is the id, anything else
-- is an error starting with the function's name.
CREATE FUNCTION ora.host_id(v double precision, fn text, what text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  END IF;
  IF v <> trunc(v) OR v < -9223372036854775808.0 OR v >= 9223372036854775808.0 THEN
    RAISE EXCEPTION '%: the % % is not a whole number', fn, what, v USING ERRCODE = 'invalid_parameter_value';
  END IF;
  RETURN v::bigint;
END $$;

-- The same for a text argument: '' is NULL, a number's text is read.
CREATE FUNCTION ora.host_id(v text, fn text, what text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d double precision;
BEGIN
  IF coalesce(v, '') = '' THEN
    RETURN NULL;
  END IF;
  BEGIN
    d := v::double precision;
  EXCEPTION WHEN invalid_text_representation THEN
    RAISE EXCEPTION '%: the % ''%'' is not a number', fn, what, v USING ERRCODE = 'invalid_parameter_value';
  END;
  RETURN ora.host_id(d, fn, what);
END $$;

-- ---------------------------------------------------------------------------
-- Session routines

-- The session's scratch table NORVA.CLAUSULA_IN (PG_TEMP.NORVA__CLAUSULA_IN):
-- made by the owner, as a login may make no table, and the session's login
-- may read and write its rows (not change the table). A second call finds
-- it there. HostDatabase::PgSessionSetup calls this on every new session.
CREATE FUNCTION ora.open_session() RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF to_regclass('pg_temp.norva__clausula_in') IS NOT NULL THEN
    RETURN;
  END IF;
  CREATE TEMP TABLE norva__clausula_in (chave NUMERIC(10), caracter VARCHAR(4000), numero NUMERIC);
  CREATE INDEX ix_clausula_chave ON pg_temp.norva__clausula_in (chave);
  IF session_user <> current_user THEN
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON pg_temp.norva__clausula_in TO %I', session_user);
  END IF;
END $$;
GRANT EXECUTE ON FUNCTION ora.open_session() TO PUBLIC;

-- NORVA.SET_NLS_PARAMETERS: dates are kept in one form; nothing to set.
CREATE FUNCTION norva.set_nls_parameters() RETURNS void LANGUAGE sql AS $$ SELECT $$;

-- NORVA.PKG_NORVA.SET_EMPRESA(code): the session's current company (NULL: 0).
CREATE FUNCTION norva.pkg_norva__set_empresa(p_codigo double precision) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('norva.empresa', coalesce(p_codigo, 0)::text, false) $$;
CREATE FUNCTION norva.pkg_norva__set_empresa(p_codigo text) RETURNS void
LANGUAGE sql AS $$ SELECT norva.pkg_norva__set_empresa(nullif(p_codigo, '')::double precision) $$;

-- NORVA.PKG_NORVA.GET_EMPRESA: 0 until set in this session.
CREATE FUNCTION norva.pkg_norva__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT trim_scale(coalesce(nullif(current_setting('norva.empresa', true), ''), '0')::numeric)
$$;

-- NORVA.PERMISSAO_EMPRESA(code): 1 when the session's user (USER, the login) may
-- work with the company.
CREATE FUNCTION norva.permissao_empresa(p_codigo double precision) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM norva.usuario_empresa u
                            WHERE u.usuario = ora.user_name() AND u.codigo_empresa = p_codigo)
              THEN 1 ELSE 0 END
$$;
CREATE FUNCTION norva.permissao_empresa(p_codigo text) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT norva.permissao_empresa(nullif(p_codigo, '')::double precision) $$;

-- ---------------------------------------------------------------------------
-- Report functions: bodies on bigint ids (in ora, which every session may use).
-- Each reads one lot's or one order's rows by their keys, for a lot whose
-- texts are not kept (see The lots' texts), so each runs with
-- enable_seqscan off: on small
-- tables the planner would read the whole table instead, once per call
-- (a non-conformity count: 130 instead of 500 µs a call on a 4,000-head
-- day, 66 instead of 86 µs at 40,000 head, the setting's own cost included).

-- The permits of a lot for an order, listed; runs folded when p_fold.
CREATE FUNCTION ora.host_gta_lote_abate(p_order bigint, p_lot bigint, p_fold boolean) RETURNS varchar
LANGUAGE sql STABLE SET enable_seqscan = off AS $$
  -- Distinct permits by series ('' counts as NULL, NULL first, by character
  -- code) and number (NUMERIC(10): always whole).
  WITH p AS (
    SELECT DISTINCT nullif(g.serie, '') AS serie, g.numero
      FROM norva_pec.gta g
     WHERE g.id_lote_abate = p_lot AND g.numero IS NOT NULL
       -- its receipt missing or the order's (a scalar lookup per permit: the planner
       -- would hash every receipt for EXISTS)
       AND (p_order IS NULL
            OR coalesce((SELECT coalesce(r.id_ordem_compra_gado = p_order, false) FROM norva_pec.recebimento_gado r
                          WHERE r.id_recebimento_gado = g.id_recebimento_gado), true))),
  w AS (SELECT serie, numero,
               CASE WHEN p_fold THEN numero - row_number() OVER (PARTITION BY serie ORDER BY numero)
                    ELSE row_number() OVER () END AS run
          FROM p),
  r AS (SELECT serie, min(numero) AS first, max(numero) AS last FROM w GROUP BY serie, run)
  SELECT string_agg(coalesce(serie || ' ', '') || first::text
                    || CASE WHEN last > first THEN '-' || last::text ELSE '' END,
                    ', ' ORDER BY serie COLLATE "C" NULLS FIRST, first)
    FROM r
$$;

-- The distinct corral labels of a lot: whole numbers by value first, then
-- the others by character code.
CREATE FUNCTION ora.host_currais(p_lot bigint) RETURNS varchar
LANGUAGE sql STABLE SET enable_seqscan = off AS $$
  SELECT string_agg(c, ', ' ORDER BY c !~ '^[0-9]+$',
                    CASE WHEN c ~ '^[0-9]+$' THEN length(ltrim(c, '0')) END,
                    CASE WHEN c ~ '^[0-9]+$' THEN ltrim(c, '0') COLLATE "C" END,
                    c COLLATE "C")
    FROM (SELECT DISTINCT curral::text AS c FROM norva_pec.lote_abate_curral
           WHERE id_lote_abate = p_lot AND curral <> '') x
$$;

-- A lot's pre-slaughter non-conformities per reason.
CREATE FUNCTION ora.host_motivo_nc_pre_abate(p_order bigint, p_lot bigint) RETURNS varchar
LANGUAGE sql STABLE SET enable_seqscan = off AS $$
  WITH p AS (
    SELECT g.id_gta, g.desclassificado, g.motivo_desclassificacao,
           coalesce(g.faixa1_m, 0) + coalesce(g.faixa2_m, 0) + coalesce(g.faixa3_m, 0) + coalesce(g.faixa4_m, 0)
           + coalesce(g.faixa5_m, 0) + coalesce(g.faixa1_f, 0) + coalesce(g.faixa2_f, 0) + coalesce(g.faixa3_f, 0)
           + coalesce(g.faixa4_f, 0) + coalesce(g.faixa5_f, 0) AS cabecas
      FROM norva_pec.gta g
     WHERE g.id_lote_abate = p_lot
       AND (p_order IS NULL
            OR coalesce((SELECT coalesce(r.id_ordem_compra_gado = p_order, false) FROM norva_pec.recebimento_gado r
                          WHERE r.id_recebimento_gado = g.id_recebimento_gado), true))),
  -- each permit's animal records, then each record's anomaly entries by the
  -- index (OFFSET 0 and MATERIALIZED keep the planner to this order: its own
  -- would read the whole anomaly history, or the permits' records once per
  -- reason, on every call)
  a AS MATERIALIZED (
    SELECT h.motivo_desclassificacao FROM p
      JOIN norva_pec.dia d ON d.id_gta = p.id_gta
     CROSS JOIN LATERAL (SELECT h.motivo_desclassificacao FROM norva_pec.historico_anomalia_dia h
                          WHERE h.id_dia = d.id_dia OFFSET 0) h),
  n AS (
    SELECT m.codigo, m.descricao, 1::numeric AS qtd
      FROM a JOIN norva_pec.motivo_desclassificacao m ON m.sigla = a.motivo_desclassificacao
     WHERE m.visib_curral = 1
    UNION ALL
    SELECT m.codigo, m.descricao, p.cabecas FROM p
      JOIN norva_pec.motivo_desclassificacao m ON m.sigla = p.motivo_desclassificacao
     WHERE p.desclassificado = 1),
  s AS (SELECT codigo, sum(qtd) AS qtd, max(descricao) AS descricao FROM n GROUP BY codigo HAVING sum(qtd) <> 0)
  SELECT nullif(string_agg(trim_scale(qtd)::text || ' - ' || coalesce(descricao, ''), '; ' ORDER BY codigo), '')
    FROM s
$$;

-- ---------------------------------------------------------------------------
-- The lots' texts, kept for the statement
--
-- A report statement asks the per-lot functions for every lot of one line
-- on one date, one lot group at a time; each call would read the lot's
-- permits, corrals, animal records and their anomaly history again. So the
-- first call of a statement reads them for all lots of that lot's line and
-- date at once (ora.host_lot_texts_fill: a few grouped scans instead of a
-- few indexed queries per lot), and keeps the answers in the session
-- settings ora.lot_texts_0 .. ora.lot_texts_63 (a lot in the one of its id
-- modulo 64), with ora.lot_texts_key holding the snapshot they were read
-- under and ora.lot_texts_filled the lines and dates read. Later calls under
-- the same snapshot answer from there (ora.host_lot_entry: one search in a
-- setting of about 1/64 of the day's lots). An entry is
--   RS lot US order US permits folded US permits listed US corrals US non-conformities US rancher
-- (RS, US: the record and unit separator characters; '' for NULL, which no
-- kept text is empty otherwise); a lot whose texts hold either separator is
-- not kept. The entries answer exactly what the functions below compute
-- for the lot and its own order; a call with another order, a lot outside
-- the kept lines and dates, or a lot without a date or a line's order reads
-- the tables as before. As with the destination function, the session's
-- own writes clear the key (ora_private.role_gate), ora.set_role clears
-- key and entries, a new snapshot makes the next call read again, and a
-- session that sets the settings itself only changes what it is told.

-- The kept entry of p_lot (without its RS), or NULL when none is kept for
-- this snapshot.
CREATE FUNCTION ora.host_lot_entry(p_lot bigint) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  kept text;
  at integer;
BEGIN
  IF p_lot IS NULL OR current_setting('ora.lot_texts_key', true) IS DISTINCT FROM pg_current_snapshot()::text THEN
    RETURN NULL;
  END IF;
  kept := current_setting('ora.lot_texts_' || abs(p_lot % 64), true);
  at := strpos(kept, E'\x1e' || p_lot || E'\x1f');
  IF at IS NULL OR at = 0 THEN
    RETURN NULL;
  END IF;
  RETURN split_part(substr(kept, at + 1), E'\x1e', 1);
END $$;

-- Reads and keeps the texts of every lot of p_lot's line and date (unless
-- kept already under this snapshot) and returns p_lot's entry, or NULL when
-- p_lot has none (no date, no order with a line, or texts holding a
-- separator). Checks the views' gate once and reads their tables as their
-- owner. Its queries are planned once per session (a generic plan: the
-- line and date change nothing in their shape; planning the grouped query
-- costs more than running it on a day of a few thousand head).
CREATE FUNCTION ora.host_lot_texts_fill(p_lot bigint) RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  snapshot CONSTANT text := pg_current_snapshot()::text;
  day timestamp;
  line numeric;
  tag text;
  filled text;
  kept record;
BEGIN
  IF p_lot IS NULL THEN
    RETURN NULL;
  END IF;
  PERFORM ora_private.require_role('NORVA_PEC.LOTE_ABATE');
  SELECT l.data, o.id_linha_producao INTO day, line
    FROM ora_private.norva_pec__lote_abate l
    JOIN ora_private.norva_pec__ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
   WHERE l.id_lote_abate = p_lot;
  IF day IS NULL OR line IS NULL THEN
    RETURN NULL;
  END IF;
  IF current_setting('ora.lot_texts_key', true) IS DISTINCT FROM snapshot THEN
    PERFORM set_config('ora.lot_texts_' || i, '', false) FROM generate_series(0, 63) i;
    filled := ',';
  ELSE
    filled := coalesce(current_setting('ora.lot_texts_filled', true), ',');
  END IF;
  tag := line::text || ' ' || to_char(day, 'YYYYMMDDHH24MISS') || ',';
  IF strpos(filled, ',' || tag) > 0 THEN
    RETURN ora.host_lot_entry(p_lot);
  END IF;
  FOR kept IN
    WITH lots AS (
      SELECT l.id_lote_abate AS lot, l.id_ordem_compra_gado AS ord, l.id_entidade_pecuarista AS rancher
        FROM ora_private.norva_pec__lote_abate l
        JOIN ora_private.norva_pec__ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
       WHERE l.data = day AND o.id_linha_producao = line),
    -- each lot's permits that count for its order: receipt missing or the order's
    p AS (
      SELECT lots.lot, g.id_gta, nullif(g.serie, '') AS serie, g.numero, g.desclassificado, g.motivo_desclassificacao,
             coalesce(g.faixa1_m, 0) + coalesce(g.faixa2_m, 0) + coalesce(g.faixa3_m, 0) + coalesce(g.faixa4_m, 0)
             + coalesce(g.faixa5_m, 0) + coalesce(g.faixa1_f, 0) + coalesce(g.faixa2_f, 0) + coalesce(g.faixa3_f, 0)
             + coalesce(g.faixa4_f, 0) + coalesce(g.faixa5_f, 0) AS cabecas
        FROM lots
        JOIN ora_private.norva_pec__gta g ON g.id_lote_abate = lots.lot
        LEFT JOIN ora_private.norva_pec__recebimento_gado r ON r.id_recebimento_gado = g.id_recebimento_gado
       WHERE r.id_recebimento_gado IS NULL OR coalesce(r.id_ordem_compra_gado = lots.ord, false)),
    -- permits: distinct numbers per series, then runs (folded: consecutive numbers)
    pn AS (SELECT DISTINCT lot, serie, numero FROM p WHERE numero IS NOT NULL),
    runs AS (
      SELECT lot, serie, numero,
             numero - row_number() OVER (PARTITION BY lot, serie ORDER BY numero) AS run
        FROM pn),
    folded AS (
      SELECT lot, string_agg(coalesce(serie || ' ', '') || first::text
                             || CASE WHEN last > first THEN '-' || last::text ELSE '' END,
                             ', ' ORDER BY serie COLLATE "C" NULLS FIRST, first) AS text
        FROM (SELECT lot, serie, min(numero) AS first, max(numero) AS last FROM runs GROUP BY lot, serie, run) x
       GROUP BY lot),
    listed AS (
      SELECT lot, string_agg(coalesce(serie || ' ', '') || numero::text, ', '
                             ORDER BY serie COLLATE "C" NULLS FIRST, numero) AS text
        FROM pn GROUP BY lot),
    corrals AS (
      SELECT lot, string_agg(c, ', ' ORDER BY c !~ '^[0-9]+$',
                             CASE WHEN c ~ '^[0-9]+$' THEN length(ltrim(c, '0')) END,
                             CASE WHEN c ~ '^[0-9]+$' THEN ltrim(c, '0') COLLATE "C" END,
                             c COLLATE "C") AS text
        FROM (SELECT DISTINCT lots.lot, lc.curral::text AS c
                FROM lots JOIN ora_private.norva_pec__lote_abate_curral lc ON lc.id_lote_abate = lots.lot
               WHERE lc.curral <> '') x
       GROUP BY lot),
    -- non-conformities: each anomaly entry of each animal record of the
    -- permits (reasons the corral sees), and each disqualified permit's heads
    n AS (
      SELECT p.lot, m.codigo, m.descricao, 1::numeric AS qtd
        FROM p
        JOIN ora_private.norva_pec__dia d ON d.id_gta = p.id_gta
        JOIN ora_private.norva_pec__historico_anomalia_dia h ON h.id_dia = d.id_dia
        JOIN ora_private.norva_pec__motivo_desclassificacao m ON m.sigla = h.motivo_desclassificacao
       WHERE m.visib_curral = 1
      UNION ALL
      SELECT p.lot, m.codigo, m.descricao, p.cabecas
        FROM p JOIN ora_private.norva_pec__motivo_desclassificacao m ON m.sigla = p.motivo_desclassificacao
       WHERE p.desclassificado = 1),
    reasons AS (
      SELECT lot, nullif(string_agg(trim_scale(qtd)::text || ' - ' || coalesce(descricao, ''), '; ' ORDER BY codigo), '')
               AS text
        FROM (SELECT lot, codigo, sum(qtd) AS qtd, max(descricao) AS descricao FROM n
               GROUP BY lot, codigo HAVING sum(qtd) <> 0) s
       GROUP BY lot),
    entries AS (
      SELECT lots.lot,
             E'\x1e' || lots.lot::text || E'\x1f' || lots.ord::text
             || E'\x1f' || coalesce(folded.text, '') || E'\x1f' || coalesce(listed.text, '')
             || E'\x1f' || coalesce(corrals.text, '') || E'\x1f' || coalesce(reasons.text, '')
             || E'\x1f' || coalesce(nullif(e.nome, ''), '') AS entry,
             concat(folded.text, listed.text, corrals.text, reasons.text, e.nome) ~ '[\x1e\x1f]' AS unkept
        FROM lots
        LEFT JOIN folded ON folded.lot = lots.lot
        LEFT JOIN listed ON listed.lot = lots.lot
        LEFT JOIN corrals ON corrals.lot = lots.lot
        LEFT JOIN reasons ON reasons.lot = lots.lot
        LEFT JOIN ora_private.norva_ven__entidade e ON e.id_entidade = lots.rancher)
    SELECT abs(lot % 64) AS bucket, string_agg(entry, '') AS entries FROM entries WHERE NOT unkept GROUP BY 1
  LOOP
    PERFORM set_config('ora.lot_texts_' || kept.bucket,
                       coalesce(current_setting('ora.lot_texts_' || kept.bucket, true), '') || kept.entries, false);
  END LOOP;
  PERFORM set_config('ora.lot_texts_filled', filled || tag, false),
          set_config('ora.lot_texts_key', snapshot, false);
  RETURN ora.host_lot_entry(p_lot);
END $$;

-- Text p_field of p_lot for p_order (2 order, 3 permits folded, 4 permits
-- listed, 5 corrals, 6 non-conformities, 7 rancher): from the lot's entry,
-- read for the statement if need be, when it has one and, for the permits
-- and the non-conformities, p_order is the lot's own order (the entry's are
-- the own order's); else from the tables.
CREATE FUNCTION ora.host_lot_text(p_order bigint, p_lot bigint, p_field integer) RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
  e text;
BEGIN
  IF p_lot IS NULL THEN
    RETURN NULL;
  END IF;
  e := coalesce(ora.host_lot_entry(p_lot), ora.host_lot_texts_fill(p_lot));
  IF e IS NOT NULL AND (p_field NOT IN (3, 4, 6) OR split_part(e, E'\x1f', 2) = p_order::text) THEN
    RETURN nullif(split_part(e, E'\x1f', p_field), '');
  END IF;
  RETURN CASE p_field
    WHEN 3 THEN ora.host_gta_lote_abate(p_order, p_lot, true)
    WHEN 4 THEN ora.host_gta_lote_abate(p_order, p_lot, false)
    WHEN 5 THEN ora.host_currais(p_lot)
    WHEN 6 THEN ora.host_motivo_nc_pre_abate(p_order, p_lot)
    WHEN 7 THEN ora.host_nome_pecuarista_lote(p_lot)
  END;
END $$;

-- ---------------------------------------------------------------------------
-- Report functions as the statements call them: both overloads read their
-- ids and call one body on bigint ids (for the per-lot texts
-- ora.host_lot_text, see The lots' texts).

CREATE FUNCTION ora.host_nome_pecuarista_lote(p_lot bigint) RETURNS varchar
LANGUAGE sql STABLE SET enable_seqscan = off AS $$
  SELECT nullif(e.nome, '') FROM norva_pec.lote_abate l
    JOIN norva_ven.entidade e ON e.id_entidade = l.id_entidade_pecuarista
   WHERE l.id_lote_abate = p_lot LIMIT 1
$$;

CREATE FUNCTION norva_pec.pkg_registro_abate__gta_lote_abate(p_order double precision, p_lot double precision,
                                                             p_mode double precision) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT ora.host_lot_text(ora.host_id(p_order, 'NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE', 'order'),
                           ora.host_id(p_lot, 'NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE', 'lot'),
                           CASE WHEN ora.host_id(p_mode, 'NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE', 'mode') = 0
                                THEN 3 ELSE 4 END)
$$;
CREATE FUNCTION norva_pec.pkg_registro_abate__gta_lote_abate(p_order text, p_lot text, p_mode text) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT ora.host_lot_text(ora.host_id(p_order, 'NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE', 'order'),
                           ora.host_id(p_lot, 'NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE', 'lot'),
                           CASE WHEN ora.host_id(p_mode, 'NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE', 'mode') = 0
                                THEN 3 ELSE 4 END)
$$;

CREATE FUNCTION norva_pec.pkg_lote_abate__currais(p_lot double precision) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT ora.host_lot_text(NULL, ora.host_id(p_lot, 'NORVA_PEC.PKG_LOTE_ABATE.CURRAIS', 'lot'), 5)
$$;
CREATE FUNCTION norva_pec.pkg_lote_abate__currais(p_lot text) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT ora.host_lot_text(NULL, ora.host_id(p_lot, 'NORVA_PEC.PKG_LOTE_ABATE.CURRAIS', 'lot'), 5)
$$;

CREATE FUNCTION norva_pec.pkg_lote_abate__nome_pecuarista_lote(p_lot double precision) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT ora.host_lot_text(NULL, ora.host_id(p_lot, 'NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE', 'lot'), 7)
$$;
CREATE FUNCTION norva_pec.pkg_lote_abate__nome_pecuarista_lote(p_lot text) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT ora.host_lot_text(NULL, ora.host_id(p_lot, 'NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE', 'lot'), 7)
$$;

CREATE FUNCTION ora.host_nome_pecuarista(p_order bigint) RETURNS varchar
LANGUAGE sql STABLE SET enable_seqscan = off AS $$
  SELECT nullif(e.nome, '') FROM norva_pec.ordem_compra_gado o
    JOIN norva_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario
   WHERE o.id_ordem_compra_gado = p_order LIMIT 1
$$;
CREATE FUNCTION norva_pec.pkg_lote_abate__nome_pecuarista(p_order double precision) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT ora.host_nome_pecuarista(ora.host_id(p_order, 'NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA', 'order'))
$$;
CREATE FUNCTION norva_pec.pkg_lote_abate__nome_pecuarista(p_order text) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT ora.host_nome_pecuarista(ora.host_id(p_order, 'NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA', 'order'))
$$;

-- The kind and the destination are not read.
CREATE FUNCTION norva_pec.pkg_dia__motivo_nc_pre_abate(p_order double precision, p_lot double precision,
                                                       p_kind double precision, p_destination double precision)
RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT ora.host_lot_text(ora.host_id(p_order, 'NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE', 'order'),
                           ora.host_id(p_lot, 'NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE', 'lot'), 6)
$$;
CREATE FUNCTION norva_pec.pkg_dia__motivo_nc_pre_abate(p_order text, p_lot text, p_kind text, p_destination text)
RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT ora.host_lot_text(ora.host_id(p_order, 'NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE', 'order'),
                           ora.host_id(p_lot, 'NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE', 'lot'), 6)
$$;

-- Where an animal of a permit of a lot goes next: the lot's base
-- destination (its first registration's, else its own); a disqualified
-- animal record (animal 0 is none) or permit goes where that one sends them.
-- The text overload reads its ids and calls the number one.
--
-- The destination function is called once per animal record, so its common
-- path reads no table: the statement inlines it (a SQL function of one
-- expression), and it answers from the settings ora.next_destination_*,
-- which hold, for one permit of one lot, what the function reads: whether
-- the permit is disqualified, the lot's base destination and where that one
-- sends disqualified animals, the permit's disqualified animal records and
-- all of its records. They are valid while their key holds the snapshot of
-- the running statement (which decides what every other session's changes
-- look like) and the same permit and lot; the session's own writes clear the
-- key (ora_private.role_gate), as ora.set_role does. Anything else -- another
-- permit or lot, an animal record of another permit, a new snapshot, NULL or
-- a number that is not a whole id -- goes to ora.host_next_destination_fill,
-- which checks the arguments, checks the views' gate once, reads their
-- tables as their owner and refills the settings. A session that sets them itself only changes what
-- it is told. Cost: a call copies and searches the permit's list of record
-- ids (a permit, one truckload, holds tens of records; a permit of
-- thousands would make each call proportionally dearer).
CREATE FUNCTION ora.host_next_destination_fill(p_permit double precision, p_animal double precision,
                                               p_lot double precision)
RETURNS numeric
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET enable_seqscan = off AS $$
DECLARE
  fn CONSTANT text := 'NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA';
  permit bigint := ora.host_id(p_permit, fn, 'permit');
  animal bigint := ora.host_id(p_animal, fn, 'animal');
  lot bigint := ora.host_id(p_lot, fn, 'lot');
  base numeric;
  disqualified_to numeric;
  permit_disqualified boolean;
  disqualified_ids text;
  animal_ids text;
BEGIN
  IF permit IS NULL OR animal IS NULL OR lot IS NULL THEN
    RETURN NULL;
  END IF;
  -- The views' gate, once: this function reads their tables as their owner.
  PERFORM ora_private.require_role('NORVA_PEC.LOTE_ABATE');
  SELECT b.base, dd.id_destino_desclassificado,
         EXISTS (SELECT 1 FROM ora_private.norva_pec__gta g WHERE g.id_gta = permit AND g.desclassificado = 1),
         a.disqualified_ids, a.animal_ids
    INTO base, disqualified_to, permit_disqualified, disqualified_ids, animal_ids
    FROM (SELECT 1) one
    LEFT JOIN (SELECT coalesce((SELECT r.procedencia_curral FROM ora_private.norva_pec__registro_abate r
                                 WHERE r.id_lote_abate = l.id_lote_abate AND r.procedencia_curral IS NOT NULL
                                 ORDER BY r.id_registro_abate LIMIT 1), l.id_destino_abate) AS base
                 FROM ora_private.norva_pec__lote_abate l WHERE l.id_lote_abate = lot) b ON true
    LEFT JOIN ora_private.norva_pec__destino_abate dd ON dd.id_destino_abate = b.base
    CROSS JOIN (SELECT ',' || coalesce(string_agg(d.id_dia::text, ',') FILTER (WHERE d.desclassificado = 1), '') || ','
                         AS disqualified_ids,
                       ',' || coalesce(string_agg(d.id_dia::text, ','), '') || ',' AS animal_ids
                  FROM ora_private.norva_pec__dia d WHERE d.id_gta = permit) a;
  IF base IS NULL THEN
    disqualified_to := NULL;
  END IF;
  PERFORM set_config('ora.next_destination_value',
                     CASE WHEN permit_disqualified THEN '1' ELSE '0' END || ' ' || coalesce(base::text, '') || ' '
                     || coalesce(disqualified_to::text, ''), false),
          set_config('ora.next_destination_disqualified', disqualified_ids, false),
          set_config('ora.next_destination_animals', animal_ids, false),
          set_config('ora.next_destination_key',
                     pg_current_snapshot()::text || ' ' || p_permit::text || ' ' || p_lot::text, false);
  IF base IS NULL THEN
    RETURN NULL;
  END IF;
  IF permit_disqualified OR (animal <> 0 AND strpos(disqualified_ids, ',' || animal::text || ',') > 0) THEN
    RETURN disqualified_to;
  END IF;
  IF animal = 0 OR strpos(animal_ids, ',' || animal::text || ',') > 0 THEN
    RETURN base;
  END IF;
  -- An animal record of another permit.
  IF EXISTS (SELECT 1 FROM ora_private.norva_pec__dia d WHERE d.id_dia = animal AND d.desclassificado = 1) THEN
    RETURN disqualified_to;
  END IF;
  RETURN base;
END $$;

CREATE FUNCTION norva_pec.pkg_historico_anomalia_dia__retorna_proxima_procedencia(
  p_permit double precision, p_animal double precision, p_lot double precision) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE
    WHEN p_animal IS NOT NULL
     AND current_setting('ora.next_destination_key', true)
         = pg_current_snapshot()::text || ' ' || p_permit::text || ' ' || p_lot::text
    THEN CASE
      WHEN split_part(current_setting('ora.next_destination_value', true), ' ', 1) = '1'
        OR (p_animal <> 0
            AND strpos(current_setting('ora.next_destination_disqualified', true), ',' || p_animal::text || ',') > 0)
      THEN nullif(split_part(current_setting('ora.next_destination_value', true), ' ', 3), '')::numeric
      WHEN p_animal = 0
        OR strpos(current_setting('ora.next_destination_animals', true), ',' || p_animal::text || ',') > 0
      THEN nullif(split_part(current_setting('ora.next_destination_value', true), ' ', 2), '')::numeric
      ELSE ora.host_next_destination_fill(p_permit, p_animal, p_lot)
    END
    ELSE ora.host_next_destination_fill(p_permit, p_animal, p_lot)
  END
$$;
CREATE FUNCTION norva_pec.pkg_historico_anomalia_dia__retorna_proxima_procedencia(
  p_permit text, p_animal text, p_lot text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT norva_pec.pkg_historico_anomalia_dia__retorna_proxima_procedencia(
    ora.host_id(p_permit, 'NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA', 'permit')::double precision,
    ora.host_id(p_animal, 'NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA', 'animal')::double precision,
    ora.host_id(p_lot, 'NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA', 'lot')::double precision)
$$;

-- ---------------------------------------------------------------------------
-- Rights: the schemas and routines to everyone, the private schema to no one.

GRANT USAGE ON SCHEMA norva, norva_fis, norva_pec, norva_pcp, norva_ven, norva_fin, ora TO PUBLIC;
GRANT SELECT ON ALL TABLES IN SCHEMA ora TO PUBLIC;
REVOKE ALL ON SCHEMA ora_private FROM PUBLIC;

-- No temporary schema of their own for logins (see Rights): PUBLIC has
-- TEMPORARY on a new database. Only the database's owner may take it (a
-- login granted it by name keeps it: take it from that login too).
DO $$
BEGIN
  IF EXISTS (SELECT FROM pg_database d
              WHERE d.datname = current_database() AND d.datdba = (SELECT oid FROM pg_roles WHERE rolname = current_user)) THEN
    EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
  END IF;
END $$;

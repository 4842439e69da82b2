-- Oracle built-ins as PostgreSQL server functions, in schema ORA.
--
-- The PostgreSQL dialect (PgDialect) writes SYSDATE, USER, TO_CHAR(,
-- TO_DATE(, TRIM(, SUBSTR( and ROUND( as calls of these functions; each gives
-- what the SQLite engine functions give (SqliteOracleFunctions over
-- OracleNumber, OracleDecimal, OracleNumberFormat and OracleDateFormat), so
-- one statement reads alike on both engines:
--
--   ORA.SYSDATE()             local date-time of the statement, to the second
--   ORA.USER_NAME()           the login user, upper-case (after SET ROLE too)
--   ORA.TO_CHAR(x)            a number in Oracle's default text (15, -3, .5,
--                             1.5E+50), a text unchanged, a date canonical
--   ORA.TO_CHAR(x, fmt)       a date, or a number, through a format model
--   ORA.TO_DATE(text [, fmt]) a text read through a format model
--   ORA.TRIM(x)               blanks removed at both ends
--   ORA.SUBSTR(s, pos [, n])  part of a text counted in characters
--   ORA.ROUND(x [, n])        decimal rounding, halves away from zero
--
-- Oracle makes no difference between an empty text and NULL: an empty text
-- argument counts as NULL and a text result that would be empty is NULL;
-- every NULL argument gives NULL (the functions are STRICT). Numbers come as
-- numeric (exact), bigint, or double precision, which is first read as the
-- decimal of 15 significant digits nearest to it (from 1e15 on, its shortest
-- exact form), as OracleDecimal does. A text where a number is expected is
-- read as Oracle reads one. Errors name the function as the statement wrote
-- it.
--
-- The formats: dates know YYYY YY MM DD HH24 HH12 HH MI SS AM PM, the
-- separators - / : . , ; and blank, and "quoted text" (OracleDateFormat.h
-- tells the reading rules, which ORA.TO_DATE follows); numbers know FM 9 0 ,
-- and . (OracleNumberFormat.h). A date format is translated once into the
-- server's own to_char pattern (ORA.DATE_PATTERN, immutable, so a constant
-- format is translated when the statement is planned).
--
-- Run by the database's set-up as the owner of the host schemas; running it
-- again replaces the functions in place. Everyone may call them. Sessions
-- that run it at the same time take turns: sent as one text (one implicit
-- transaction, as PgOracleFunctions::Install does) or inside a transaction,
-- it holds a transaction lock of its own until it commits.

SELECT pg_advisory_xact_lock(5201, 1);  -- r01: the ORA functions' script
CREATE SCHEMA IF NOT EXISTS ORA;

-- Numbers -------------------------------------------------------------------

-- The decimal Oracle computes with for a double (OracleDecimal::fromDouble):
-- the server's conversion keeps 15 significant digits; from 1e15 on the
-- shortest exact text is read instead.
CREATE OR REPLACE FUNCTION ORA.DECIMAL_OF(x double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN x = 'NaN'::float8 OR abs(x) = 'Infinity'::float8 THEN NULL
              WHEN abs(x) >= 1e15 THEN x::text::numeric
              ELSE x::numeric END
$$;

-- A text read as a number the way Oracle converts one (OracleNumber::parse);
-- fn names the caller in the error.
CREATE OR REPLACE FUNCTION ORA.NUMBER_OF(x text, fn text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
  IF x = '' THEN RETURN NULL; END IF;
  IF x !~ '^ *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)? *$' THEN
    RAISE EXCEPTION '%: ''%'' is not a number', fn, x USING ERRCODE = '22018';
  END IF;
  IF x ~ '^ *[+-]?[0-9]+ *$' AND length(btrim(x, ' +-')) < 19 THEN RETURN btrim(x, ' ')::numeric; END IF;
  RETURN ORA.DECIMAL_OF(btrim(x, ' ')::float8);
END
$$;

-- Oracle's default text of a number (OracleDecimal::text).
CREATE OR REPLACE FUNCTION ORA.NUMBER_TEXT(x numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  t text;
  ip text;
  fp text;
  digits text;
  e int;
  s text;
BEGIN
  IF x = 0 THEN RETURN '0'; END IF;
  t := trim_scale(abs(x))::text;
  ip := split_part(t, '.', 1);
  fp := split_part(t, '.', 2);
  s := CASE WHEN ip = '0' THEN '' ELSE ip END || CASE WHEN fp <> '' THEN '.' || fp ELSE '' END;
  IF x < 0 THEN s := '-' || s; END IF;
  IF length(s) <= 40 THEN RETURN s; END IF;
  IF ip <> '0' THEN
    e := length(ip) - 1;
    digits := rtrim(ip || fp, '0');
  ELSE
    e := -(length(fp) - length(ltrim(fp, '0')) + 1);
    digits := rtrim(ltrim(fp, '0'), '0');
  END IF;
  RETURN CASE WHEN x < 0 THEN '-' ELSE '' END || left(digits, 1)
      || CASE WHEN length(digits) > 1 THEN '.' || substr(digits, 2) ELSE '' END
      || CASE WHEN e < 0 THEN 'E-' ELSE 'E+' END || abs(e)::text;
END
$$;

-- TO_CHAR(number, mask) (OracleNumberFormat::format).
CREATE OR REPLACE FUNCTION ORA.NUMBER_MASK(x numeric, fmt text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  fm boolean := upper(left(fmt, 2)) = 'FM';
  mask text := CASE WHEN upper(left(fmt, 2)) = 'FM' THEN substr(fmt, 3) ELSE fmt END;
  has_point boolean;
  int_mask text;
  frac_mask text;
  int_slots int;
  frac_slots int;
  d numeric;
  int_digits text;
  fraction text;
  first_zero int;
  slot int := 0;
  shown int;
  padded text;
  body text;
  placed int := 0;
  keep int;
  lead_blanks int;
  ch text;
BEGIN
  has_point := position('.' IN mask) > 0;
  int_mask := CASE WHEN has_point THEN split_part(mask, '.', 1) ELSE mask END;
  frac_mask := CASE WHEN has_point THEN substr(mask, position('.' IN mask) + 1) ELSE '' END;
  int_slots := length(replace(int_mask, ',', ''));
  frac_slots := length(frac_mask);
  IF int_mask !~ '^[90,]*$' OR frac_mask !~ '^[90]*$' OR int_slots + frac_slots = 0 THEN
    RAISE EXCEPTION 'TO_CHAR: format ''%'' is not a supported number format (FM, 9, 0, '','' and ''.'' are)', fmt
      USING ERRCODE = '22023';
  END IF;
  d := round(x, frac_slots);
  int_digits := trunc(abs(d))::text;
  IF int_digits = '0' THEN int_digits := ''; END IF;
  IF length(int_digits) > int_slots THEN RETURN repeat('#', length(mask) + 1); END IF;
  first_zero := int_slots;
  FOR i IN 1 .. length(int_mask) LOOP
    ch := substr(int_mask, i, 1);
    CONTINUE WHEN ch = ',';
    IF ch = '0' THEN first_zero := slot; EXIT; END IF;
    slot := slot + 1;
  END LOOP;
  fraction := CASE WHEN frac_slots > 0 THEN split_part(abs(d)::text, '.', 2) ELSE '' END;
  IF fm THEN
    keep := length(frac_mask) - position('0' IN reverse(frac_mask)) + 1;
    IF position('0' IN frac_mask) = 0 THEN keep := 0; END IF;
    WHILE length(fraction) > keep AND right(fraction, 1) = '0' LOOP
      fraction := left(fraction, -1);
    END LOOP;
  END IF;
  shown := greatest(length(int_digits), int_slots - first_zero);
  IF shown = 0 AND fraction = '' THEN shown := 1; END IF;
  padded := lpad(int_digits, shown, '0');
  body := '';
  FOR i IN REVERSE length(int_mask) .. 1 LOOP
    ch := substr(int_mask, i, 1);
    IF ch = ',' THEN
      body := CASE WHEN placed < shown THEN ',' ELSE ' ' END || body;
    ELSE
      body := CASE WHEN placed < shown THEN substr(padded, shown - placed, 1) ELSE ' ' END || body;
      placed := placed + 1;
    END IF;
  END LOOP;
  IF has_point THEN body := body || '.' || fraction; END IF;
  lead_blanks := length(body) - length(ltrim(body, ' '));
  RETURN CASE WHEN fm THEN '' ELSE repeat(' ', lead_blanks) END
      || CASE WHEN d < 0 THEN '-' WHEN fm THEN '' ELSE ' ' END
      || substr(body, lead_blanks + 1);
END
$$;

-- Dates ---------------------------------------------------------------------

-- The elements of a date format (OracleDateFormat::parse), each as its kind,
-- chr(1) and its text: Y4 Y2 MM DD H24 H12 MI SS AM, SEP (a separator) and
-- Q (quoted text). fn names the caller in errors; readable also refuses what
-- TO_DATE cannot read (a field set twice, HH24 with AM/PM).
CREATE OR REPLACE FUNCTION ORA.DATE_ELEMENTS(fmt text, fn text, readable boolean) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  names text[] := ARRAY['YYYY', 'YY', 'MM', 'MI', 'DD', 'HH24', 'HH12', 'HH', 'SS', 'AM', 'PM'];
  kinds text[] := ARRAY['Y4', 'Y2', 'MM', 'MI', 'DD', 'H24', 'H12', 'H12', 'SS', 'AM', 'AM'];
  out text[] := '{}';
  seen text[] := '{}';
  field text;
  hour24 boolean := false;
  i int := 1;
  n int := length(fmt);
  c text;
  closing int;
  matched boolean;
  e int;
BEGIN
  WHILE i <= n LOOP
    c := substr(fmt, i, 1);
    IF position(c IN ' -/:.,;') > 0 THEN
      out := out || ('SEP' || chr(1) || c);
      i := i + 1;
      CONTINUE;
    END IF;
    IF c = '"' THEN
      closing := position('"' IN substr(fmt, i + 1));
      IF closing = 0 THEN
        RAISE EXCEPTION '%: date format ''%'' has an unterminated quoted text', fn, fmt USING ERRCODE = '22007';
      END IF;
      out := out || ('Q' || chr(1) || substr(fmt, i + 1, closing - 1));
      i := i + closing + 1;
      CONTINUE;
    END IF;
    matched := false;
    FOR k IN 1 .. array_length(names, 1) LOOP
      IF upper(substr(fmt, i, length(names[k]))) = names[k] THEN
        out := out || (kinds[k] || chr(1) || substr(fmt, i, length(names[k])));
        IF readable THEN
          field := CASE kinds[k] WHEN 'Y4' THEN 'Y' WHEN 'Y2' THEN 'Y' WHEN 'H24' THEN 'H' WHEN 'H12' THEN 'H'
                                 ELSE kinds[k] END;
          IF field = ANY (seen) THEN
            RAISE EXCEPTION '%: date format ''%'' sets the same field twice (%)', fn, fmt,
              substr(fmt, i, length(names[k])) USING ERRCODE = '22007';
          END IF;
          seen := seen || field;
          hour24 := hour24 OR kinds[k] = 'H24';
        END IF;
        i := i + length(names[k]);
        matched := true;
        EXIT;
      END IF;
    END LOOP;
    IF NOT matched THEN
      e := i + 1;
      WHILE e <= n AND substr(fmt, e, 1) ~ '^[[:alnum:]]$' LOOP e := e + 1; END LOOP;
      RAISE EXCEPTION '%: date format ''%'' has an unsupported element ''%''', fn, fmt, substr(fmt, i, e - i)
        USING ERRCODE = '22007';
    END IF;
  END LOOP;
  IF readable AND hour24 AND 'AM' = ANY (seen) THEN
    RAISE EXCEPTION '%: date format ''%'' mixes HH24 with AM/PM', fn, fmt USING ERRCODE = '22007';
  END IF;
  RETURN out;
END
$$;

-- The server's to_char pattern for a date format (TO_CHAR(date, fmt)).
CREATE OR REPLACE FUNCTION ORA.DATE_PATTERN(fmt text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT string_agg(
           CASE split_part(e, chr(1), 1)
             WHEN 'Y4' THEN 'YYYY' WHEN 'Y2' THEN 'YY' WHEN 'MM' THEN 'MM' WHEN 'DD' THEN 'DD'
             WHEN 'H24' THEN 'HH24' WHEN 'H12' THEN 'HH12' WHEN 'MI' THEN 'MI' WHEN 'SS' THEN 'SS'
             WHEN 'AM' THEN CASE WHEN substr(e, 4, 1) ~ '^[A-Z]$' THEN 'AM' ELSE 'am' END
             WHEN 'SEP' THEN substr(e, 5)
             ELSE '"' || substr(e, 3) || '"' END, '' ORDER BY n)
    FROM unnest(ORA.DATE_ELEMENTS(fmt, 'TO_CHAR', false)) WITH ORDINALITY AS t(e, n)
$$;

-- A canonical date text "YYYY-MM-DD[ HH:MM[:SS[.fff]]]" (a T may stand for
-- the blank) as a date; fn and what name the caller and the form in errors.
CREATE OR REPLACE FUNCTION ORA.CANONICAL_DATE(x text, fn text, what text) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
  IF x ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}([ T][0-9]{2}:[0-9]{2}(:[0-9]{2}(\.[0-9]+)?)?)?$' AND left(x, 4) <> '0000' THEN
    BEGIN
      RETURN x::timestamp(0);
    EXCEPTION WHEN datetime_field_overflow OR invalid_datetime_format THEN
      NULL;
    END;
  END IF;
  RAISE EXCEPTION '%: ''%'' is not a date %', fn, x, what USING ERRCODE = '22007';
END
$$;

CREATE OR REPLACE FUNCTION ORA.SYSDATE() RETURNS timestamp(0)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT date_trunc('second', statement_timestamp()::timestamp)::timestamp(0)
$$;

CREATE OR REPLACE FUNCTION ORA.USER_NAME() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT upper(session_user::text)
$$;

CREATE OR REPLACE FUNCTION ORA.TO_DATE(x text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN x = '' THEN NULL
              ELSE ORA.CANONICAL_DATE(x, 'TO_DATE', 'of the form YYYY-MM-DD[ HH:MM[:SS]]') END
$$;

-- The elements of a TO_DATE format, or NULL when it has none that reads
-- (the reader then raises the format's error itself). Immutable and without
-- errors, so a constant format is taken apart once, when the statement is
-- planned.
CREATE OR REPLACE FUNCTION ORA.TO_DATE_ELEMENTS(fmt text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
  IF fmt IS NULL OR fmt = '' THEN
    RETURN NULL;
  END IF;
  RETURN ORA.DATE_ELEMENTS(fmt, 'TO_DATE', true);
EXCEPTION WHEN OTHERS THEN
  RETURN NULL;
END
$$;

-- The reader: elements are fmt's (ORA.TO_DATE_ELEMENTS), NULL to take fmt
-- apart here.
CREATE OR REPLACE FUNCTION ORA.TO_DATE_READ(x text, fmt text, parsed text[]) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  elements text[] := parsed;
  el text;
  kind text;
  txt text;
  v int[] := ARRAY[-1, -1, -1, -1, -1, -1, -1];  -- year month day hour minute second meridian
  two_digit_year boolean := false;
  twelve_hour boolean := false;
  read_any boolean := false;
  pos int := 1;
  n int := length(x);
  val int;
  digits int;
  width int;
  lit text;
  f int;
  matched boolean;
  today date;
  y int;
  mo int;
  d int;
  h int;
  last_day int;
  why text;
BEGIN
  IF x IS NULL OR fmt IS NULL OR x = '' OR fmt = '' THEN RETURN NULL; END IF;
  IF elements IS NULL THEN
    elements := ORA.DATE_ELEMENTS(fmt, 'TO_DATE', true);
  END IF;
  <<reading>>
  FOREACH el IN ARRAY elements LOOP
    kind := split_part(el, chr(1), 1);
    txt := substr(el, length(kind) + 2);
    WHILE pos <= n AND substr(x, pos, 1) = ' ' LOOP pos := pos + 1; END LOOP;
    EXIT WHEN pos > n;
    IF kind = 'SEP' THEN
      IF txt <> ' ' THEN
        IF substr(x, pos, 1) ~ '^[[:alnum:]]$' THEN
          why := format('a separator is expected at position %s', pos);
          EXIT reading;
        END IF;
        pos := pos + 1;
      END IF;
    ELSIF kind = 'Q' THEN
      lit := btrim(txt);
      IF upper(substr(x, pos, length(lit))) <> upper(lit) THEN
        why := format('"%s" is expected at position %s', lit, pos);
        EXIT reading;
      END IF;
      pos := pos + length(lit);
    ELSIF kind = 'AM' THEN
      matched := false;
      FOREACH lit IN ARRAY ARRAY['A.M.', 'P.M.', 'AM', 'PM'] LOOP
        IF upper(substr(x, pos, length(lit))) = lit THEN
          v[7] := CASE WHEN left(lit, 1) = 'P' THEN 1 ELSE 0 END;
          pos := pos + length(lit);
          matched := true;
          EXIT;
        END IF;
      END LOOP;
      IF NOT matched THEN
        why := format('AM or PM is expected at position %s', pos);
        EXIT reading;
      END IF;
      read_any := true;
    ELSE
      width := CASE WHEN kind = 'Y4' THEN 4 ELSE 2 END;
      val := 0;
      digits := 0;
      WHILE pos <= n AND digits < width AND substr(x, pos, 1) ~ '^[0-9]$' LOOP
        val := val * 10 + substr(x, pos, 1)::int;
        pos := pos + 1;
        digits := digits + 1;
      END LOOP;
      IF digits = 0 THEN
        why := format('a number for %s is expected at position %s', upper(txt), pos);
        EXIT reading;
      END IF;
      f := CASE kind WHEN 'Y4' THEN 1 WHEN 'Y2' THEN 1 WHEN 'MM' THEN 2 WHEN 'DD' THEN 3 WHEN 'H24' THEN 4
                     WHEN 'H12' THEN 4 WHEN 'MI' THEN 5 ELSE 6 END;
      v[f] := val;
      two_digit_year := two_digit_year OR kind = 'Y2';
      twelve_hour := twelve_hour OR kind = 'H12';
      read_any := true;
    END IF;
  END LOOP;
  IF why IS NULL THEN
    WHILE pos <= n AND substr(x, pos, 1) = ' ' LOOP pos := pos + 1; END LOOP;
    IF pos <= n THEN
      why := format('the text goes on after the format ends (''%s'')', substr(x, pos));
    ELSIF NOT read_any THEN
      why := 'it holds no date';
    END IF;
  END IF;
  IF why IS NULL THEN
    IF v[1] < 0 OR v[2] < 0 OR two_digit_year THEN today := ORA.SYSDATE()::date; END IF;
    y := CASE WHEN v[1] < 0 THEN extract(year FROM today)::int ELSE v[1] END;
    IF two_digit_year THEN y := y + extract(year FROM today)::int / 100 * 100; END IF;
    mo := CASE WHEN v[2] < 0 THEN extract(month FROM today)::int ELSE v[2] END;
    d := CASE WHEN v[3] < 0 THEN 1 ELSE v[3] END;
    h := greatest(v[4], 0);
    IF y < 1 OR y > 9999 THEN
      why := 'the year must be between 1 and 9999';
    ELSIF mo < 1 OR mo > 12 THEN
      why := 'the month must be between 1 and 12';
    ELSE
      last_day := extract(day FROM make_date(y, mo, 1) + interval '1 month - 1 day')::int;
      IF d < 1 OR d > last_day THEN
        why := format('the day must be between 1 and %s for that month', last_day);
      ELSIF twelve_hour AND (h < 1 OR h > 12) THEN
        why := 'the hour must be between 1 and 12';
      ELSIF NOT twelve_hour AND h > 23 THEN
        why := 'the hour must be between 0 and 23';
      ELSIF greatest(v[5], 0) > 59 THEN
        why := 'the minutes must be between 0 and 59';
      ELSIF greatest(v[6], 0) > 59 THEN
        why := 'the seconds must be between 0 and 59';
      END IF;
    END IF;
  END IF;
  IF why IS NOT NULL THEN
    RAISE EXCEPTION 'TO_DATE: ''%'' does not match the format ''%'': %', x, fmt, why USING ERRCODE = '22007';
  END IF;
  IF twelve_hour AND v[7] >= 0 THEN h := h % 12 + CASE WHEN v[7] = 1 THEN 12 ELSE 0 END; END IF;
  RETURN make_timestamp(y, mo, d, h, greatest(v[5], 0), greatest(v[6], 0));
END
$$;
-- TO_DATE(text, fmt): Oracle's reading without FX (OracleDateFormat::read).
-- Missing year and month come from the statement's date. Inlined, so a
-- constant format is taken apart when the statement is planned, not per row.
CREATE OR REPLACE FUNCTION ORA.TO_DATE(x text, fmt text) RETURNS timestamp(0)
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT ORA.TO_DATE_READ(x, fmt, ORA.TO_DATE_ELEMENTS(fmt)) $$;

-- TO_CHAR -------------------------------------------------------------------

CREATE OR REPLACE FUNCTION ORA.TO_CHAR(x numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ORA.NUMBER_TEXT(x) $$;
CREATE OR REPLACE FUNCTION ORA.TO_CHAR(x bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x::text $$;
CREATE OR REPLACE FUNCTION ORA.TO_CHAR(x double precision) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN x = 'NaN'::float8 THEN 'NaN' WHEN x = 'Infinity'::float8 THEN 'Inf'
              WHEN x = '-Infinity'::float8 THEN '-Inf' ELSE ORA.NUMBER_TEXT(ORA.DECIMAL_OF(x)) END
$$;
CREATE OR REPLACE FUNCTION ORA.TO_CHAR(x text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT NULLIF(x, '') $$;
CREATE OR REPLACE FUNCTION ORA.TO_CHAR(x timestamp) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT to_char(x::timestamp(0), 'YYYY-MM-DD HH24:MI:SS') $$;

CREATE OR REPLACE FUNCTION ORA.TO_CHAR(x numeric, fmt text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT NULLIF(ORA.NUMBER_MASK(x, fmt), '') $$;
CREATE OR REPLACE FUNCTION ORA.TO_CHAR(x bigint, fmt text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT NULLIF(ORA.NUMBER_MASK(x::numeric, fmt), '') $$;
CREATE OR REPLACE FUNCTION ORA.TO_CHAR(x double precision, fmt text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN x = 'NaN'::float8 OR abs(x) = 'Infinity'::float8
              THEN repeat('#', length(ORA.NUMBER_MASK(0, fmt)))
              ELSE NULLIF(ORA.NUMBER_MASK(ORA.DECIMAL_OF(x), fmt), '') END
$$;
CREATE OR REPLACE FUNCTION ORA.TO_CHAR(x timestamp, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT NULLIF(to_char(x::timestamp(0), ORA.DATE_PATTERN(fmt)), '')
$$;
-- A text with a format must be a date in the canonical form.
CREATE OR REPLACE FUNCTION ORA.TO_CHAR(x text, fmt text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN x = '' OR fmt = '' THEN NULL
              ELSE NULLIF(to_char(ORA.CANONICAL_DATE(x, 'TO_CHAR', '(YYYY-MM-DD HH:MM:SS)'),
                                  ORA.DATE_PATTERN(fmt)), '') END
$$;

-- TRIM, SUBSTR, ROUND -------------------------------------------------------

CREATE OR REPLACE FUNCTION ORA.TRIM(x text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT NULLIF(btrim(x, ' '), '') $$;
CREATE OR REPLACE FUNCTION ORA.TRIM(x numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ORA.TO_CHAR(x) $$;
CREATE OR REPLACE FUNCTION ORA.TRIM(x bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x::text $$;
CREATE OR REPLACE FUNCTION ORA.TRIM(x double precision) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ORA.TO_CHAR(x) $$;

-- The 1-based start of SUBSTR(s, pos), NULL outside the text. Like every
-- function here whose body is one expression without a subquery and that is
-- not STRICT, the planner inlines it into the calling statement (a call of a
-- function it does not inline runs a small query of its own per row); it
-- gives NULL for a NULL argument itself.
CREATE OR REPLACE FUNCTION ORA.SUBSTR_START(s text, pos numeric) RETURNS int
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN s IS NULL OR pos IS NULL THEN NULL
              WHEN trunc(pos) = 0 THEN 1
              WHEN trunc(pos) < 0 THEN CASE WHEN greatest(trunc(pos), -1e15) + length(s) + 1 >= 1
                                            THEN (greatest(trunc(pos), -1e15) + length(s) + 1)::int END
              ELSE least(trunc(pos), 2147483647)::int END
$$;

-- SUBSTR(s, pos [, n]): pos 0 is 1, a negative pos counts from the end;
-- positions and counts are truncated; outside the text, or n < 1, NULL.
-- PL/pgSQL, not SQL: the text is used twice, so the planner would not
-- inline a call whose text is itself a call, and a SQL function it does not
-- inline costs a small query per row; PL/pgSQL evaluates these expressions
-- without one.
CREATE OR REPLACE FUNCTION ORA.SUBSTR(s text, pos numeric, n numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
  RETURN CASE WHEN trunc(n) < 1 THEN NULL
              ELSE NULLIF(substr(s, ORA.SUBSTR_START(s, pos), least(trunc(n), 2147483647)::int), '') END;
END
$$;
CREATE OR REPLACE FUNCTION ORA.SUBSTR(s text, pos numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
  RETURN NULLIF(substr(s, ORA.SUBSTR_START(s, pos)), '');
END
$$;
CREATE OR REPLACE FUNCTION ORA.SUBSTR(s numeric, pos numeric, n numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ORA.SUBSTR(ORA.TO_CHAR(s), pos, n) $$;
CREATE OR REPLACE FUNCTION ORA.SUBSTR(s numeric, pos numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ORA.SUBSTR(ORA.TO_CHAR(s), pos) $$;
CREATE OR REPLACE FUNCTION ORA.SUBSTR(s double precision, pos numeric, n numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ORA.SUBSTR(ORA.TO_CHAR(s), pos, n) $$;
CREATE OR REPLACE FUNCTION ORA.SUBSTR(s double precision, pos numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ORA.SUBSTR(ORA.TO_CHAR(s), pos) $$;

-- ROUND(x [, n]): halves away from zero; whole results come back without a
-- fraction, so they read as whole numbers.
CREATE OR REPLACE FUNCTION ORA.ROUND(x numeric, n numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT trim_scale(round(x, greatest(least(trunc(n), 1000), -1000)::int))
$$;
CREATE OR REPLACE FUNCTION ORA.ROUND(x bigint, n numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ORA.ROUND(x::numeric, n) $$;
CREATE OR REPLACE FUNCTION ORA.ROUND(x double precision, n numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ORA.ROUND(ORA.DECIMAL_OF(x), n) $$;
CREATE OR REPLACE FUNCTION ORA.ROUND(x text, n numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ORA.ROUND(ORA.NUMBER_OF(x, 'ROUND'), n) $$;

GRANT USAGE ON SCHEMA ORA TO PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA ORA TO PUBLIC;

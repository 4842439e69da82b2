// Oracle built-ins for the embedded SQLite engine.
//
// Statements are written in Oracle SQL; the SQLite dialect renames the
// built-ins the engine lacks and this file supplies them as SQL functions
// that behave as Oracle's do:
//
//   ORA_SYSDATE()             the local date-time, truncated to the second
//   ORA_USER()                the session user, upper-cased
//   TO_CHAR(x)                a number in Oracle's default text form
//                             (15, -3, .5, -.25, 1.5); a text unchanged
//   TO_CHAR(x, fmt)           a date, or a number, through a format model
//   TO_DATE(text [, fmt])     a text read through a format model into a date
//   ORA_TRIM(x)               blanks removed at both ends (TRIM)
//   ORA_SUBSTR(s, pos [, n])  part of a text counted in characters (SUBSTR)
//   ORA_ROUND(x [, n])        decimal rounding, halves away from zero (ROUND)
//
// Oracle makes no difference between an empty text and NULL, so an empty
// text argument counts as NULL and a text result that would be empty is NULL.
// Any NULL argument gives NULL. Errors are reported as SQL errors whose
// message names the function as the statement's author wrote it.
//
// The rules live in engine-free classes; this file reads the engine's
// arguments, calls them and turns their answers into results or errors:
//   OracleNumber        text read as a number, a double's default text
//   OracleDecimal       Oracle's decimal view of a double, default text,
//                       rounding (ROUND, number masks)
//   OracleNumberFormat  TO_CHAR(number, fmt) digit masks
//   OracleDateFormat    TO_CHAR(date, fmt) and TO_DATE(text, fmt)
//
// Dates. The engine stores Oracle's DATE as the canonical text
// "YYYY-MM-DD HH:MM:SS"; TO_DATE and ORA_SYSDATE produce that text and
// TO_CHAR(date, fmt) reads it, all through DateTimeConv. TO_DATE without a
// format reads that canonical text (the time may be left out). The defaults
// TO_DATE takes for missing fields come from the context's clock.
//
// Numbers. ROUND keeps whole numbers whole: an integer argument, or a result
// rounded to n <= 0 places that fits 64 bits, comes back as an integer; text
// that reads as a number is converted, any other text (a date) is an error.
// TO_CHAR(x, fmt) picks the kind of format by x: a number (an infinite or NaN
// one prints as '#'s) takes a number format, a text must be a date.
//
// ORA_SYSDATE reads the clock on every call, so rows of one statement may
// see different seconds.

#include "platform/data/SqliteOracleFunctions.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataError.h"
#include "platform/data/DateTime.h"
#include "platform/data/OracleDateFormat_p.h"
#include "platform/data/OracleDecimal_p.h"
#include "platform/data/OracleNumberFormat_p.h"
#include "platform/data/OracleNumber_p.h"

namespace r01::data {

namespace {

using Context = SqliteOracleFunctions::Context;

// ---------------------------------------------------------------------------
// Results

void resultText(sqlite3_context* ctx, const std::string& text) {
  if (text.empty()) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, const QString& text) { resultText(ctx, text.toStdString()); }

void resultError(sqlite3_context* ctx, const QString& message) {
  const QByteArray utf8 = message.toUtf8();
  sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

QString quoted(const std::string& text) { return QLatin1Char('\'') + QString::fromStdString(text) + QLatin1Char('\''); }

// ---------------------------------------------------------------------------
// Arguments

// What reading an argument gave: a value, NULL (or Oracle's empty text), or
// an error already reported to SQLite.
enum class Arg { Value, Null, Error };

std::string_view rawText(sqlite3_value* v) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
  const int bytes = sqlite3_value_bytes(v);
  return text ? std::string_view(text, static_cast<std::size_t>(bytes)) : std::string_view();
}

// A numeric argument; text is converted, a date or other text is an error.
Arg readNumber(sqlite3_context* ctx, sqlite3_value* v, const char* function, OracleNumber& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Arg::Null;
    case SQLITE_INTEGER:
      out.whole = true;
      out.integer = sqlite3_value_int64(v);
      return Arg::Value;
    case SQLITE_FLOAT:
      out.whole = false;
      out.real = sqlite3_value_double(v);
      return Arg::Value;
    case SQLITE_TEXT: {
      const std::string_view text = rawText(v);
      if (text.empty()) return Arg::Null;
      if (auto n = OracleNumber::parse(text)) {
        out = *n;
        return Arg::Value;
      }
      resultError(ctx,
                  QStringLiteral("%1: %2 is not a number").arg(QLatin1String(function), quoted(std::string(text))));
      return Arg::Error;
    }
    default:
      resultError(ctx, QStringLiteral("%1: a binary value is not a number").arg(QLatin1String(function)));
      return Arg::Error;
  }
}

// A text argument as UTF-8; numbers in TO_CHAR's default form.
Arg readText(sqlite3_context* ctx, sqlite3_value* v, const char* function, std::string& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Arg::Null;
    case SQLITE_INTEGER: out = OracleDecimal::fromInteger(sqlite3_value_int64(v)).text(); return Arg::Value;
    case SQLITE_FLOAT: out = OracleNumber::text(sqlite3_value_double(v)); return Arg::Value;
    case SQLITE_TEXT: out = std::string(rawText(v)); return out.empty() ? Arg::Null : Arg::Value;
    default:
      resultError(ctx, QStringLiteral("%1: a binary value is not supported").arg(QLatin1String(function)));
      return Arg::Error;
  }
}

const Context* contextOf(sqlite3_context* ctx) { return static_cast<const Context*>(sqlite3_user_data(ctx)); }

QDateTime clockNow(const Context* context) {
  return context && context->clock ? context->clock() : QDateTime::currentDateTime();
}

// ---------------------------------------------------------------------------
// The SQL functions

void oraSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  const QDateTime now = clockNow(contextOf(ctx));
  const QTime t = now.time();
  const QString text =
      now.isValid()
          ? DateTimeConv::toCanonicalText(DateTimeConv::encode(now.date(), QTime(t.hour(), t.minute(), t.second())))
          : QString();
  if (text.isEmpty()) {
    resultError(ctx, QStringLiteral("SYSDATE: the clock gave no valid date-time"));
    return;
  }
  resultText(ctx, text);
}

void oraUser(sqlite3_context* ctx, int, sqlite3_value**) {
  const Context* context = contextOf(ctx);
  resultText(ctx, context ? context->user.toUpper() : QString());
}

// The date format of argument 1, parsed once per statement and call site
// while the argument stays the same (the engine's auxiliary data), or
// nothing with why set. readable also checks that TO_DATE can read it.
const OracleDateFormat* dateFormatArgument(sqlite3_context* ctx, const std::string& format, bool readable,
                                           std::optional<OracleDateFormat>& local, QString& why) {
  if (const auto* cached = static_cast<const OracleDateFormat*>(sqlite3_get_auxdata(ctx, 1))) return cached;
  local = OracleDateFormat::parse(QString::fromStdString(format), why);
  if (!local || (readable && !local->checkReadable(why))) return nullptr;
  // The engine may drop the copy at once; this call uses its own.
  sqlite3_set_auxdata(ctx, 1, new OracleDateFormat(*local), [](void* p) { delete static_cast<OracleDateFormat*>(p); });
  return &*local;
}

void toChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (argc == 1) {
    std::string text;
    const Arg arg = readText(ctx, argv[0], "TO_CHAR", text);
    if (arg == Arg::Value) resultText(ctx, text);
    if (arg == Arg::Null) sqlite3_result_null(ctx);
    return;
  }
  std::string format;
  const Arg formatArg = readText(ctx, argv[1], "TO_CHAR", format);
  if (formatArg == Arg::Error) return;
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    if (formatArg == Arg::Null) {
      sqlite3_result_null(ctx);
      return;
    }
    OracleNumber number;
    readNumber(ctx, argv[0], "TO_CHAR", number);
    std::string out;
    QString why;
    const bool finite = number.whole || std::isfinite(number.real);
    if (!OracleNumberFormat::format(finite ? number.decimal() : OracleDecimal(), QString::fromStdString(format), out,
                                    why)) {
      resultError(ctx, QStringLiteral("TO_CHAR: format %1 %2").arg(quoted(format), why));
      return;
    }
    if (!finite) out.assign(out.size(), '#');
    resultText(ctx, out);
    return;
  }
  std::string text;
  const Arg textArg = readText(ctx, argv[0], "TO_CHAR", text);
  if (textArg == Arg::Error) return;
  if (textArg == Arg::Null || formatArg == Arg::Null) {
    sqlite3_result_null(ctx);
    return;
  }
  const std::optional<TDateTime> date = DateTimeConv::fromCanonicalText(QString::fromStdString(text));
  if (!date) {
    resultError(ctx, QStringLiteral("TO_CHAR: %1 is not a date (YYYY-MM-DD HH:MM:SS)").arg(quoted(text)));
    return;
  }
  QString why;
  std::optional<OracleDateFormat> local;
  const OracleDateFormat* dateFormat = dateFormatArgument(ctx, format, false, local, why);
  if (!dateFormat) {
    resultError(ctx, QStringLiteral("TO_CHAR: date format %1 %2").arg(quoted(format), why));
    return;
  }
  resultText(ctx, dateFormat->format(DateTimeConv::toQDateTime(DateTimeConv::roundToSecond(*date))));
}

void toDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string text, format;
  const Arg textArg = readText(ctx, argv[0], "TO_DATE", text);
  if (textArg == Arg::Error) return;
  const Arg formatArg = argc > 1 ? readText(ctx, argv[1], "TO_DATE", format) : Arg::Value;
  if (formatArg == Arg::Error) return;
  if (textArg == Arg::Null || formatArg == Arg::Null) {
    sqlite3_result_null(ctx);
    return;
  }
  const QString input = QString::fromStdString(text);
  if (argc == 1) {
    const std::optional<TDateTime> date = DateTimeConv::fromCanonicalText(input);
    if (!date) {
      resultError(ctx,
                  QStringLiteral("TO_DATE: %1 is not a date of the form YYYY-MM-DD[ HH:MM[:SS]]").arg(quoted(text)));
      return;
    }
    resultText(ctx, DateTimeConv::toCanonicalText(*date));
    return;
  }
  QString why;
  std::optional<OracleDateFormat> local;
  const OracleDateFormat* dateFormat = dateFormatArgument(ctx, format, true, local, why);
  if (!dateFormat) {
    resultError(ctx, QStringLiteral("TO_DATE: date format %1 %2").arg(quoted(format), why));
    return;
  }
  const Context* context = contextOf(ctx);
  const std::optional<TDateTime> date = dateFormat->read(
      input, [context] { return clockNow(context); }, why);
  if (!date) {
    resultError(ctx,
                QStringLiteral("TO_DATE: %1 does not match the format %2: %3").arg(quoted(text), quoted(format), why));
    return;
  }
  resultText(ctx, DateTimeConv::toCanonicalText(*date));
}

void oraTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::string text;
  if (readText(ctx, argv[0], "TRIM", text) == Arg::Error) return;
  const std::size_t first = text.find_first_not_of(' ');
  resultText(ctx,
             first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1));
}

void oraSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // A text from its first character with no fewer characters asked for
  // than it has bytes comes back whole (the report cuts names this way).
  if (argc > 2 && sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_INTEGER &&
      sqlite3_value_type(argv[2]) == SQLITE_INTEGER) {
    const sqlite3_int64 first = sqlite3_value_int64(argv[1]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    if ((first == 0 || first == 1) && bytes > 0 && sqlite3_value_int64(argv[2]) >= bytes) {
      sqlite3_result_value(ctx, argv[0]);
      return;
    }
  }
  std::string text;
  OracleNumber position, length;
  for (const Arg arg : {readText(ctx, argv[0], "SUBSTR", text), readNumber(ctx, argv[1], "SUBSTR", position),
                        argc > 2 ? readNumber(ctx, argv[2], "SUBSTR", length) : Arg::Value}) {
    if (arg == Arg::Error) return;
    if (arg == Arg::Null) {
      sqlite3_result_null(ctx);
      return;
    }
  }
  // Byte offsets of the characters (UTF-8 lead bytes).
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  const auto count = static_cast<std::int64_t>(starts.size());
  std::int64_t first = position.truncated();  // 1-based
  if (first == 0) first = 1;
  if (first < 0) first += count + 1;
  if (first < 1 || first > count) {
    sqlite3_result_null(ctx);
    return;
  }
  std::int64_t end = count;  // 1-based, inclusive
  if (argc > 2) {
    const std::int64_t n = length.truncated();
    if (n < 1) {
      sqlite3_result_null(ctx);
      return;
    }
    end = std::min(count, first - 1 + n);
  }
  const std::size_t from = starts[static_cast<std::size_t>(first - 1)];
  const std::size_t to = end < count ? starts[static_cast<std::size_t>(end)] : text.size();
  resultText(ctx, text.substr(from, to - from));
}

void oraRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  OracleNumber x, n;
  const Arg xArg = readNumber(ctx, argv[0], "ROUND", x);
  if (xArg == Arg::Error) return;
  const Arg nArg = argc > 1 ? readNumber(ctx, argv[1], "ROUND", n) : Arg::Value;
  if (nArg == Arg::Error) return;
  if (xArg == Arg::Null || nArg == Arg::Null) {
    sqlite3_result_null(ctx);
    return;
  }
  const int places = argc > 1 ? static_cast<int>(std::clamp<std::int64_t>(n.truncated(), -1000, 1000)) : 0;
  if (!x.whole && !std::isfinite(x.real)) {
    sqlite3_result_double(ctx, x.real);
    return;
  }
  if (x.whole && places >= 0) {
    sqlite3_result_int64(ctx, x.integer);
    return;
  }
  OracleDecimal d = x.decimal();
  d.round(places);
  if (x.whole || places <= 0) {
    if (const auto whole = d.toInteger()) {
      sqlite3_result_int64(ctx, *whole);
      return;
    }
  }
  sqlite3_result_double(ctx, d.toDouble());
}

// UPPER and LOWER over every letter, as Oracle's (the engine's own change
// only a-z). Null and numbers as the engine's: null stays null, a number
// becomes its text.
template <bool Upper>
void changeCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const QString text = QString::fromUtf8(bytes, sqlite3_value_bytes(argv[0]));
  const QByteArray out = (Upper ? text.toUpper() : text.toLower()).toUtf8();
  sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// Keeps C++ exceptions (a throwing clock, memory) from crossing into SQLite.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
  try {
    F(ctx, argc, argv);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "unexpected failure in an SQL function", -1);
  }
}

struct Registration {
  const char* name;
  int argc;
  bool deterministic;
  void (*function)(sqlite3_context*, int, sqlite3_value**);
};

// TO_DATE with a format reads the clock for missing fields, so it is not
// deterministic; ORA_USER reads the caller's context, which may change.
constexpr Registration kRegistrations[] = {
    {"ORA_SYSDATE", 0, false, guarded<oraSysdate>}, {"ORA_USER", 0, false, guarded<oraUser>},
    {"TO_CHAR", 1, true, guarded<toChar>},          {"TO_CHAR", 2, true, guarded<toChar>},
    {"TO_DATE", 1, true, guarded<toDate>},          {"TO_DATE", 2, false, guarded<toDate>},
    {"ORA_TRIM", 1, true, guarded<oraTrim>},        {"ORA_SUBSTR", 2, true, guarded<oraSubstr>},
    {"ORA_SUBSTR", 3, true, guarded<oraSubstr>},    {"ORA_ROUND", 1, true, guarded<oraRound>},
    {"ORA_ROUND", 2, true, guarded<oraRound>},      {"UPPER", 1, true, guarded<changeCase<true>>},
    {"LOWER", 1, true, guarded<changeCase<false>>},
};

}  // namespace

void SqliteOracleFunctions::install(sqlite3* db, const Context* context) {
  if (!db) throw DataError(QStringLiteral("Cannot install the Oracle functions: no database connection"));
  for (const Registration& r : kRegistrations) {
    const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
    const int rc = sqlite3_create_function_v2(db, r.name, r.argc, flags, const_cast<Context*>(context), r.function,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
      throw DataError(QStringLiteral("Cannot install the SQL function %1: %2")
                          .arg(QLatin1String(r.name), QString::fromUtf8(sqlite3_errmsg(db))));
  }
  // LIKE tells upper from lower case, as Oracle's does.
  char* error = nullptr;
  if (sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, &error) != SQLITE_OK) {
    const QString message = QString::fromUtf8(error ? error : "unknown error");
    sqlite3_free(error);
    throw DataError(QStringLiteral("Cannot make LIKE case-sensitive: %1").arg(message));
  }
}

}  // namespace r01::data

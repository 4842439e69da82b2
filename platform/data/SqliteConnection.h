#pragma once
// The embedded engine's driver. A SqliteConnection owns one sqlite3 handle
// opened on the Database parameter (a file path; ":memory:" for a private
// in-memory database). The file must exist unless the extra parameter
// OpenMode=Create is given, so a mistyped path fails instead of creating an
// empty database. Every handle runs in the engine's defensive mode, with
// the full-text tokenizer hook and extension loading off. On every open it
// installs the Oracle built-ins (SqliteOracleFunctions), the engine
// functions behind the role statements (which hand over to the profile's
// role functions) and then the process-wide profile: the catalog of host
// schemas the dialect recognises and the stand-in host database's
// per-connection set-up (its stored routines and session state). The first
// connection of a process turns the engine's memory statistics off unless
// the process initialized the engine before.
//
// StatementTimeout (ConnectionParams) bounds each statement's run, from its
// first step to its last: the engine's progress handler looks at the clock
// every kProgressSteps virtual-machine steps while a step of a statement
// with a deadline is under way (the routines it calls count as its own), and
// interrupts it once the deadline has passed; the statement then fails with
// a message naming the limit. A statement run again starts a new deadline.
// The check costs one clock read per kProgressSteps steps, nothing between
// statements.

#include "platform/data/Driver.h"
#include "platform/data/SqliteDialect.h"
#include "platform/data/SqliteOracleFunctions.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace r01::data {

class ConnectionParams;

/// A physical connection to an SQLite database.
class SqliteConnection : public DriverConnection {
 public:
  /// What the host database contributes to every SQLite connection.
  struct Profile {
    DialectCatalog catalog;  ///< schemas and routines the dialect maps
    /// Runs on every new handle after the Oracle built-ins are installed;
    /// may throw DataError to refuse the connection.
    std::function<void(sqlite3* db, const ConnectionParams& params)> setup;
    /// Asked when a statement fails to prepare: a sentence the host
    /// database adds to the engine's message (empty for none), e.g. why
    /// access was refused.
    std::function<QString(sqlite3* db)> explainError;

    /// Carries out a role statement on the connection db. role is the name
    /// as the statement gives it (upper-cased unless quoted, empty when
    /// missing); password is the IDENTIFIED BY text, or nothing when the
    /// statement has none. Throws DataError to refuse; its message becomes
    /// the statement's error.
    using RoleFunction = std::function<void(sqlite3* db, const QString& role, const std::optional<QString>& password)>;

    /// The role statements the dialect hands to the engine (SqliteDialect's
    /// kSetRoleFunction and kCreateRoleFunction). The connection registers
    /// both engine functions on every handle; a statement whose function the
    /// profile leaves empty fails with a StatementError that names the
    /// missing function.
    struct RoleFunctions {
      RoleFunction setRole;     ///< SET ROLE role [IDENTIFIED BY password]
      RoleFunction createRole;  ///< CREATE ROLE role [IDENTIFIED BY password]
    };
    RoleFunctions roles;  ///< the host database's roles; empty: no role statement runs
  };

  /// Sets the process-wide profile used by connections opened afterwards.
  static void InstallProfile(Profile profile);
  /// The profile in force (empty catalog and no set-up until installed).
  static const Profile& CurrentProfile();

  /// Opens the database named by params ("Database"; "OpenMode=Create"
  /// allows creating the file). Throws ConnectionError.
  explicit SqliteConnection(const ConnectionParams& params);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  const Dialect& GetDialect() const override { return dialect_; }
  std::unique_ptr<DriverStatement> Prepare(const TranslatedStatement& statement, const QString& shownText) override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;

  /// The raw handle, for the host database's set-up and tests.
  sqlite3* Handle() const { return db_; }

  /// Virtual-machine steps between two looks at a running statement's deadline.
  static constexpr int kProgressSteps = 4096;

  /// The deadline of the statement whose step is under way, read by the
  /// engine's progress handler; the connection's statements set it.
  struct Watch {
    int seconds = 0;                                 ///< StatementTimeout, 0: none (no handler installed)
    std::chrono::steady_clock::time_point deadline;  ///< of the step under way, when armed
    bool armed = false;                              ///< a step with a deadline is under way
    bool fired = false;                              ///< the handler interrupted that step
  };

 private:
  void Exec(const char* sql);
  sqlite3* db_ = nullptr;
  Watch watch_;
  SqliteDialect dialect_;
  SqliteOracleFunctions::Context functions_;
  Profile::RoleFunctions roles_;  // read by the role engine functions of db_
};

}  // namespace r01::data

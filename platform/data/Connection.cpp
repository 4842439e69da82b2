/*
 * Owns one driver session and keeps the queries attached to it in step with its life. Statements
 * and transaction steps get the driver through EnsureConnected, which opens on demand, and
 * OnSession calls Close when the session is lost. Close shuts the attached queries before it drops
 * the driver.
 */
#include "platform/data/Connection.h"

#include "platform/data/DataError.h"
#include "platform/data/Query.h"

#include <algorithm>

namespace r01::data {

Connection::Connection() : ConnectionName(QStringLiteral("Connection")) {}

Connection::~Connection() {
  Close();
  // Walks a copy, so a DetachQuery call during the loop cannot invalidate the iteration.
  for (Query* q : std::vector<Query*>(queries_)) q->SetConnection(nullptr);
}

void Connection::closeIfOpenForChange() {
  if (Connected()) Close();
}

void Connection::SetParam(const QString& name, const QString& value) {
  // An absent parameter differs from one set to an empty text, so adding an empty value still
  // counts as a change.
  if (params_.Find(name) == value) return;
  closeIfOpenForChange();
  params_.Set(name, value);
}

void Connection::RemoveParam(const QString& name) {
  if (!params_.Has(name)) return;
  closeIfOpenForChange();
  params_.Remove(name);
}

QString Connection::DriverID() const { return Driver::IdFor(params_.Value(QStringLiteral("Database"))); }

void Connection::Open() {
  if (Connected()) return;
  // While AfterConnect runs, driver_ is already set, so its statements pass the test above;
  // reopening after a Close inside it ends here.
  if (connecting_) throw UsageError(QStringLiteral("Connection '%1' is already being opened").arg(ConnectionName));
  connecting_ = true;
  try {
    driver_ = Driver::Connect(params_);
    ++connectCount_;
    inTransaction_ = false;
    if (AfterConnect) AfterConnect(*this);
  } catch (...) {
    connecting_ = false;
    Close();
    throw;
  }
  connecting_ = false;
}

void Connection::Close() noexcept {
  for (Query* q : std::vector<Query*>(queries_)) {
    q->Close();
    q->Unprepare();
  }
  // Kept statements belong to the driver's session and must go before it does.
  kept_.Clear();
  inTransaction_ = false;
  driver_.reset();
}

DriverConnection& Connection::EnsureConnected() {
  if (!Connected()) Open();
  return *driver_;
}

void Connection::StartTransaction() {
  if (inTransaction_) throw UsageError(QStringLiteral("A transaction is already active on '%1'").arg(ConnectionName));
  DriverConnection& driver = EnsureConnected();
  OnSession([&driver] { driver.StartTransaction(); });
  // Set last, because opening the connection clears the flag and a failed start must leave it off.
  inTransaction_ = true;
}

void Connection::Commit() {
  if (!inTransaction_ || !Connected())
    throw UsageError(QStringLiteral("No transaction is active on '%1'").arg(ConnectionName));
  OnSession([this] { driver_->Commit(); });
  inTransaction_ = false;
}

void Connection::Rollback() {
  if (!inTransaction_ || !Connected())
    throw UsageError(QStringLiteral("No transaction is active on '%1'").arg(ConnectionName));
  // Cleared before the driver is called, so a failed rollback still ends the transaction here;
  // Commit clears it only on success, which leaves Rollback possible.
  inTransaction_ = false;
  OnSession([this] { driver_->Rollback(); });
}

qint64 Connection::ExecSQL(const QString& sql) {
  Query q(this);
  q.SetSQLText(sql);
  return q.ExecSQL();
}

void Connection::AttachQuery(Query* q) {
  if (std::find(queries_.begin(), queries_.end(), q) == queries_.end()) queries_.push_back(q);
}

void Connection::DetachQuery(Query* q) {
  queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

}  // namespace r01::data

/*
 * Builds the database and session the lookup tests run on, and drives dialogs from inside their
 * modal loop. The constructor fills the table before opening the session, then publishes the
 * library through the global pointer, which the destructor clears. WhenShown arms a timer that
 * fires once an event loop runs, then a watchdog that keeps a forgotten dialog from blocking the
 * test run.
 */
#include "tests/lookup/LookupSession.h"

#include "platform/data/Connection.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace r01::testing {

const std::vector<Pessoa>& LookupSession::People() {
  static const std::vector<Pessoa> people{
      {1, QStringLiteral("Ana Souza"), QStringLiteral("Santos"), 1},
      {2, QStringLiteral("Bruno Lima"), QStringLiteral("Campinas"), 1},
      {3, QStringLiteral("Carla Dias"), QStringLiteral("Sorocaba"), 0},
      {4, QStringLiteral("Daniel Rocha"), QString(), 1},
      {5, QStringLiteral("O'Brien"), QStringLiteral("Dublin"), 0},
      {6, QStringLiteral("x' OR '1'='1"), QStringLiteral("Literal"), 1},
      {7, QStringLiteral("a--b"), QStringLiteral("Linha"), 1},
      {8, QStringLiteral("c/*d"), QStringLiteral("Bloco"), 1},
  };
  return people;
}

namespace {
QString literal(const QString& s) {
  // Only a null string becomes NULL, as for Daniel Rocha's city; O'Brien is written 'O''Brien'.
  return s.isNull() ? QStringLiteral("NULL") : "'" + QString(s).replace("'", "''") + "'";
}
}  // namespace

LookupSession::LookupSession()
    : errorSeam_([this](const QString& message) { errors << message; }),
      boxSeam_([this](const r01::ui::MessageBoxes::Request& request) {
        // Returning true answers the box at once, so no test waits for a click.
        boxes.push_back(request);
        return true;
      }) {
  CreatePeople(db_);
  lib_ = std::make_unique<r01::session::TGlobal_Library>();
  db_.OpenSession(*lib_, std::nullopt);
  r01::session::Global_Library = lib_.get();
}

void LookupSession::CreatePeople(const HostDatabaseFixture& db) {
  const std::unique_ptr<r01::data::Connection> c = db.Connect();
  c->ExecSQL(QStringLiteral(
      "create table PESSOA (CODIGO NUMBER(6), NOME VARCHAR2(60), CIDADE VARCHAR2(40), ATIVO NUMBER(1))"));
  for (const Pessoa& p : People())
    c->ExecSQL(QStringLiteral("insert into PESSOA values (%1, %2, %3, %4)")
                   .arg(p.codigo)
                   .arg(literal(p.nome), literal(p.cidade))
                   .arg(p.ativo));
}

// The pointer is cleared before the members are destroyed, so it never refers to a deleted
// library.
LookupSession::~LookupSession() { r01::session::Global_Library = nullptr; }

void LookupSession::Exec(const QString& sql) { db_.Connect()->ExecSQL(sql); }

WhenShown::WhenShown(std::function<void(QDialog& dialog)> steps) {
  start_.setSingleShot(true);
  watchdog_.setSingleShot(true);
  QObject::connect(&start_, &QTimer::timeout, [this, steps = std::move(steps)] {
    dialog_ = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog_) {
      ADD_FAILURE() << "no modal dialog is showing";
      return;
    }
    steps(*dialog_);
    watchdog_.start(10000);
  });
  QObject::connect(&watchdog_, &QTimer::timeout, [this] {
    // Steps that closed the dialog end here; the QPointer is null if it was deleted too.
    if (!dialog_ || !dialog_->isVisible()) return;
    ADD_FAILURE() << "the dialog was still open after the test's steps";
    dialog_->reject();
  });
  // A zero delay still waits for an event loop, so this object must exist before the modal call
  // starts.
  start_.start(0);
}

}  // namespace r01::testing

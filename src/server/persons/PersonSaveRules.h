#pragma once

#include "common/Variant.h"

#include <QString>

#include <functional>

class Database;
struct ApplyCompanions;
struct ApplyRow;
struct TableDecl;

// The CUIT as its digits: the clerk's dashes and blanks do not count.
QString CuitDigits(const QString& cuit);
// The person (lowest PER_ID) whose CUIT has the same digits; 0 when none.
qint64 PersonByCuit(Database& database, const QString& cuit);
// True when a person other than personId with the same CUIT digits has the
// role kind names (BusinessObject Client or Provider) or, for Person, is
// any person; other kinds are not checked.
bool CuitTaken(Database& database, int kind, qint64 personId, const QString& cuit);

// The save rules of rdmMDP's providers: what the server checks and fills
// on every row of a person or its role, whatever the client sent.
namespace PersonSaveRules {
using Rule = std::function<void(ApplyRow&)>;
// rule, after a Null sent for a column with a default (a flag, a counter)
// leaves the column to its default instead of failing NOT NULL.
Rule withDefaults(const TableDecl& table, Rule rule = {});

void person(ApplyRow& row);
void client(ApplyRow& row);
void supplier(ApplyRow& row);
void clientNote(ApplyRow& row);
// A plan or state period ends on or after the day it starts.
void planPeriod(ApplyRow& row);
void statePeriod(ApplyRow& row);
// A person's job, study, profession or health insurer ends on or after the
// day it starts.
void jobPeriod(ApplyRow& row);
void studyPeriod(ApplyRow& row);
void professionPeriod(ApplyRow& row);
void healthInsurerPeriod(ApplyRow& row);
// The plan and state periods of each client a save touched never overlap.
// Checked once the whole delta is written, inside its transaction, so a
// save that shortens one period and moves another may list them in any
// order.
void clientPeriods(ApplyCompanions& companions);
void clientProperty(ApplyRow& row);
void accountImage(ApplyRow& row);
// A member's account at an outside service: its password, of up to
// ServiceAccountPasswordLength characters, is stored sealed.
inline constexpr int ServiceAccountPasswordLength = 128;
void serviceAccount(ApplyRow& row);
// An account or image of an entity (BZO_ID, ID) saved together with the
// entity: ID becomes the key the entity's row was given.
void ownedByEntity(ApplyRow& row);
// A code left blank is no code: several rows may lack one under a unique index.
void blankCodeIsNone(ApplyRow& row, const QString& field);

// What PROVEEDORES.ALTA_CONEXION holds for the providers this connection
// inserts: one random number per connection thread, never the session id.
qint64 ConnectionMark();
} // namespace PersonSaveRules

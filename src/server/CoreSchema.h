#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& Usuarios();
const TableDecl& ParamSys();
const TableDecl& Alertas();
const TableDecl& AlertasDet();
} // namespace Tables

// The demo users' passwords: asked for only when the demo rows are first
// written, so a password never lives in code. userName is one of the demo
// users below.
using DemoPasswordSource = std::function<QString(const QString& userName)>;

// Module "core": users (USUARIOS), system parameters (PARAM_SYS) and alerts
// (ALERTAS, ALERTAS_DET), with their demo rows.
void AddCoreMigrations(Migrations& migrations, DemoPasswordSource demoPassword);

// A group set in its stored form (32 bytes) with the given groups set.
QByteArray StoredGroupSet(std::initializer_list<int> groups);
QByteArray StoredGroupSet(const QList<int>& groups);

// The demo users.
inline constexpr char16_t DemoAdminUser[] = u"admin";
inline constexpr char16_t DemoClerkUser[] = u"cajero";
// Annuls vouchers (group 8) besides the cashier's menu.
inline constexpr char16_t DemoSupervisorUser[] = u"supervisor";
// Keeps the journal entries (group 7).
inline constexpr char16_t DemoAccountantUser[] = u"contador";

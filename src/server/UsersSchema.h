#pragma once

#include "server/Session.h"

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& UsrGrupos();
const TableDecl& Menu();
const TableDecl& BzoPerm();
const TableDecl& Forms();
const TableDecl& FormObjects();
const TableDecl& FormObjectsPerm();
const TableDecl& ParamClasif();
const TableDecl& Param();
const TableDecl& ParamDet();
} // namespace Tables

// Module "users" of rdmMDU: user groups, the main menu and its permission
// rows, forms with their objects and the objects' permissions, and the typed
// parameters with their dated values; with the demo groups, menu and
// parameters. Runs after the core module, whose users it serves.
void AddUsersMigrations(Migrations& migrations);

// BZO_ID of the permission rows that guard main-menu entries.
inline constexpr int MenuBzoId = 1;

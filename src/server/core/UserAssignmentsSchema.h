#pragma once

#include <QString>

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& AlertasPri();
const TableDecl& MailOpcion();
const TableDecl& MailTpl();
const TableDecl& RepSys();
const TableDecl& PcUsrCta();
const TableDecl& PcUsrDep();
const TableDecl& PcUsrAlert();
const TableDecl& PcUsrTalRepSys();
const TableDecl& Limites();
const TableDecl& LimitesDet();
} // namespace Tables

// The system parameter holding the password the clone dialog proposes.
QString ClonePasswordParameter();

// Module "user_assignments": what a user works with, each optionally bound
// to one computer (an empty PC_ID is any computer): cash and bank accounts,
// deposits, alerts, and the reports printed or mailed with each of his
// voucher books; the catalogues those rows choose from (reports, mail
// options and templates, alert priorities); and the named cash limits with
// their dated values, for every user or for one. With demo rows.
void AddUserAssignmentsMigrations(Migrations& migrations);

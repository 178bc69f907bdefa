#pragma once

#include "common/Variant.h"

#include <QString>

struct CallContext;
struct TableDecl;
class Database;
class Migrations;

namespace Tables {
// The mail servers vouchers are sent from; PASSWORD is kept sealed and is
// never given to a client.
const TableDecl& MailServer();
} // namespace Tables

void AddMailServersMigrations(Migrations& migrations);

// Nothing is ever sent over the network: every message is written, as an
// RFC 5322 file, to the outbox folder, where whatever delivers mail takes it.
namespace MailOutbox {
// The folder the server's settings name ([mail] outbox); empty: "outbox"
// beside the SQLite database, or the current folder's "outbox".
void SetFolder(const QString& folder);
QString Folder(Database& database);
} // namespace MailOutbox

// rdmMDR 4 SendMail (SessionID, Kind, MailServer, To, CC, BCC, Subject, Body,
// Attachments): [sent, "", message]. The mail server must be a row of
// MAIL_SERVER (HOST, PORT, MAIL); the voucher named by Attachments
// [CBTE_ID, FEC_EMISION, FEC_MAIL] goes as "<CBTE_ID>.pdf" and gets FEC_MAIL.
Variant SendMail(CallContext& context);

#pragma once

class Migrations;
class TableDecl;

namespace Tables {
// Billing periods of the services of clients, with their length in days.
const TableDecl& Periodos();
} // namespace Tables

// The process whose voucher definitions bill the services of clients.
inline constexpr int ServicesProcessID = 83;

// The billing periods, the service columns of a client's services and the
// demo's service voucher and concept.
void AddServicesMigrations(Migrations& migrations);

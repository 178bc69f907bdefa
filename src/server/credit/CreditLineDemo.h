#pragma once

class Migrations;

// Module "credit_line_demo": the voucher definitions of the credit-line
// process (48), one per kind of line the editor knows (membership dues,
// loans, fixed-term deposits), and lines to try the editor with: one of each
// kind, a loan offered on electronic channels with a grid of two instalment
// counts, a line for loans with an edited plan and a fixed-term line on the
// certificate definition (59). Runs after the credit module's rate tables and
// concepts.
void AddCreditLineDemoMigrations(Migrations& migrations);

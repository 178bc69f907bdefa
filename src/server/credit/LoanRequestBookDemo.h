#pragma once

class Migrations;

// A loan request is numbered in a book of its own at every demo computer and
// user, and prints with the request's template (member, line, amount,
// instalments and the simulated schedule). A database made before takes only
// what it lacks: a request book, an assignment or a template a clerk already
// has stays as it is.
void AddLoanRequestBookDemoMigrations(Migrations& migrations);

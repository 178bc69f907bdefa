#pragma once

class Migrations;

// An economic aid is numbered in a book of its own at every demo computer and
// user, one book per letter the association gives a member (the aid dialog
// looks its book up by the member's letter), and previews the aid, its
// promissory note and its guarantees on saving. A database made before takes
// only what it lacks: a clerk's own aid books and their prints stay.
void AddAidBookDemoMigrations(Migrations& migrations);

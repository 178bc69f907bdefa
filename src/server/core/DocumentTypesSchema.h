#pragma once

class Migrations;

// File types name the extension their files are opened with.
void AddDocumentTypesMigrations(Migrations& migrations);

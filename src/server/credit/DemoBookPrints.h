#pragma once

#include <QList>
#include <QVariant>

class Database;

// Every assignment of a demo book for the definition that prints nothing yet
// previews the reports, in their order, one copy and no mail. An assignment
// a clerk already set to print keeps what the clerk chose.
void PreviewOnDemoBook(Database& database, const QVariant& book, int definition, const QList<int>& reports);

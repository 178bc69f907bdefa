#pragma once

class Database;

// The system reports the client prepares with a default template each, read
// from the template files kept with the server's sources.
void InsertDemoReportTemplates(Database& database);

#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>
#include <QStringList>

class TClientDataSet;

// Text files for banks, agreements and government bodies, written from a
// configurable format: every section's stored query runs on the server, in
// ORDEN, and each of its rows becomes a line, fields joined by the section's
// delimiter. The file ends every line with CR LF and is written in
// Windows-1252; a value it cannot hold is refused naming its field, before
// any file is written.

// One line of the names of the dataset's fields; 1 when added, 0 for a
// closed dataset or an empty line.
int AddHeaderLine(QStringList& Lines, const TClientDataSet& DataSet, const QString& Delim);
// One line per row, each field's text (nothing for NULL) joined by Delim;
// an empty line is not added. The lines added.
int AddDataLines(QStringList& Lines, TClientDataSet& DataSet, const QString& Delim);
// One line per row holding only ResultField's text; the integer IdField of
// each row goes to Ids (left Unassigned when no row has one). NULLs are
// skipped for both; an empty line is not added. The lines added.
int AddResultLines(QStringList& Lines, TClientDataSet& DataSet, const QString& ResultField, const QString& IdField,
                   Variant& Ids);

// Member and client lists, tax-agency and UIF lists, VAT books: the queries
// get the period. Default name "Socios".
void GenerateOutputFile(int ArchID, const QString& DefaultName, TDateTime FecIni, TDateTime FecFin);
// Withholding-certificate lists: the queries get the certificate's
// definition and the period. Default name "Listado de retenciones".
void GenerateRetencionesFile(int ArchID, int CbteDefID, const QString& DefaultName, TDateTime FecIni,
                             TDateTime FecFin);
// A bank's bulk-transfer file, logged on the server with the transfers it
// pays. True only when the file was saved and its log stored; a file whose
// log cannot be stored is removed again and the clerk told so. Default name
// "Transferencia".
bool GenerateTransferFile(int ArchID, int CtaID, const QString& DefaultName, TDateTime FecIni, TDateTime FecFin);
// Every output file of the agreement a settlement voucher belongs to, each
// saved on its own, in the order of the agreement's files.
void GenerateConvFiles(int CbteID);

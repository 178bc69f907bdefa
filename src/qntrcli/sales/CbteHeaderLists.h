#pragma once

#include "common/Currency.h"

class QWidget;
class TClientDataSet;
class TDBDateEdit;
class TDBLookupComboBox;
class TDataSource;
class TFBClientDataSet;
class TField;
class TForm;
class TTextEdit;

// The header lists the client invoice and the notes share.
namespace CbteHeaderLists {

// The fixed punitive rates (category 1) of the lookup module, reopened.
TFBClientDataSet& OpenTasasIntFijas();
// The voucher groups of the process, reopened; with exactly one, the
// voucher's group takes it.
TFBClientDataSet& OpenCbteGruposPrc(int PrcID, TField& CbteGrpID);
// CURRENT_PORC of the rate chosen in PunitTasaID; 0 when none is.
Currency TasaPorc(const TField* PunitTasaID);
// The client's agreements, reopened; CONV_CLI_ID takes the client's own
// agreement when the client names one and the list is not empty, else is
// cleared.
TFBClientDataSet& OpenCliConvenios(int CliID, TField& ConvCliID);
// A debit note is owed whole from its issue date, at the punitive rate's
// percentage of the moment it is saved.
void SetNotaDebitoSaldo(TClientDataSet& Cbte);

// "Grupo :" over CBTEGRP_ID, listing the process's voucher groups.
struct TCbteGrupoBox
{
    TDataSource* dsCbteGruposPrc = nullptr;
    TDBLookupComboBox* cbCbteGrupo = nullptr;
};
TCbteGrupoBox CreateGrupoBox(TForm& Dialog, QWidget* Header, TDataSource* Cbte);
// The group box in a row of its own at the bottom of the header's grid.
TCbteGrupoBox AddGrupoRow(TForm& Dialog, QWidget* Header, TDataSource* Cbte);

// The boxes of a note that carries the client's agreement, a punitive rate
// with its current percentage and a second due date, laid out in two rows
// at the bottom of the header's grid with the group box.
struct TCbteConvTasaBoxes : TCbteGrupoBox
{
    TDataSource* dsCliConvenio = nullptr;
    TDBLookupComboBox* cbConvenio = nullptr;
    TDataSource* dsTasasInt = nullptr;
    TDBLookupComboBox* cbTasasInt = nullptr;
    TTextEdit* edTasaPorc = nullptr;
    TDBDateEdit* edFecVenc2 = nullptr;

    // edTasaPorc shows the percentage of the rate chosen in the voucher.
    void ShowTasaPorc(const TClientDataSet* Cbte) const;
    // A new note: the fixed rates and the process's groups open; without a
    // due date from the definition the note falls due one calendar month
    // after its issue (the day the month lacks becoming its last) and the
    // clerk may change it, else FecVencBox is locked.
    void OpenLists(int PrcID, TClientDataSet& Cbte, QWidget* FecVencBox) const;
    // The agreement box shows nothing and the lists close.
    void CloseLists() const;
};
TCbteConvTasaBoxes CreateConvTasaBoxes(TForm& Dialog, QWidget* Header, TDataSource* Cbte, const QString& ConvBoxName);

} // namespace CbteHeaderLists

#pragma once

#include "common/DateTime.h"
#include "midas/SharedConnection.h"

#include <QStringList>
#include <QWidget>

class TCheckBox;
class TComboBox;
class TDateEdit;
class TFBClientDataSet;
class TTextEdit;

// The voucher filters of the accounting windows: entity (the business
// objects of process 63), voucher definition of the entity, CID, the date
// column and the period; they fill the parameters of "prCbtesCblSelec".
class TCblCbtesFilter : public QWidget
{
    Q_OBJECT

public:
    // DateFields: the choosable date columns, the first one the default.
    TCblCbtesFilter(QWidget* parent, const QStringList& DateFields);

    // Opens the entity list and sets the default filters.
    void Open();
    void Close();
    // Default filters: no entity nor CID, the first date column, from the
    // first day of the server date's month to the server date.
    void Reset();
    // The selection's parameters; with a CID the rest go empty.
    void SetParams(TFBClientDataSet& Vouchers, bool IncluyeAnulados) const;

    TComboBox* cbEntidad = nullptr;
    TComboBox* cbCbteDef = nullptr;
    TTextEdit* edCID = nullptr;
    TComboBox* cbFecha = nullptr;
    TDateEdit* edDesde = nullptr;
    TDateEdit* edHasta = nullptr;

private:
    void loadDefinitions();
    int chosen(const TComboBox& Box) const;

    TSharedConnection m_shcMDL;
    TFBClientDataSet* m_entities = nullptr;
    TFBClientDataSet* m_definitions = nullptr;
    QStringList m_dateFields;
};

// Declares on a dataset of "prCbtesCbl" or "prCbtesCblSelec" the view's
// columns and the calculated CbteDscr ("Comprobante"), and, for the
// selection, its parameters.
void DeclareCbtesCblFields(TFBClientDataSet& Vouchers, bool SelectionParams);

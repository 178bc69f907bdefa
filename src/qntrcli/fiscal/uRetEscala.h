#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QWidget;
class TAction;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;

// "Escala": a scale of brackets of a withholding type (TMDA.tbRetEscala),
// valid for a period that no other scale of the type shares. The brackets
// are edited in memory and saved with it; the type's gap control refuses
// ("E") or asks about ("F") a jump between brackets.
class TdlgRetEscala : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgRetEscala(QWidget* owner = nullptr);

    TDataSource* const dsRetEscala;
    TDataSource* const dsRetEscalaDet;
    TDataSource* const dsRetTipos;
    TDBLookupComboBox* cbRetTipo = nullptr;
    TDBTextEdit* edDescripcion = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    GridTableView* grdTramos = nullptr;
    TAction* acInsTramo = nullptr;
    TAction* acEditTramo = nullptr;
    TAction* acDelTramo = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    bool bracketsWritable() const;
    // "E", "F" or "N" of the type chosen; "N" without one.
    QString gapControl() const;
};

// Each closes TMDA.tbRetEscala before and after, also on an error.
int InsertRetEscala();
// On OK the list's current row is read again from the server.
int EditRetEscala(TFBClientDataSet& List);

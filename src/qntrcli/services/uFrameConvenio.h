#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/core/uFramePicker.h"

#include <QString>

class TButtonEdit;
class TLabel;

// The agreement picker: the clerk types an agreement's number and presses
// Enter, or opens the agreement selector with the ellipsis. The host limits
// the choice (types, kind of counterpart, in force on a date) and reads the
// chosen agreement's values here; ConvID is -1 after Clear, 0 before use.
class TfrmConvenio : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmConvenio(QWidget* parent = nullptr);

    // Filters the host sets before the clerk types.
    Variant ConvTipos; // a list of CONV_TIPO_ID; empty: any type
    int BzoID = -1;    // not positive: any kind
    TDateTime Fecha;   // not positive: no limit; else FEC_FIN >= Fecha

    int ConvID = 0;
    QString ConvNro;
    QString ConvDscr;
    int ConvTipoID = 0;
    int EntID = 0;
    TDateTime FecIni;
    TDateTime FecFin;
    int CtaID = 0;
    QString Cuenta;
    int DiasVenc = 0;
    int DiaCorte = 0;
    int NroDiasVenc = 0;
    int ConvGrupoID = 0;
    int Dias = 0;
    int Cuotas = 0;
    bool OrdenAbiertaEnabled = false;
    bool CalcRgos = false;

    void Clear();
    bool IsEmpty() const { return ConvID < 1; }
    // Takes the current row of TMDO.tbConvenios.
    void LoadFromMDO();
    // Runs the selector; true with ConvID set when one was chosen.
    bool SelectConvenio();
    // The number looked up as Enter in the number box does.
    void EnterNro(const QString& Nro) { CodeEnter(Nro); }

    TLabel* lbConvenio() const { return PickerLabel(); }
    TButtonEdit* edConvNro() const { return CodeEdit(); }
    TButtonEdit* edConvDscr() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return ConvID > 0; }
    QString LoadedCode() const override { return ConvNro; }

private:
    // Fetches the agreement by its key and loads it when found.
    void loadById(int ID);
    Variant typesFilter() const;
};

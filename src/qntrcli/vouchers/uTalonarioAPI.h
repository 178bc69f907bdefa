#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>

class TClientDataSet;

// The voucher book a voucher of a definition and letter takes at this
// computer for the session's user, and the number it proposes.
class TTalonario
{
public:
    // TalIDPedido and PtoVtaPedido <= 0: no preference.
    TTalonario(int CbteDefID, const QString& Letra, int TalIDPedido, int PtoVtaPedido);

    void Load();
    void LoadFromDataSet(const TClientDataSet& DataSet);
    // Loads again only for another letter; the preferences still apply.
    void SetLetra(const QString& Value);
    bool IsEmpty() const { return TalID < 1; }
    // Above 0 when there is more than one candidate to choose from.
    int GetCandidatosHighBound() const;
    // The stored next number, or the server's for the issue date's period.
    int GetNextNro() const;
    // Runs the picker; true when the clerk chose a book, which is then loaded.
    bool SelectTalonario();

    int CbteDefID = 0;
    QString Letra;
    int TalIDPedido = 0;
    int PtoVtaPedido = 0;
    Variant Candidatos;
    int PcUsrTalID = 0;
    int TalID = 0;
    int PtoVta = 0;
    QString Descripcion;
    int NroCbte = 0;
    int CantDec = -1;
    int MetCalcID = -1;
    int WebServID = 0;
    int CaeTipoSolicID = 0;
    int ResetNroBy = 0;
    TDateTime FecEmision;
};

#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "vcl/Frame.h"

#include <QString>

#include <functional>

class TButtonEdit;
class TLabel;
class TTextEdit;

// "Nro. Garantia :": one of a member's guarantees, typed by its number or
// picked from the member's active guarantees, shown as its group and
// guarantor.
class TfrmGarantias : public TFrame
{
    Q_OBJECT

public:
    using ChangeEvent = std::function<void(TfrmGarantias& Sender, bool Found)>;

    explicit TfrmGarantias(QWidget* parent = nullptr);

    void Clear();
    // The picker over the member's active guarantees; true when one was picked.
    bool Select();
    // The current guarantee of MDO.tbCliFianzas.
    void LoadFromRow();
    void FocusNro();
    // Enter in the number box, and the description's button.
    void NroEntered();
    void ButtonClicked();

    int CliID = -1;
    int CliFzaID = -1;
    int NroFza = -1;
    int FzaGrpID = -1;
    QString FzaGrupo;
    Currency Importe = Currency::fromInt(-1);
    TDateTime FecVenc = TDateTime(-1);
    QString Descripcion;
    // After a look-up or a pick, while the guarantee's row is open in MDO.
    ChangeEvent OnChange;

    TLabel* lbNroFza = nullptr;
    TTextEdit* edNroFza = nullptr;
    TButtonEdit* edDescripcion = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const QString& RzSoc);
    void fireWithRow();
};

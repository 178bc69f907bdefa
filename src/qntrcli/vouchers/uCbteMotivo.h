#pragma once

#include "qntrcli/core/uBaseDialog.h"

class QLabel;
class TDataSource;
class TLookupComboBox;
class TMemo;

// The reason of a rejection ("Motivo:"), with its classification from the
// lookup module's list. Run without parameters; its result is [the reason
// as typed, the classification key or -1].
class TdlgCbteMotivo : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteMotivo(QWidget* owner = nullptr);

    // Shown above the fields; hidden when empty.
    QString Descripcion;
    // Replaces "Motivo:" when not empty.
    QString Titulo;
    bool MotivoRequired = true;
    bool ClasifRequired = true;

    QLabel* const lbDescripcion;
    TLookupComboBox* const cbClasif;
    TMemo* const meMotivo;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void GetResult(Variant& Result) override;

private:
    void accept();

    TDataSource* m_clasifSource = nullptr;
};

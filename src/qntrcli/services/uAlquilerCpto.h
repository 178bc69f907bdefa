#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

#include <memory>

class IArticleFrame;
class QLabel;
class QWidget;
class TAction;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TfrmCliente;

// "Concepto": one concept of the rental contract being edited, kept in its
// nested rows until the contract is saved: a concept article, the text of
// the invoice line, a typed net amount or a rental function (never both),
// its period inside the contract's and the client invoiced. Parameters:
// [mode, continue inserting, the unit's address text].
class TdlgAlquilerCpto : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAlquilerCpto(QWidget* owner = nullptr);
    ~TdlgAlquilerCpto() override;

    TDataSource* const dsAlquilerCpto;
    TDataSource* const dsExtFunct;
    TAction* const acTextoDefecto;
    TAction* const acShowFunction;
    IArticleFrame* frmArt = nullptr;
    TDBTextEdit* edTexto = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDBLookupComboBox* cbFuncion = nullptr;
    QLabel* lbFuncImporte = nullptr;
    TDBCheckBox* chkProporc = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TfrmCliente* frmCliente = nullptr;

    QString Domicilio;

    // TEXTO + " - " + the unit's address text.
    void AppendDomicilio();
    // The chosen function's amount now, or nothing without one.
    void ShowFuncImporte();
    // Another concept of the same article whose period shares a day with
    // Start..End.
    bool HasSolapamiento(int ArtID, TDateTime Start, TDateTime End) const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void done(int result) override;

private:
    std::unique_ptr<IArticleFrame> m_frmArt;
};

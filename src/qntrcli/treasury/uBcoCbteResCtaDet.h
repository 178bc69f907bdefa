#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class IArticleFrame;
class QWidget;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDataSource;

// "Concepto": one line of a bank statement, a debit or a credit of a concept
// on a day, kept in the statement's pending changes. Parameters [mode,
// continue, ART_ID, description editable, date].
class TdlgBcoCbteResCtaDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteResCtaDet(QWidget* owner = nullptr);
    ~TdlgBcoCbteResCtaDet() override;

    static int InsertConcepto(bool DscrEditable, TDateTime Fecha);
    static int EditConcepto(int ArtID, bool DscrEditable);

    IArticleFrame& frmArticulo() const { return *m_frmArticulo; }

    TDataSource* const dsDetalle;
    TDBDateEdit* edFecha = nullptr;
    TDBCurrencyEdit* edEgr = nullptr;
    TDBCurrencyEdit* edIng = nullptr;

    int ArtID = -1;
    bool DscrEditable = false;
    TDateTime Fecha;

    // Leaving one amount above zero clears the other.
    void edEgrExit();
    void edIngExit();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<IArticleFrame> m_frmArticulo;
};

#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QLabel;
class TDataSource;
class TDBMemo;
class TFBClientDataSet;

// A client's notes, view only ("Notas"): the grid of notes and the whole
// text of the current one below. Parameters [CLI_ID, caption, PRC_ID].
class TdlgCliNotasView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliNotasView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCliNotas;
    TDataSource* const dsCliNotas;

    QLabel* lbSocio() const { return m_lbSocio; }
    GridTableView* grdNotas() const { return m_grdNotas; }
    TDBMemo* mmNota() const { return m_mmNota; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;

private:
    QLabel* m_lbSocio = nullptr;
    GridTableView* m_grdNotas = nullptr;
    TDBMemo* m_mmNota = nullptr;
    int m_cliID = -1;
    QString m_caption;
    int m_prcID = -1;
};

// Shows the notes of a client with caption above them.
void ShowCliNotasView(int CliID, const QString& Caption, int PrcID);

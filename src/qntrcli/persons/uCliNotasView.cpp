/*
 * Shows a client's notes by binding a grid and a memo to one data source over the dialog's own
 * dataset, so moving in the grid changes the text below it. The constructor builds the dataset,
 * its CLI_ID parameter and the controls without fetching any notes; SetParams stores the client
 * and InitForm opens the dataset for it. AfterShow closes it again.
 */
#include "qntrcli/persons/uCliNotasView.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/Memos.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QVBoxLayout>

TdlgCliNotasView::TdlgCliNotasView(QWidget* owner)
    : TBaseDialog(owner)
    , tbCliNotas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliNotas")))
    , dsCliNotas(CreateComponent<TDataSource>(QStringLiteral("dsCliNotas")))
{
    SetCaption(QStringLiteral("Notas"));
    tbCliNotas->SetRemoteServer(&PersonsModules::MDO().shcMDO());
    tbCliNotas->SetProviderName(QStringLiteral("prCliNotasView"));
    // InitForm looks this parameter up by name, so it has to be created here first.
    tbCliNotas->Params().CreateParam(ftInteger, QStringLiteral("CLI_ID"), TParamType::Input);
    dsCliNotas->SetDataSet(tbCliNotas);

    auto* layout = new QVBoxLayout(ClientArea());
    m_lbSocio = CreateComponent<QLabel>(QStringLiteral("lbSocio"), ClientArea());
    layout->addWidget(m_lbSocio);
    m_grdNotas = CreateComponent<GridTableView>(QStringLiteral("grdNotas"), ClientArea());
    m_grdNotas->SetDataSource(dsCliNotas);
    for (const auto& [name, caption] : {std::pair{"FECHA", "Fecha"}, std::pair{"PRIORIDAD", "Clasificación"},
                                        std::pair{"USR_NAME", "Usuario"}, std::pair{"NOTA", "Nota"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        // One caption has an accented letter, hence UTF-8; the field names are plain ASCII.
        column.caption = QString::fromUtf8(caption);
        m_grdNotas->AddColumn(column);
    }
    // The server date is read once and captured by value, so each cell is painted against the same
    // day and painting makes no further date request.
    m_grdNotas->DataController()->SetCellStyle(
        [this, today = MD().GetServerDate()](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
            DrawFecBajaCell(m_grdNotas->Columns(), row, style, today);
        });
    WireGridMouse(*m_grdNotas);
    // Stretch 2 here and 1 for the memo share the free height two to one.
    layout->addWidget(m_grdNotas, 2);
    m_mmNota = CreateComponent<TDBMemo>(QStringLiteral("mmNota"), ClientArea());
    m_mmNota->setReadOnly(true);
    m_mmNota->DataBinding()->SetDataSource(dsCliNotas);
    m_mmNota->DataBinding()->SetDataField(QStringLiteral("NOTA"));
    layout->addWidget(m_mmNota, 1);
}

void TdlgCliNotasView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetViewOnly(true);
}

void TdlgCliNotasView::SetParams(const Variant& Params)
{
    // A missing id becomes -1 and a missing caption an empty text.
    m_cliID = GetParam(Params, 0, -1).toInt();
    m_caption = GetParam(Params, 1, QString()).toString();
    m_prcID = GetParam(Params, 2, -1).toInt();
}

void TdlgCliNotasView::InitForm()
{
    TBaseDialog::InitForm();
    m_lbSocio->setText(m_caption);
    // Which notes the user sees is the server's to say, by the session.
    tbCliNotas->Close();
    // Set between Close and Open so that the fetch uses this client's id.
    tbCliNotas->Params().ParamByName(QStringLiteral("CLI_ID")).SetAsInteger(m_cliID);
    tbCliNotas->Open();
}

void TdlgCliNotasView::AfterShow()
{
    tbCliNotas->Close();
    TBaseDialog::AfterShow();
}

void ShowCliNotasView(int CliID, const QString& Caption, int PrcID)
{
    Execute<TdlgCliNotasView>({CliID, Caption, PrcID});
}

#include "moc_uCliNotasView.cpp"

/*
 * Reads a bank's debits file into the rows of a liquidation voucher and saves rows, file logs and
 * voucher together. The three live in data sets of the shared data module, so the grids, the
 * import and the save work on the same tables. BeforeShow empties them, picking a bank opens the
 * input formats of its account, Importar hands the rows to a TInputFile to fill, and PostData and
 * ApplyData complete and store the voucher. The total is rebuilt from the rows after an import and
 * after the clerk edits one. While m_importing is set, changes to the rows come from code and
 * rowEdited ignores them.
 */
#include "qntrcli/treasury/uBcoCbteLiquidacion.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/ImportProgress.h"
#include "qntrcli/files/uFileSection.h"
#include "qntrcli/files/uInputFile.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/SettlementList.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QScopeGuard>

namespace BcoCbteLiquidacionUnit {

constexpr int InputFiles = 1;
constexpr int FileLogProcess = 106;

TField* fieldOf(const TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

// Null reads as -1 so that it stays apart from a stored 0, which the grid style below draws as an
// annulled voucher.
int integer(const TClientDataSet& rows, const char* name)
{
    const TField* f = fieldOf(rows, name);
    return f->IsNull() ? -1 : f->AsInteger();
}

// The chosen key of a box, -1 when none is chosen.
int chosen(const TLookupComboBox& Box)
{
    const Variant value = Box.EditValue();
    return value.isEmptyOrNull() ? -1 : value.toInt();
}

// Null and anything up to 1 January 1990 itself give an empty date, because the comparison is
// strict. Callers test value() > 0 to know whether a usable date came back.
TDateTime laterThan1990(const TField& Date)
{
    const TDateTime floor = TDateTime::encodeDate(1990, 1, 1);
    return !Date.IsNull() && Date.AsDateTime() > floor ? Date.AsDateTime() : TDateTime();
}

const QString LogCaption = QStringLiteral("Log de procesamiento de archivo");

} // namespace BcoCbteLiquidacionUnit

TdlgBcoCbteLiquidacion::TdlgBcoCbteLiquidacion(QWidget* owner)
    : TdlgBcoCbteCta(owner)
{
    using namespace BcoCbteLiquidacionUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    TMDS& mds = RequireModule<TMDS>();
    dsCbteLiqBco = SourceOf(*this, QStringLiteral("dsCbteLiqBco"), mdc.tbCbteLiqBco);
    dsCbtePrcLogs = SourceOf(*this, QStringLiteral("dsCbtePrcLogs"), mdc.tbCbtePrcLogs);
    dsArchivos = SourceOf(*this, QStringLiteral("dsArchivos"), mds.tbCtaConvArch);
    TDataSource* header = SourceOf(*this, QStringLiteral("dsLiquidacion"), mdc.tbCbte);

    auto* band = CreateComponent<QWidget>(QStringLiteral("pnlArchivo"), ClientArea());
    auto* grid = new QGridLayout(band);
    grid->setContentsMargins(0, 0, 0, 0);
    edFecImput = Bound<TDBDateEdit>(*this, QStringLiteral("edFecImput"), band, header, "FEC_IMPUT");
    edArchivo = CreateComponent<TButtonEdit>(QStringLiteral("edArchivo"), band);
    // The path is not typed: it arrives through SetArchivo, which ChooseArchivo calls once a file
    // is accepted.
    edArchivo->SetReadOnly(true);
    edArchivo->OnButtonClick = [this](TButtonEdit&, int) { ChooseArchivo(); };
    cbArchEntrada = CreateComponent<TLookupComboBox>(QStringLiteral("cbArchEntrada"), band);
    // The box shows ARCH_DSCR but its value is ARCH_ID, the key that chosen() reads and Importar
    // passes to OpenArchSec.
    cbArchEntrada->SetListSource(dsArchivos);
    cbArchEntrada->SetKeyFieldNames(QStringLiteral("ARCH_ID"));
    cbArchEntrada->SetListFieldNames(QStringLiteral("ARCH_DSCR"));
    acImportar = CreateAction(QStringLiteral("acImportar"), QStringLiteral("Importar"));
    auto* importar = new QPushButton(acImportar->Caption(), band);
    importar->setObjectName(QStringLiteral("btnImportar"));
    QObject::connect(importar, &QPushButton::clicked, this, [this] { acImportar->Execute(); });
    chkShowLog = new QCheckBox(QStringLiteral(" Ver log después de importar"), band);
    chkShowLog->setObjectName(QStringLiteral("chkShowLog"));
    grid->addWidget(BuddyLabel(band, QStringLiteral("Fec. Imput. :"), edFecImput), 0, 0);
    grid->addWidget(edFecImput, 0, 1);
    grid->addWidget(BuddyLabel(band, QStringLiteral("Abrir... :"), edArchivo), 1, 0);
    grid->addWidget(edArchivo, 1, 1, 1, 3);
    grid->addWidget(BuddyLabel(band, QStringLiteral("Formato :"), cbArchEntrada), 2, 0);
    grid->addWidget(cbArchEntrada, 2, 1);
    grid->addWidget(importar, 2, 2);
    grid->addWidget(chkShowLog, 2, 3);

    pcLiquidacion = CreateComponent<TPageControl>(QStringLiteral("pcLiquidacion"), ClientArea());
    tsLiquidacion = new TTabSheet(pcLiquidacion, QStringLiteral("Liquidación"));
    tsLogs = new TTabSheet(pcLiquidacion, QStringLiteral("Logs de archivos"));
    tvLiquidacion = CreateComponent<GridTableView>(QStringLiteral("tvLiquidacion"), tsLiquidacion);
    tvLiquidacion->SetDataSource(dsCbteLiqBco);
    QList<GridColumn> rows = CaptionedColumns({{"CbteDscr", "Comprobante"}, {"RZ_SOC", "Razón social"},
                                               {"FecPeriodo", "Período"}, {"SALDO_CBTE", "Saldo"},
                                               {"MONTO_IMPUT", "Importe debitado"}, {"IMP_RGO", "Recargo"},
                                               {"IMPORTE", "Importe"}});
    // These are the two columns whose changes OnDataChange below passes to rowEdited. Another
    // editable column that affects the total would have to be named there as well.
    rows += {CaptionedColumn("FEC_PAGOS", "Fecha pago", true), CaptionedColumn("GEN_NCR", "Generar NCR", true, true)};
    tvLiquidacion->SetColumns(rows);
    // AUX_DRAW_ID decides the look of the whole row: 0 is struck out, 1 bold red, 2 bold gray, and
    // any other value, null included, stays plain. The legend below explains the same four cases,
    // so the two must change together.
    tvLiquidacion->DataController()->SetCellStyle([](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        switch (integer(row, "AUX_DRAW_ID")) {
        case 0:
            style.strikeOut = true;
            break;
        case 1:
            style.bold = true;
            style.textColor = QColor(Qt::red);
            break;
        case 2:
            style.bold = true;
            style.textColor = QColor(Qt::gray);
            break;
        default:
            break;
        }
    });
    auto* legend = new QWidget(tsLiquidacion);
    auto* legendLayout = new QHBoxLayout(legend);
    const struct
    {
        const char* text;
        bool bold, strike;
        Qt::GlobalColor color;
    } entries[] = {{"Comprobante anulado. No se procesará.", false, true, Qt::black},
                   {"Comprobante con saldo, a cancelar con recibo interno.", true, false, Qt::red},
                   {"Comprobante sin saldo, a generar NCR a favor.", true, false, Qt::gray},
                   {"Comprobante sin saldo, no se procesará.", false, false, Qt::black}};
    for (const auto& entry : entries) {
        auto* label = new TLabel(QString::fromUtf8(entry.text), legend);
        QFont font = label->font();
        font.setBold(entry.bold);
        font.setStrikeOut(entry.strike);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(entry.color).name()));
        legendLayout->addWidget(label);
    }
    auto* page = new QVBoxLayout(tsLiquidacion);
    page->addWidget(tvLiquidacion, 1);
    page->addWidget(legend);
    tvLogs = CreateComponent<GridTableView>(QStringLiteral("tvLogs"), tsLogs);
    tvLogs->SetDataSource(dsCbtePrcLogs);
    tvLogs->SetColumns(
        CaptionedColumns({{"FEC_HORA", "Fecha y hora"}, {"LOG_DESCRIPCION", "Archivo"}, {"LOG_MSG", "Log"}}));
    (new QVBoxLayout(tsLogs))->addWidget(tvLogs);
    // The base dialog's client area must have a box layout, as the cast gives null for any other
    // kind. The band and the pages go in after the base's first item, and the stretch of 3 favours
    // the pages when the dialog grows.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    area->insertWidget(1, band);
    area->insertWidget(2, pcLiquidacion, 3);

    acImportar->SetOnExecute([this](TAction&) { Importar(); });
    // Importing needs both a path and a format with a key above 0; blanks alone do not count as a
    // path.
    acImportar->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(!edArchivo->text().trimmed().isEmpty() && chosen(*cbArchEntrada) > 0);
    });
    // A change that names no field is ignored, so just an edit of one of these two columns posts
    // the row and rebuilds the total.
    dsCbteLiqBco->OnDataChange = [this](TDataSource&, TField* changed) {
        if (changed && (changed->FieldName() == QLatin1String("FEC_PAGOS") || changed->FieldName() == QLatin1String("GEN_NCR")))
            rowEdited(*changed);
    };
}

int TdlgBcoCbteLiquidacion::NewLiquidacion(int PRC_ID)
{
    return Execute<TdlgBcoCbteLiquidacion>({int(dmInsert), 0, PRC_ID});
}

void TdlgBcoCbteLiquidacion::FormCreate()
{
    TdlgBcoCbteCta::FormCreate();
    FillWorkAreaWithRows();
    chkShowLog->setChecked(true);
    // From here on, a bank picked in the account frame reloads the formats offered for the import.
    OnBancoChange = [this](TfrmPicker&, bool Found) { bancoChange(Found); };
}

void TdlgBcoCbteLiquidacion::SetParams(const Variant& Params)
{
    TdlgBcoCbteCta::SetParams(Params);
    // The process is the third value of the list NewLiquidacion builds; -1 stands for a missing
    // one.
    PrcID = GetParam(Params, 2, -1).toInt();
}

void TdlgBcoCbteLiquidacion::InitForm()
{
    TdlgBcoCbteCta::InitForm();
    // The handler opens the voucher in CBTE_CANCEL_ID, the one the row settles, and does nothing
    // on an empty or closed table.
    WireGridMouse(*tvLiquidacion, [] {
        using BcoCbteLiquidacionUnit::integer;
        TFBClientDataSet& rows = *MDC().tbCbteLiqBco;
        if (rows.Active() && !rows.IsEmpty())
            ShowCbte(integer(rows, "CBTE_CANCEL_ID"), integer(rows, "BZO_ID"), integer(rows, "CBTETIPO_ID"),
                     integer(rows, "CBTEDEF_ID"));
    });
    WireGridMouse(*tvLogs, [] {
        using BcoCbteLiquidacionUnit::fieldOf;
        TFBClientDataSet& logs = *MDC().tbCbtePrcLogs;
        if (logs.Active() && !logs.IsEmpty())
            ShowTextDialog(BcoCbteLiquidacionUnit::LogCaption, fieldOf(logs, "LOG_MSG")->AsString(),
                           QStringLiteral(" Archivo: %1").arg(fieldOf(logs, "LOG_DESCRIPCION")->AsString()), 600, 750);
    });
}

void TdlgBcoCbteLiquidacion::BeforeShow()
{
    using BcoCbteLiquidacionUnit::fieldOf;
    TMDC& mdc = MDC();
    TdlgBcoCbteCta::BeforeShow();
    // The tables are shared and may still hold an earlier liquidation. Reopening them with -1, the
    // value keepLog also writes as the ID of unsaved logs, starts this one afresh.
    for (auto [rows, key] : {std::pair{mdc.tbCbteLiqBco, "CBTE_ID"}, std::pair{mdc.tbCbtePrcLogs, "PRC_LOG_ID"}}) {
        rows->Close();
        rows->Params().ParamByName(QString::fromLatin1(key)).SetValue(-1);
        rows->Open();
    }
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // The imputation date starts as the issue date and the clerk may change it. FechaReferencia
    // reads it for the import and PostData copies it to FEC_PAGOS.
    fieldOf(cbte, "FEC_IMPUT")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
    edArchivo->clear();
    RequireModule<TMDS>().CloseCtaConvArch();
    BuildCbtePie();
}

void TdlgBcoCbteLiquidacion::AfterShow()
{
    // Find is used here with a null test, so closing the dialog does not depend on the modules
    // still being there.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbte->Close();
        mdc->tbCbteLiqBco->Close();
        mdc->tbCbtePrcLogs->Close();
    }
    if (TMDS* mds = TCustomDM::Find<TMDS>())
        mds->CloseCtaConvArch();
    TdlgBcoCbteCta::AfterShow();
}

void TdlgBcoCbteLiquidacion::bancoChange(bool Found)
{
    if (!Found)
        return;
    TMDS& mds = RequireModule<TMDS>();
    mds.OpenCtaConvArch(frmCta->CtaID(), BcoCbteLiquidacionUnit::InputFiles);
    TFBClientDataSet& formats = *mds.tbCtaConvArch;
    // A sole format is chosen for the clerk. With none, or with two or more, the box is left empty
    // and acImportar stays disabled until one is picked.
    cbArchEntrada->SetEditValue(formats.RecordCount() == 1 ? formats.FieldByName(QStringLiteral("ARCH_ID"))->Value()
                                                            : Variant());
}

void TdlgBcoCbteLiquidacion::SetArchivo(const QString& FileName) { edArchivo->setText(FileName); }

void TdlgBcoCbteLiquidacion::ChooseArchivo()
{
    QFileDialog dialog(this, QStringLiteral("Abrir archivo con débitos..."), ::UserSession().ProfileDir,
                       OpenFileFilter(QStringLiteral("TXT"), QStringLiteral("Archivo de texto")));
    dialog.setObjectName(QStringLiteral("dlgAbrirArchivo"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    // Cancelling the dialog keeps the path chosen before.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SetArchivo(dialog.selectedFiles().constFirst());
}

TDateTime TdlgBcoCbteLiquidacion::FechaReferencia() const
{
    using namespace BcoCbteLiquidacionUnit;
    // An imputation date left at zero fails the 1990 test just as null does, so with an issue date
    // of 15/03/2024 the payments take 15/03/2024.
    if (const TDateTime imputed = laterThan1990(*fieldOf(*DataSet(), "FEC_IMPUT")); imputed.value() > 0)
        return imputed;
    if (const TDateTime issued = laterThan1990(*fieldOf(*DataSet(), "FEC_EMISION")); issued.value() > 0)
        return issued;
    return MD().GetServerDate();
}

void TdlgBcoCbteLiquidacion::Importar()
{
    using namespace BcoCbteLiquidacionUnit;
    TMDS& mds = RequireModule<TMDS>();
    TFBClientDataSet& formats = *mds.tbCtaConvArch;
    // The checks down to the sections come before the flag is set and before any row is written,
    // so an import refused here leaves the liquidation as it was.
    if (!formats.Active() || formats.IsEmpty())
        RaiseCliError(QStringLiteral("No se encontraron archivos de entrada asociados a la cuenta banco seleccionada."));
    const int format = chosen(*cbArchEntrada);
    if (format < 1)
        RaiseCliError(QStringLiteral("Antes debe seleccionar el archivo de entrada."));
    mds.OpenArchSec(format);
    // Set right after the opening, so the sections are closed on every later way out, the errors
    // raised below included.
    const auto closeSections = qScopeGuard([&mds] { mds.CloseArchSec(); });
    if (mds.tbArch_Sec->IsEmpty())
        RaiseCliError(QStringLiteral("No se encontraron secciones asociadas al archivo."));
    const TDateTime reference = FechaReferencia();
    pcLiquidacion->SetActivePage(tsLiquidacion);
    TFileSection section;
    LoadFileSection(section, *mds.tbArch_Sec);
    const QString fileName = edArchivo->text().trimmed();
    TFBClientDataSet& rows = *MDC().tbCbteLiqBco;
    auto import = std::make_unique<TInputFile>(fileName);
    import->Section = section;
    import->Liquidacion = &rows;
    import->FecPago = reference;
    // The import writes to the table behind dsCbteLiqBco. Without the flag, a change of FEC_PAGOS
    // or GEN_NCR would make rowEdited post a row that is still being filled.
    m_importing = true;
    const auto here = rows.IsEmpty() ? TBookmark() : rows.GetBookmark();
    {
        // Declared first in the block, this guard runs last, also when the import raises: the
        // progress and the cursor are gone by then, the clerk's row is current again, and only
        // then do edits count as the clerk's. If there was no row to return to, it goes to the
        // first.
        const auto done = qScopeGuard([&] {
            if (rows.BookmarkValid(here))
                rows.GotoBookmark(here);
            else
                rows.First();
            m_importing = false;
        });
        ImportProgress progress(this);
        progress.Attach(*import, section.LineaIniDatos);
        import->OnAfterImport = [this](TCustomFileTXTImport*) { BuildCbtePie(); };
        // The block ends before the log is shown, so the log dialog opens with the normal cursor
        // and the rows back in place.
        const auto busy = NewCursorSnapshot();
        import->Execute();
    }
    // An import that reports nothing leaves no log row. Otherwise the log is kept whether or not
    // the box is ticked; the box decides just whether it is shown.
    if (!import->Log.isEmpty()) {
        const QString text = import->Log.join(QStringLiteral("\r\n"));
        const QString name = QFileInfo(fileName).fileName();
        keepLog(name, text);
        if (chkShowLog->isChecked())
            ShowTextDialog(LogCaption, text, QStringLiteral(" Archivo: %1").arg(name), 550, 725);
    }
}

void TdlgBcoCbteLiquidacion::keepLog(const QString& FileName, const QString& Text)
{
    using BcoCbteLiquidacionUnit::fieldOf;
    TFBClientDataSet& logs = *MDC().tbCbtePrcLogs;
    // The row is posted to the shared log table and goes to the server with the voucher, when
    // ApplyData passes that table to SaveCbte.
    logs.Append();
    fieldOf(logs, "PRC_ID")->SetAsInteger(BcoCbteLiquidacionUnit::FileLogProcess);
    fieldOf(logs, "ID")->SetAsInteger(-1);
    // Longer names are cut: one of 230 characters keeps its first 200.
    fieldOf(logs, "LOG_DESCRIPCION")->SetAsString(FileName.left(200));
    fieldOf(logs, "LOG_MSG")->SetAsString(Text);
    fieldOf(logs, "FEC_HORA")->SetAsDateTime(TDateTime::now());
    fieldOf(logs, "USR_ID")->SetAsInteger(::UserSession().UsrID);
    fieldOf(logs, "IS_COMPRESSED")->SetAsString(QStringLiteral("N"));
    logs.Post();
}

void TdlgBcoCbteLiquidacion::rowEdited(TField& Field)
{
    if (m_importing)
        return;
    TClientDataSet& rows = *Field.DataSet();
    // The clerk's change counts at once, as if Enter had been pressed.
    m_importing = true;
    const auto done = qScopeGuard([this] { m_importing = false; });
    // Total reads the table through a second cursor, which does not see a row still being edited,
    // so the row is posted before the total is rebuilt. The flag set above stops a change raised
    // by the post from coming back in here.
    if (rows.State() == dsEdit || rows.State() == dsInsert)
        rows.Post();
    BuildCbtePie();
}

Currency TdlgBcoCbteLiquidacion::Total() const
{
    TFBClientDataSet& rows = *MDC().tbCbteLiqBco;
    Currency total;
    if (!rows.Active())
        return total;
    // A cloned cursor walks the same rows without moving the clerk's current row or the grid. Rows
    // marked S with 100.00 and 25.50 and one marked N with 50.00 give 125.50.
    TClientDataSet cursor;
    cursor.CloneCursor(&rows, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        if (cursor.FieldByName(QStringLiteral("Procesar"))->AsString() == QLatin1String("S"))
            total += cursor.FieldByName(QStringLiteral("MONTO_IMPUT"))->AsCurrency();
    return total;
}

void TdlgBcoCbteLiquidacion::BuildCbtePie()
{
    // Can be called while the voucher or its footer is closed; there is nothing to write the total
    // to then.
    if (!DataSet() || !DataSet()->Active() || !MDC().tbCbtePie->Active())
        return;
    SetSettlementTotal(*DataSet(), Total());
}

void TdlgBcoCbteLiquidacion::PostData()
{
    using BcoCbteLiquidacionUnit::fieldOf;
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    fieldOf(cbte, "FEC_PAGOS")->SetValue(fieldOf(cbte, "FEC_IMPUT")->Value());
    // Without a condition above 0 the voucher keeps the COND_VTA_ID it already has.
    if (const int condition = GetCondVtaId(); condition > 0)
        fieldOf(cbte, "COND_VTA_ID")->SetAsInteger(condition);
    fieldOf(cbte, "CTA_ID")->SetAsInteger(frmCta->CtaID());
    fieldOf(cbte, "SALDO")->SetAsCurrency(Currency());
    // The total is rebuilt before the base posts, so that the voucher is posted with the amount of
    // its current rows.
    BuildCbtePie();
    TdlgBcoCbteCta::PostData();
}

void TdlgBcoCbteLiquidacion::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    Handled = true;
    try {
        TCbteData data;
        // The position tells SaveCbte what the rows are, so it must not shift: 6 holds the
        // liquidation rows, and 0 holds tbCbteDatos in the other voucher dialog too.
        data[0] = mdc.tbCbteDatos->DataWithRows();
        data[6] = mdc.tbCbteLiqBco->DataWithRows();
        mdc.SaveCbte({mdc.tbCbte, mdc.tbCbtePrcLogs}, data);
    } catch (...) {
        // After a failed save the voucher goes back to edit state so the clerk can correct it and
        // try again. Rethrowing skips the base step and the printing below.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
    TdlgBcoCbteCta::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

#include "moc_uBcoCbteLiquidacion.cpp"

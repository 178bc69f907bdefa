/*
 * Runs the windows of the government lists from a description: VatBookReport or OperationsReport
 * fills a TGovernmentReport, and the browser builds its data sets, filters and actions from it.
 * FormCreate sets the periods and opens the choices of reports and file formats; the list itself
 * stays closed until Consultar. Consultar, Imprimir and Generar then work independently, each with
 * its own pair of dates. The Book flag decides whether the process id goes along with the query
 * and the report, and whether the columns come from the query or from the description.
 */
#include "qntrcli/core/PeriodEdits.h"
#include "qntrcli/fiscal/GovernmentReportBrowser.h"

#include "common/Conversions.h"
#include "common/ToolBox.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/FieldText.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/files/uOutputFiles.h"
#include "qntrcli/fiscal/FiscalVoucherViewer.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>

namespace GovernmentReportBrowserUnit {

// The formats a process allows are its filter list of this kind.
constexpr int FileFormatsList = 15;

void addDates(QFormLayout* Fields, TDateEdit* From, TDateEdit* To)
{
    Fields->addRow(QStringLiteral("Desde :"), From);
    Fields->addRow(QStringLiteral("Hasta :"), To);
}

// Ties a choice list to its combo: Key is the value the combo yields, Caption the text it shows.
// The Delete key empties the choice, which also disables the action that depends on it.
void bindLookup(TFBClientDataSet& List, TDataSource& Source, TLookupComboBox& Combo, const char* Key,
                const char* Caption)
{
    Source.SetDataSet(&List);
    Combo.SetListSource(&Source);
    Combo.SetKeyFieldNames(QString::fromLatin1(Key));
    Combo.SetListFieldNames(QString::fromLatin1(Caption));
    Combo.SetClearKey(Qt::Key_Delete);
}

// Money is told by its declared type, not by the field's name: a BCD of precision 18 with scale 2
// or 4 counts, one with scale 3 or precision 15 does not.
bool isMoney(const TField& Field)
{
    return Field.DataType() == ftBCD && Field.Precision() == 18 && (Field.Scale() == 2 || Field.Scale() == 4);
}

GridColumn column(const char* Field, const char* Caption, bool Summed = false)
{
    GridColumn result;
    result.fieldName = QString::fromLatin1(Field);
    // Captions carry accents, as in "Año", so they are read as UTF-8; field names are plain ASCII.
    result.caption = QString::fromUtf8(Caption);
    if (Summed)
        result.footerSummary = TcxSummaryKind::skSum;
    return result;
}

} // namespace GovernmentReportBrowserUnit

// Columns stays empty, as a book takes them from its query. The list and the report may belong to
// different processes, hence the two ids.
TGovernmentReport VatBookReport(const QString& Caption, const QString& DataSetName, const QString& Provider,
                                int ListPrcID, int ReportPrcID, const QString& DefaultFileName)
{
    TGovernmentReport report;
    report.Caption = Caption;
    report.DataSetName = DataSetName;
    report.Provider = Provider;
    report.Module = &MDR().shcMDR();
    report.Book = true;
    report.ListPrcID = ListPrcID;
    report.ReportPrcID = ReportPrcID;
    // A book's files are those of the book's own process.
    report.FilePrcID = ListPrcID;
    report.DefaultFileName = DefaultFileName;
    report.QueryGroup = QStringLiteral("Consultas");
    report.ReportGroup = QStringLiteral("Listados");
    report.PrintCaption = QStringLiteral("Vista Previa");
    return report;
}

TGovernmentReport OperationsReport(const QString& Caption, const QString& DataSetName, const QString& Provider,
                                   int PrcID, const QList<GridColumn>& ExtraColumns)
{
    using GovernmentReportBrowserUnit::column;
    // Book, ListPrcID and DefaultFileName keep their defaults: no process id is sent with the
    // list, and files are offered without a name.
    TGovernmentReport report;
    report.Caption = Caption;
    report.DataSetName = DataSetName;
    report.Provider = Provider;
    report.Module = &RequireModule<TMDQ>().shcMDQ();
    report.ReportPrcID = PrcID;
    report.FilePrcID = PrcID;
    report.QueryGroup = QStringLiteral("Consulta");
    report.ReportGroup = QStringLiteral("Reportes");
    report.PrintCaption = QStringLiteral("Imprimir");
    // The order here is the order on screen: the client's columns, twelve months, the total, then
    // the extra columns.
    report.Columns = {column("ANIO", "Año"),         column("NRO_SOC", "Nro. Socio"), column("RZ_SOC", "Razón Social"),
                      column("CUIT", "CUIT"),        column("DESCRIPCION", "Último comprobante")};
    for (const char* month : {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO", "SEPTIEMBRE",
                              "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"}) {
        const QString name = QString::fromLatin1(month);
        // The caption is derived from the field name: "ENERO" becomes "E" + "nero" = "Enero". The
        // temporary UTF-8 buffer lives until the call returns, by which time column has copied it.
        report.Columns.append(column(month, (name.left(1) + name.mid(1).toLower()).toUtf8().constData(), true));
    }
    report.Columns.append(column("TOTAL", "Total", true));
    report.Columns.append(ExtraColumns);
    return report;
}

// The initialisers read the Report argument and not m_report, which is declared last and so is
// filled after all the others. The source's name comes from the data set's by swapping its first
// two letters, "tbVentas" giving "dsVentas", so DataSetName needs a two-letter prefix.
TGovernmentReportBrowser::TGovernmentReportBrowser(const TGovernmentReport& Report, QWidget* owner)
    : TSearchBrowser(owner)
    , tbList(CreateComponent<TFBClientDataSet>(Report.DataSetName))
    , dsList(CreateComponent<TDataSource>(QStringLiteral("ds") + Report.DataSetName.mid(2)))
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , dsReportes(CreateComponent<TDataSource>(QStringLiteral("dsReportes")))
    , tbArchivos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArchivos")))
    , dsArchivos(CreateComponent<TDataSource>(QStringLiteral("dsArchivos")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , edRepDesde(CreateComponent<TDateEdit>(QStringLiteral("edRepDesde")))
    , edRepHasta(CreateComponent<TDateEdit>(QStringLiteral("edRepHasta")))
    , edFileDesde(CreateComponent<TDateEdit>(QStringLiteral("edFileDesde")))
    , edFileHasta(CreateComponent<TDateEdit>(QStringLiteral("edFileHasta")))
    , cbReportes(CreateComponent<TLookupComboBox>(QStringLiteral("cbReportes")))
    , cbArchivos(CreateComponent<TLookupComboBox>(QStringLiteral("cbArchivos")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acImprimir(CreateAction(QStringLiteral("acImprimir"), Report.PrintCaption))
    , acGenerar(CreateAction(QStringLiteral("acGenerar"), QStringLiteral("Generar")))
    , m_report(Report)
{
    using namespace GovernmentReportBrowserUnit;
    tbList->SetRemoteServer(Report.Module);
    tbList->SetProviderName(Report.Provider);
    tbList->Params().CreateParam(ftDate, QStringLiteral("FEC_INI"), TParamType::Input);
    tbList->Params().CreateParam(ftDate, QStringLiteral("FEC_FIN"), TParamType::Input);
    // Only a book's provider gets the process id; Consultar sets it under the same condition, and
    // the two must change together.
    if (Report.Book)
        tbList->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    dsList->SetDataSet(tbList);
    grdBrowser()->SetDataSource(dsList);
    for (const GridColumn& column : Report.Columns)
        grdBrowser()->AddColumn(column);
    // The footer shows the sums of the months and the total, which only the fixed columns define;
    // a book has none.
    grdBrowser()->SetFooterVisible(!Report.Book);

    tbReportes->SetRemoteServer(&MDR().shcMDR());
    tbReportes->SetProviderName(QStringLiteral("prReportes"));
    // Filled in by FormCreate, just before the list of reports is opened.
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    bindLookup(*tbReportes, *dsReportes, *cbReportes, "REP_SYS_ID", "REP_SYS");
    tbArchivos->SetRemoteServer(&RequireModule<TMDO>().shcMDO());
    tbArchivos->SetProviderName(QStringLiteral("prArchivos"));
    bindLookup(*tbArchivos, *dsArchivos, *cbArchivos, "ARCH_ID", "ARCH_DSCR");

    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acImprimir->SetOnExecute([this](TAction&) { Imprimir(); });
    // An action is offered only while its combo holds a choice; Imprimir and Generar test it
    // again, as both are public and can be called directly.
    acImprimir->SetOnUpdate([this](TAction& action) { action.SetEnabled(!cbReportes->EditValue().isEmptyOrNull()); });
    acGenerar->SetOnExecute([this](TAction&) { Generar(); });
    acGenerar->SetOnUpdate([this](TAction& action) { action.SetEnabled(!cbArchivos->EditValue().isEmptyOrNull()); });
    // The browser's view action opens the voucher of the current row; with the list still closed
    // or empty it does nothing.
    acView()->SetOnExecute([this](TAction&) { ShowFiscalVoucher(*tbList); });

    TNavBarGroup* query = nbNavBar()->AddGroup(Report.QueryGroup);
    InsertComponent(query, QStringLiteral("nbConsulta"));
    addDates(AddNavGroupFields(query), edDesde, edHasta);
    query->AddLink(acConsultar);
    TNavBarGroup* reports = nbNavBar()->AddGroup(Report.ReportGroup);
    InsertComponent(reports, QStringLiteral("nbReportes"));
    QFormLayout* reportFields = AddNavGroupFields(reports);
    reportFields->addRow(QStringLiteral("Reporte :"), cbReportes);
    addDates(reportFields, edRepDesde, edRepHasta);
    reports->AddLink(acImprimir);
    TNavBarGroup* files = nbNavBar()->AddGroup(QStringLiteral("Archivos"));
    InsertComponent(files, QStringLiteral("nbArchivos"));
    QFormLayout* fileFields = AddNavGroupFields(files);
    fileFields->addRow(QStringLiteral("Archivo :"), cbArchivos);
    addDates(fileFields, edFileDesde, edFileHasta);
    files->AddLink(acGenerar);
    // The file group starts folded for a book and open for the other lists.
    files->SetExpanded(!Report.Book);
    EnterMovesThroughNavFields();
}

void TGovernmentReportBrowser::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(m_report.Caption);
    // The window only lists: the browser's own search is hidden and insert, edit and delete are
    // turned off, leaving the period as the filter.
    SetHideSearch(true);
    SetReadOnly(true);
    SetAllowInsert(false);
    SetAllowEdit(false);
    SetAllowDelete(false);
    // All three periods start as the whole month of the session's work date, not of today: a work
    // date of 15 March gives 1 to 31 March.
    const TDateTime workDate = ::UserSession().WorkDate;
    for (TDateEdit* from : {edDesde, edRepDesde, edFileDesde})
        from->setText(DateToStr(FirstDayOfMonth(workDate)));
    for (TDateEdit* to : {edHasta, edRepHasta, edFileHasta})
        to->setText(DateToStr(LastDayOfMonth(workDate)));
    // The process id has to be set before opening, since the provider selects the reports with it.
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(m_report.ReportPrcID);
    tbReportes->Open();
    // The combo is refreshed after its data set is opened, so that it offers the rows just read.
    cbReportes->RefreshList();
    openFileFormats();
}

// Limits the formats to those the process allows, whose ids come from the service as nothing, a
// single value or an array.
void TGovernmentReportBrowser::openFileFormats()
{
    const Variant formats = GetCbteService().GetPrcFilterIds(m_report.FilePrcID,
                                                             GovernmentReportBrowserUnit::FileFormatsList);
    // An array without elements is tested apart from null, so both end up as "no formats".
    const bool none = formats.isEmptyOrNull() || (formats.isArray() && formats.array().isEmpty());
    tbArchivos->ClearConditions();
    // The condition needs a list in each case: no ids become {-1}, so the list is limited to that
    // id instead of being left unfiltered; a single 7 becomes {7}; an array goes in as it is.
    tbArchivos->AddCondition(QStringLiteral("ARCH_ID"),
                             none ? Variant::arrayOf({-1})
                                  : (formats.isArray() ? formats : Variant::arrayOf({formats})),
                             coInList, false);
    tbArchivos->Open();
    cbArchivos->RefreshList();
}

void TGovernmentReportBrowser::FormClose(TCloseAction& action)
{
    tbArchivos->Close();
    tbReportes->Close();
    tbList->Close();
    TSearchBrowser::FormClose(action);
}

void TGovernmentReportBrowser::Consultar()
{
    // The period is read before the old list is closed, ahead of any change to the data set.
    const PeriodRange range = TypedPeriod(*edDesde, *edHasta);
    // Held in a variable so that the cursor lasts until the method returns, also when opening the
    // list throws.
    const auto hourglass = NewCursorSnapshot();
    // Closed first, so that the new parameters take effect with the Open below and a second query
    // does not keep the rows of the first.
    tbList->Close();
    tbList->ClearConditions();
    tbList->Params().ParamByName(QStringLiteral("FEC_INI")).SetAsDateTime(range.from);
    tbList->Params().ParamByName(QStringLiteral("FEC_FIN")).SetAsDateTime(range.to);
    if (m_report.Book)
        tbList->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(m_report.ListPrcID);
    // Every row at once: the browser's packets would stop at its packet size.
    tbList->SetFetchOnDemand(false);
    // -1 asks for all the rows in one packet.
    tbList->SetPacketRecords(-1);
    tbList->Open();
    // Must follow Open: a book's fields are known only once its query has returned.
    if (m_report.Book)
        showBookColumns();
}

void TGovernmentReportBrowser::showBookColumns()
{
    // The formats are set on the fields before the grid builds its columns from them.
    for (int i = 0; i < tbList->FieldCount(); ++i) {
        TField* field = tbList->Fields(i);
        if (GovernmentReportBrowserUnit::isMoney(*field))
            field->SetDisplayFormat(CurrencyDisplayFormat());
    }
    // Clears the columns of the previous query, then makes one set from the fields now present;
    // without this a second query would add to the first. The widths are fitted last, once columns
    // and formats are in place.
    grdBrowser()->SetColumns({});
    grdBrowser()->CreateAllItems();
    grdBrowser()->ApplyBestFitAll();
    grdBrowser()->setFocus();
}

void TGovernmentReportBrowser::Imprimir()
{
    const Variant report = cbReportes->EditValue();
    if (report.isEmptyOrNull())
        return;
    const PeriodRange range = TypedPeriod(*edRepDesde, *edRepHasta);
    TVariables variables;
    // The report takes its dates as FEC_DESDE and FEC_HASTA, whereas the list's provider calls
    // them FEC_INI and FEC_FIN.
    variables.SetValue(QStringLiteral("FEC_DESDE"), Variant(range.from));
    variables.SetValue(QStringLiteral("FEC_HASTA"), Variant(range.to));
    // A book passes the report's process, not the list's, which may be a different one.
    if (m_report.Book)
        variables.SetValue(QStringLiteral("PRC_ID"), m_report.ReportPrcID);
    MDR().RunSysReport(report.toInt(), variables);
}

void TGovernmentReportBrowser::Generar()
{
    const Variant format = cbArchivos->EditValue();
    if (format.isEmptyOrNull())
        return;
    const PeriodRange range = TypedPeriod(*edFileDesde, *edFileHasta);
    // The file's own dates are used, so it can cover another period than the list on screen.
    GenerateOutputFile(format.toInt(), m_report.DefaultFileName, range.from, range.to);
}

#include "moc_GovernmentReportBrowser.cpp"

/*
 * Edits a report template: its name and note are bound to the row of MDR().tbRepTpl, while its
 * design lives in m_report until the save. OpenDesigner loads the stored design into m_report,
 * gathers the data sets it may read and runs the designer. m_designed remembers that the design
 * was changed; it drives the state text, makes IsDataModified true and tells PostData to write the
 * blob.
 */
#include "qntrcli/reports/uRepTplDlg.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/BoundControls.h"
#include "report/Report.h"
#include "report/ReportDesigner.h"
#include "report/uDBReport.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TdlgRepTpl::TdlgRepTpl(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRepTpl(BoundControls::SourceOf(*this, u"dsRepTpl"_qs, MDR().tbRepTpl))
    , acDesign(CreateAction(u"acDesign"_qs, u"Diseñar"_qs))
    , m_report(std::make_unique<TReport>())
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edNombre = Bound<TDBTextEdit>(*this, u"edNombre"_qs, ClientArea(), dsRepTpl, "TPL_NOMBRE");
    layout->addRow(u"Nombre :"_qs, edNombre);
    auto* blob = new QHBoxLayout;
    edPlantilla = new QLineEdit(ClientArea());
    edPlantilla->setReadOnly(true);
    blob->addWidget(edPlantilla);
    btnDesign = new QToolButton(ClientArea());
    btnDesign->setDefaultAction(acDesign);
    blob->addWidget(btnDesign);
    layout->addRow(u"Plantilla :"_qs, blob);
    edNota = Bound<TDBMemo>(*this, u"edNota"_qs, ClientArea(), dsRepTpl, "NOTA");
    layout->addRow(u"Nota :"_qs, edNota);

    acDesign->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView); });
    acDesign->SetOnExecute([this](TAction&) { OpenDesigner(); });
    // A replaceable function that must return whether the design changed, since OpenDesigner sets
    // m_designed from its answer.
    RunDesigner = [this](TReport& report, const QString& caption) {
        TReportDesigner designer(report, this);
        designer.setWindowTitle(caption);
        designer.exec();
        return designer.Changed();
    };
}

TdlgRepTpl::~TdlgRepTpl() = default;

void TdlgRepTpl::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(u"Plantilla"_qs);
    SetDataSet(MDR().tbRepTpl);
}

void TdlgRepTpl::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    showTemplateState();
}

void TdlgRepTpl::showTemplateState()
{
    const bool stored = !DataSet()->FieldByName(u"REP_TPL"_qs)->IsNull();
    // An unsaved design takes precedence over the stored one: a row with a blob shows "(guardada)"
    // until the designer reports a change, then "(modificada)".
    edPlantilla->setText(m_designed ? u"(modificada)"_qs : stored ? u"(guardada)"_qs : u"(vacía)"_qs);
}

void TdlgRepTpl::OpenDesigner()
{
    TMDR& mdr = MDR();
    TClientDataSet& row = *DataSet();
    QList<TReportDataLink*> links;
    const TField* stored = row.FieldByName(u"REP_TPL"_qs);
    const int templateId = row.FieldByName(u"REP_TPL_ID"_qs)->AsInteger();
    if (stored->IsNull()) {
        mdr.AddDesignerDatasets(links, 0);
    } else {
        mdr.AddDesignerDatasets(links, mdr.GetRepSysIDByTpl(templateId));
        // Once changed, m_report is newer than the blob; loading again on a second opening would
        // throw away the unsaved design.
        if (!m_designed)
            LoadReportFromBlob(*m_report, row, u"REP_TPL"_qs);
    }
    if (!TMDR::IsDatasetListEmpty(&links))
        TMDR::RefreshReportDatasets(links);
    // Whatever else the template reads comes too, so its preview shows its data.
    for (int i = 0; i < mdr.DataLinks().Count(); ++i) {
        TReportDataLink& link = mdr.DataLinks().Item(i);
        // Links already gathered are skipped, so none is refreshed or added twice; the others come
        // in only if the template reads them by their user name.
        if (links.contains(&link) || !m_report->Template().ReadsLink(link.UserName))
            continue;
        try {
            TMDR::RefreshReportDatasets({&link});
        } catch (const Exception&) {
            // A dataset that needs the report's filters opens when the preview prepares it.
        }
        links.append(&link);
    }
    // m_report outlives each designer run, so the links of the previous opening are dropped before
    // the current ones go in.
    m_report->DataLinks().Clear();
    for (TReportDataLink* link : links)
        m_report->DataLinks().Add(*link);
    const QString name = row.FieldByName(u"TPL_NOMBRE"_qs)->AsString();
    // Template 12 named "Ventas" gives "12_Ventas"; a row with no positive id yet gives just
    // "Ventas".
    m_fileName = templateId < 1 ? name : u"%1_%2"_qs.arg(templateId).arg(name);
    m_report->SetReportName(name);
    if (RunDesigner(*m_report, name))
        m_designed = true;
    showTemplateState();
}

void TdlgRepTpl::PostData()
{
    TClientDataSet& row = *DataSet();
    // A row with no blob is written even if the designer was never opened, so a new template is
    // stored with the blank report. The row must be in edit or insert state before the blob is
    // assigned, and the blob must be in place before the inherited post.
    if (row.FieldByName(u"REP_TPL"_qs)->IsNull() || m_designed) {
        if (row.State() != dsEdit && row.State() != dsInsert)
            row.Edit();
        SaveReportToBlob(*m_report, row, u"REP_TPL"_qs);
    }
    TDataBaseDialog::PostData();
}

bool TdlgRepTpl::IsDataModified()
{
    // Design changes stay in m_report and not in the row, so the inherited test alone would miss
    // them.
    return TDataBaseDialog::IsDataModified() || m_designed;
}

#include "moc_uRepTplDlg.cpp"

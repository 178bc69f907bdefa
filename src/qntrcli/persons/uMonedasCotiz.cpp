/*
 * Lists currency rates by currency and date range and provides the dialog that inserts or shows
 * one. A single catalog description, built on first use, tells the generic catalog code which
 * fields, lists and dialog to use. The dialog rearranges the editors made by its base class into
 * two groups and checks each rate before posting. The browser borrows the shared currency list
 * from opening to closing, and each query closes its own dataset, rebuilds the conditions and
 * opens it again.
 */
#include "qntrcli/persons/uMonedasCotiz.h"

#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/core/uAppToolsDates.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/CurrencyRateRules.h"
#include "common/DateTime.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/NavBar.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"

#include <QBoxLayout>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace MonedasCotizUnit {

// The part before the semicolon formats positive values and zero, the part after it negative ones:
// 1234.5 shows a dollar sign, a space, grouped thousands and four decimals, and -1234.5 has a
// minus in place of the space.
const QString RateFormat = QStringLiteral("$ ,0.0000;$-,0.0000");

TCatalogMember member()
{
    TCatalogMember result;
    result.Action = QStringLiteral("acMonedasCotiz");
    result.Browser = QStringLiteral("wndMonedasCotiz");
    result.Caption = QStringLiteral("Cotizaciones de monedas");
    result.Module = QStringLiteral("rdmMDG");
    result.ListProvider = QStringLiteral("prMdasCotz");
    result.List = QStringLiteral("tbMdasCotz");
    result.Dialog = QStringLiteral("dlgMonedaCotiz");
    result.DialogCaption = QStringLiteral("Cotización de moneda");
    result.Key = QStringLiteral("MDA_COTZ_ID");
    // The record is given as a function, so the module is looked up when the record is needed and
    // not when this description is built.
    result.Record = [] { return TCustomDM::Find<TMDG>()->tbMdaCotz; };
    // Both currency fields pick from the same list by MDA_ID, so they differ only in name and
    // label. Labels are read as UTF-8 because they may hold accents; field names are plain
    // Latin-1.
    auto currency = [](const char* name, const char* label) {
        TCatalogField field = CatalogField(QString::fromLatin1(name), QString::fromUtf8(label), TCatalogEditor::Lookup);
        field.LookupList = QStringLiteral("tbMonedas");
        field.LookupKey = QStringLiteral("MDA_ID");
        field.LookupField = QStringLiteral("MONEDA");
        return field;
    };
    auto typed = [](const char* name, const char* label, TCatalogEditor editor) {
        return CatalogField(QString::fromLatin1(name), QString::fromUtf8(label), editor);
    };
    // Venta and Compra appear twice as labels. The dialog's constructor moves each pair into a
    // titled group, which tells them apart.
    result.Fields = {currency("MDA_DST_ID", "Moneda : "),
                     currency("MDA_ORG_ID", "Con respecto a : "),
                     typed("FECHA", "Fecha : ", TCatalogEditor::Date),
                     typed("HORA", "Hora : ", TCatalogEditor::Text),
                     typed("COTZ_OFICIAL_VTA", "Venta : ", TCatalogEditor::Text),
                     typed("COTZ_OFICIAL_CPRA", "Compra : ", TCatalogEditor::Text),
                     typed("COTZ_INFORMAL_VTA", "Venta : ", TCatalogEditor::Text),
                     typed("COTZ_INFORMAL_CPRA", "Compra : ", TCatalogEditor::Text)};
    result.RunDialog = [](const TCatalogMember& rate, int Mode) {
        auto dialog = CreateUnownedForm<TdlgMonedaCotiz>(rate);
        return dialog->ShowWithParamsNoResult({Mode, 0});
    };
    return result;
}

// A dialog as wide as its title in the window manager's frame: the title,
// bold, centred between the icon on one side and three buttons about two
// lines high on the other, keeps the buttons' room and a margin on either
// side. Narrower, a frame cut it to «Cotización d…».
int titleBarWidth(const QWidget& dialog, const QString& title)
{
    // Measured in bold, as the title is drawn, since bold text is wider and the plain font would
    // give too small a width.
    QFont bold = dialog.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(title) + 2 * (3 * 2 + 2) * metrics.height();
}

// "Name [symbol]".
QString currencyText(TClientDataSet& rate, const char* name, const char* symbol)
{
    return QStringLiteral("%1 [%2]")
        .arg(rate.FieldByName(QString::fromLatin1(name))->AsString(),
             rate.FieldByName(QString::fromLatin1(symbol))->AsString());
}

} // namespace MonedasCotizUnit

TFBClientDataSet& TwndMonedasCotiz::currencies()
{
    // The list belongs to the shared module; this window only borrows it and must not delete it.
    return *TCustomDM::Find<TMDL>()->List(QStringLiteral("tbMonedas"));
}

const TCatalogMember& MonedaCotizMember()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for dialogs and browsers that hold on to it.
    static const TCatalogMember rate = MonedasCotizUnit::member();
    return rate;
}

void InsertMonedaCotiz()
{
    InsertCatalogRecord(MonedaCotizMember());
}

void ViewMonedaCotiz(TFBClientDataSet& List)
{
    ViewCatalogRecord(MonedaCotizMember(), List);
}

// The base constructor has already made a labelled row for each field. The cast below relies on
// the client area having a form layout, so a different layout in the base would break it.
TdlgMonedaCotiz::TdlgMonedaCotiz(QWidget* owner, const TCatalogMember& Member)
    : TdlgCatalog(owner, Member)
{
    // The rates go in two groups, official and not.
    auto* layout = static_cast<QFormLayout*>(ClientArea()->layout());
    // Each entry gives a group's title followed by its selling and buying fields; the names must
    // match those in the catalog description, or no editor is found to move.
    for (const auto& [caption, sell, buy] :
         {std::tuple{" Cotización Oficial ", "COTZ_OFICIAL_VTA", "COTZ_OFICIAL_CPRA"},
          std::tuple{" Cotización No Oficial ", "COTZ_INFORMAL_VTA", "COTZ_INFORMAL_CPRA"}}) {
        auto* group = new QGroupBox(QString::fromUtf8(caption), ClientArea());
        auto* rates = new QFormLayout(group);
        for (const char* field : {sell, buy}) {
            QWidget* editor = Editor(QString::fromLatin1(field));
            // Taking a row detaches its label and editor without deleting them, so both can move
            // into the group, whereas removing the row would destroy them. The two layout items
            // then belong to this code, which is why they are deleted below while the widgets live
            // on.
            const QFormLayout::TakeRowResult row = layout->takeRow(editor);
            rates->addRow(row.labelItem->widget(), editor);
            delete row.labelItem;
            delete row.fieldItem;
        }
        layout->addRow(group);
    }
    // The currency of reference is shown but cannot be changed by the user in any mode.
    Editor(QStringLiteral("MDA_ORG_ID"))->setEnabled(false);
    // Taking the larger value keeps a minimum width already set by the base if that is wider than
    // the title needs.
    setMinimumWidth(std::max(minimumWidth(), MonedasCotizUnit::titleBarWidth(*this, Member.DialogCaption)));
}

void TdlgMonedaCotiz::InitForm()
{
    TdlgCatalog::InitForm();
    // The currency of an existing rate is fixed; it can be chosen only when a new rate is entered.
    // This runs after the base InitForm so that its own setup does not undo it.
    if (Mode() == dmEdit || Mode() == dmView)
        Editor(QStringLiteral("MDA_DST_ID"))->setEnabled(false);
}

void TdlgMonedaCotiz::PostData()
{
    // The server refuses them too; here the clerk is taken to the rate.
    for (const QString& field : CurrencyRateFields()) {
        // Fields are checked in the order of the list and the first refusal stops the save, so the
        // user corrects one rate at a time. An empty text means the rate is accepted.
        const QString refusal = CurrencyRateRefusal(field, DataSet()->FieldByName(field)->AsCurrency());
        if (refusal.isEmpty())
            continue;
        // The focus moves before the error is raised, because raising it leaves the method and the
        // base post is not reached.
        if (QWidget* editor = Editor(field))
            editor->setFocus();
        RaiseCliError(refusal);
    }
    TdlgCatalog::PostData();
}

TwndMonedasCotiz::TwndMonedasCotiz(QWidget* owner)
    : TSearchBrowser(owner)
    , tbMdasCotz(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMdasCotz")))
    , dsMdasCotz(CreateComponent<TDataSource>(QStringLiteral("dsMdasCotz")))
    , dsMonedas(CreateComponent<TDataSource>(QStringLiteral("dsMonedas")))
    , cbMonedas(CreateComponent<TLookupComboBox>(QStringLiteral("cbMonedas")))
    , edFecDesde(CreateComponent<TDateEdit>(QStringLiteral("edFecDesde")))
    , edFecHasta(CreateComponent<TDateEdit>(QStringLiteral("edFecHasta")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
{
    // The connection, provider and fields are set up before any open; the dataset stays closed
    // until the user runs a query.
    tbMdasCotz->SetRemoteServer(&m_shcMDG);
    tbMdasCotz->SetProviderName(QStringLiteral("prMdasCotz"));
    declareFields();
    tbMdasCotz->OnCalcFields = [this](TClientDataSet& dataSet) { mdasCotzCalcFields(dataSet); };
    dsMdasCotz->SetDataSet(tbMdasCotz);
    grdBrowser()->SetDataSource(dsMdasCotz);
    // Columns marked false are still added to the grid, only hidden.
    for (const auto& [field, visible] : std::initializer_list<std::pair<const char*, bool>>{
             {"MdaDstFull", true},
             {"MdaOrgFull", true},
             {"FECHA", true},
             {"HORA", true},
             {"COTZ_OFICIAL_VTA", true},
             {"COTZ_OFICIAL_CPRA", true},
             {"COTZ_INFORMAL_VTA", true},
             {"COTZ_INFORMAL_CPRA", true},
             {"FEC_ALTA", true},
             {"MDA_COTZ_ID", false},
             {"USR_NAME", false},
             {"MDA_COTZ_REL_ID", false},
         }) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.visible = visible;
        grdBrowser()->AddColumn(column);
    }
    // Only the link to the currency list is made here; FormCreate opens the list, so the box has
    // nothing to offer before that.
    dsMonedas->SetDataSet(&currencies());
    cbMonedas->SetListSource(dsMonedas);
    cbMonedas->SetKeyFieldNames(QStringLiteral("MDA_ID"));
    cbMonedas->SetListFieldNames(QStringLiteral("MONEDA"));
    // Delete empties the box, which Consultar reads as a query over all currencies.
    cbMonedas->SetClearKey(Qt::Key_Delete);
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acInsert()->SetOnExecute([](TAction&) { InsertMonedaCotiz(); });
    acView()->SetOnExecute([this](TAction&) { ViewMonedaCotiz(*tbMdasCotz); });
    addQueryControls();
}

void TwndMonedasCotiz::addQueryControls()
{
    TNavBarGroup* group = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(group, QStringLiteral("nbConsulta"));
    QFormLayout* fields = AddNavGroupFields(group);
    fields->addRow(QStringLiteral("Moneda :"), cbMonedas);
    fields->addRow(QStringLiteral("Desde :"), edFecDesde);
    fields->addRow(QStringLiteral("Hasta :"), edFecHasta);
    group->AddLink(acConsultar);
    // Enter in either date box runs the query; the currency box is not included.
    RunQueryOnEnter(*acConsultar, {edFecDesde, edFecHasta});
}

void TwndMonedasCotiz::declareFields()
{
    // The two calculated texts fit their 20 characters: a name of up to 10, a space, two brackets
    // and a symbol of up to 3 make 16 at most.
    DeclareLabelledFields(*tbMdasCotz, {
             {"MDA_COTZ_ID", ftInteger, 0, "Id."},
             {"MDA_ORG_ID", ftSmallint, 0, "Moneda origen"},
             {"MDA_DST_ID", ftSmallint, 0, "Moneda"},
             {"FECHA", ftDate, 0, "Fecha"},
             {"HORA", ftTime, 0, "Hora"},
             {"COTZ_OFICIAL_VTA", ftBCD, 0, "Cotiz. Venta"},
             {"COTZ_OFICIAL_CPRA", ftBCD, 0, "Cotiz. Compra"},
             {"COTZ_INFORMAL_VTA", ftBCD, 0, "Cotiz. Informal Venta"},
             {"COTZ_INFORMAL_CPRA", ftBCD, 0, "Cotiz. Informal Compra"},
             {"FEC_ALTA", ftDateTime, 0, "Fec. Alta"},
             {"USR_ID", ftSmallint, 0, "USR_ID"},
             {"MDA_COTZ_REL_ID", ftInteger, 0, "Id. Rel."},
             {"MONEDA_ORG", ftString, 10, "MONEDA_ORG"},
             {"SIMBOLO_ORG", ftString, 3, "SIMBOLO_ORG"},
             {"MONEDA_DST", ftString, 10, "MONEDA_DST"},
             {"SIMBOLO_DST", ftString, 3, "SIMBOLO_DST"},
             {"USR_NAME", ftString, 50, "Usuario"},
             {"MdaOrgFull", ftString, 20, "Con respecto a", fkInternalCalc},
             {"MdaDstFull", ftString, 20, "Moneda", fkInternalCalc},
         });
    // The format is set on the declared fields, so this loop has to follow the declaration.
    for (const char* rate : {"COTZ_OFICIAL_VTA", "COTZ_OFICIAL_CPRA", "COTZ_INFORMAL_VTA", "COTZ_INFORMAL_CPRA"})
        tbMdasCotz->FieldByName(QString::fromLatin1(rate))->SetDisplayFormat(MonedasCotizUnit::RateFormat);
}

void TwndMonedasCotiz::mdasCotzCalcFields(TClientDataSet& DataSet)
{
    using MonedasCotizUnit::currencyText;
    // Both texts are stored with the row as internally calculated fields, so other calculation
    // passes have nothing to do.
    if (DataSet.State() != dsInternalCalc)
        return;
    DataSet.FieldByName(QStringLiteral("MdaOrgFull"))->SetAsString(currencyText(DataSet, "MONEDA_ORG", "SIMBOLO_ORG"));
    DataSet.FieldByName(QStringLiteral("MdaDstFull"))->SetAsString(currencyText(DataSet, "MONEDA_DST", "SIMBOLO_DST"));
}

void TwndMonedasCotiz::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Cotizaciones de monedas"));
    // Existing rates can only be viewed from this window; new ones are added by inserting.
    acEdit()->SetVisible(false);
    acDelete()->SetVisible(false);
    // The session's work date is used, not the computer's clock. With both boxes on the same day,
    // the first query covers just that day.
    const QString today = DateToStr(::UserSession().GetWorkDate());
    edFecDesde->setText(today);
    edFecHasta->setText(today);
    // Paired with the CloseRef in FormClose. The list is shared with other users of the module, so
    // it is not opened or closed directly.
    currencies().OpenRef();
}

void TwndMonedasCotiz::FormClose(TCloseAction& action)
{
    currencies().CloseRef();
    TSearchBrowser::FormClose(action);
}

// Runs the query from what the controls hold at that moment; nothing is kept from the previous
// one.
void TwndMonedasCotiz::Consultar()
{
    const TDateTime from = DateFromOrMin(TypedDate(edFecDesde->text()));
    const TDateTime to = DateToOrMax(TypedDate(edFecHasta->text()));
    const Variant chosen = cbMonedas->EditValue();
    // No choice becomes -1, which adds no currency condition below. Choosing the currency with id
    // 3 limits the rows to MDA_DST_ID = 3, the quoted currency and not the one of reference.
    const int currency = chosen.isEmptyOrNull() ? -1 : chosen.toInt();
    tbMdasCotz->Close();
    // Without this the conditions of the previous query would remain and be combined with the new
    // ones, narrowing the result each time.
    tbMdasCotz->ClearConditions();
    if (currency > 0)
        tbMdasCotz->AddCondition(QStringLiteral("MONEDAS_COTZ.MDA_DST_ID"), currency, coEqual, true);
    // The date range is added for every query, whether or not a currency is chosen, and includes
    // both end days.
    tbMdasCotz->AddCondition(QStringLiteral("MONEDAS_COTZ.FECHA"), Variant::arrayOf({from, to}), coBetween, true);
    SetFetchAll(true);
    tbMdasCotz->Open();
}

#include "moc_uMonedasCotiz.cpp"

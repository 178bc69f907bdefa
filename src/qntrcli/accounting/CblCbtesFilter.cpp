/*
 * Offers the voucher search filters and turns them into query parameters. Open loads the entities
 * and resets the filters; each change of entity then reloads the voucher definitions that belong
 * to it. SetParams copies the choice into a dataset whose parameters must already exist, which
 * DeclareCbtesCblFields sees to when SelectionParams is true. The same function declares the
 * voucher columns, with the display of the entry date and the calculated description.
 */
#include "qntrcli/accounting/CblCbtesFilter.h"

#include "common/Conversions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/CblDateRange.h"
#include "qntrcli/accounting/CblGrids.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDB.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>

namespace CblCbtesFilterUnit {

constexpr int VoucherProcess = 63;
constexpr quint8 OpEqual = 1;

QString dateCaption(const QString& field)
{
    static const QHash<QString, QString> captions{{u"FEC_CBL"_qs, u"Fec. Contable"_qs},
                                                  {u"FEC_EMISION"_qs, u"Fec. Emisión"_qs},
                                                  {u"FEC_VENC"_qs, u"Fec. Vencimiento"_qs},
                                                  {u"FEC_IMPUT"_qs, u"Fec. Imputación"_qs},
                                                  {u"FEC_ALTA"_qs, u"Fec. Alta"_qs}};
    // A column without a caption here is shown under its own name.
    return captions.value(field, field);
}

} // namespace CblCbtesFilterUnit

TCblCbtesFilter::TCblCbtesFilter(QWidget* parent, const QStringList& DateFields)
    : QWidget(parent)
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
    , m_dateFields(DateFields)
{
    m_entities = new TFBClientDataSet(this);
    m_entities->SetRemoteServer(&m_shcMDL);
    m_entities->SetProviderName(QStringLiteral("prBzoPrc"));
    m_entities->SetFetchOnDemand(false);
    // Created once here; Open finds them by name and only sets their values.
    m_entities->Params().CreateParam(ftSmallint, QStringLiteral("PRC_ID"), TParamType::Input);
    m_entities->Params().CreateParam(ftSmallint, QStringLiteral("PRCSEC_ID"), TParamType::Input);
    m_definitions = new TFBClientDataSet(this);
    m_definitions->SetRemoteServer(&m_shcMDL);
    m_definitions->SetProviderName(QStringLiteral("prCbtesClasif"));
    m_definitions->SetFetchOnDemand(false);

    auto* form = new QFormLayout(this);
    cbEntidad = new TComboBox(this);
    form->addRow(QStringLiteral("Entidad :"), cbEntidad);
    cbCbteDef = new TComboBox(this);
    form->addRow(QStringLiteral("Comprobante :"), cbCbteDef);
    edCID = new TTextEdit(this);
    form->addRow(QStringLiteral("CID :"), edCID);
    cbFecha = new TComboBox(this);
    // The caption is what the clerk sees; the column name travels as item data, and SetParams
    // sends that.
    for (const QString& field : m_dateFields)
        cbFecha->addItem(CblCbtesFilterUnit::dateCaption(field), field);
    form->addRow(QStringLiteral("Fecha :"), cbFecha);
    // Pick lists: a typed text would show one filter and search by another.
    for (TComboBox* list : {cbEntidad, cbCbteDef, cbFecha})
        list->setEditable(false);
    edDesde = new TDateEdit(this);
    form->addRow(QStringLiteral("Desde : "), edDesde);
    edHasta = new TDateEdit(this);
    form->addRow(QStringLiteral("Hasta : "), edHasta);
    connect(cbEntidad, &QComboBox::currentIndexChanged, this, [this] { loadDefinitions(); });
}

void TCblCbtesFilter::Open()
{
    // Closed first so that a repeated Open queries again with the parameters set below.
    m_entities->Close();
    m_entities->Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(CblCbtesFilterUnit::VoucherProcess);
    m_entities->Params().ParamByName(QStringLiteral("PRCSEC_ID")).SetValue(0);
    m_entities->AddOrderBy(QStringLiteral("OBJ_NAME"), false);
    m_entities->Open();
    // Adding the first item to an empty combo box changes its current index, which would run
    // loadDefinitions halfway through the filling.
    cbEntidad->blockSignals(true);
    cbEntidad->clear();
    // The blank entry carries 0, meaning no entity, and must stay first because Reset selects
    // index 0.
    cbEntidad->addItem(QString(), 0);
    for (m_entities->First(); !m_entities->Eof(); m_entities->Next())
        cbEntidad->addItem(m_entities->FieldByName(QStringLiteral("OBJ_NAME"))->AsString(),
                           m_entities->FieldByName(QStringLiteral("BZO_ID"))->AsInteger());
    cbEntidad->blockSignals(false);
    Reset();
}

void TCblCbtesFilter::Close()
{
    m_entities->Close();
    m_definitions->Close();
}

void TCblCbtesFilter::Reset()
{
    cbEntidad->setCurrentIndex(0);
    // Called explicitly because setCurrentIndex signals only a real change, and after Open the
    // index is already 0. If the index did change, the definitions are simply loaded twice with
    // the same result.
    loadDefinitions();
    edCID->clear();
    cbFecha->setCurrentIndex(0);
    // The server's date is used, not the workstation's clock. On the 17th the period runs from the
    // 1st to the 17th of that month.
    const TDateTime today = MD().GetServerDate();
    int year = 0, month = 0, day = 0;
    today.decodeDate(year, month, day);
    edDesde->setText(DateToStr(TDateTime::encodeDate(year, month, 1)));
    edHasta->setText(DateToStr(today));
}

void TCblCbtesFilter::loadDefinitions()
{
    // The list is emptied before the early return, so no definition of the previous entity can
    // remain selectable.
    cbCbteDef->clear();
    cbCbteDef->addItem(QString(), 0);
    m_definitions->Close();
    const int entity = chosen(*cbEntidad);
    cbCbteDef->setEnabled(entity > 0);
    if (entity <= 0)
        return;
    // The dataset is reused for each entity, so the previous BZO_ID condition has to go before the
    // new one is added.
    m_definitions->ClearConditions();
    m_definitions->AddCondition(QStringLiteral("BZO_ID"), entity, CblCbtesFilterUnit::OpEqual, false);
    m_definitions->Open();
    for (m_definitions->First(); !m_definitions->Eof(); m_definitions->Next())
        cbCbteDef->addItem(QStringLiteral("%1 - %2").arg(m_definitions->FieldByName(QStringLiteral("CBTE_DSCR"))->AsString(),
                                                         m_definitions->FieldByName(QStringLiteral("CBTE_CLASIF"))->AsString()),
                           m_definitions->FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger());
}

int TCblCbtesFilter::chosen(const TComboBox& Box) const
{
    // A box with no current item has invalid data and counts as 0, the same as its blank entry.
    const QVariant value = Box.currentData();
    return value.isValid() ? value.toInt() : 0;
}

void TCblCbtesFilter::SetParams(TFBClientDataSet& Vouchers, bool IncluyeAnulados) const
{
    TParams& params = Vouchers.Params();
    // Blank or non-numeric text converts to 0 and so falls through to the other filters: " 125 "
    // searches for voucher 125, while "12a" gives 0.
    const int cid = edCID->text().trimmed().toInt();
    params.ParamByName(QStringLiteral("CBTE_ID")).SetValue(cid);
    params.ParamByName(QStringLiteral("INC_ANUL")).SetValue(IncluyeAnulados ? QStringLiteral("S") : QStringLiteral("N"));
    if (cid > 0) {
        // Searching by CID still assigns every other parameter, otherwise values of an earlier
        // search on the same dataset would stay in force.
        params.ParamByName(QStringLiteral("BZO_ID")).SetValue(0);
        params.ParamByName(QStringLiteral("CBTEDEF_ID")).SetValue(0);
        params.ParamByName(QStringLiteral("FEC_FIELD")).SetValue(QString());
        params.ParamByName(QStringLiteral("FEC_INI")).SetValue(Variant(TDateTime()));
        params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(Variant(TDateTime()));
        return;
    }
    // Read once because it decides both the column searched and the end of the period. For a
    // period ending on the 17th, FEC_ALTA sends the 18th as FEC_FIN and the other columns send the
    // 17th.
    const QString field = cbFecha->currentData().toString();
    const TCblDateRange range = CblDateRange(*edDesde, *edHasta);
    params.ParamByName(QStringLiteral("BZO_ID")).SetValue(chosen(*cbEntidad));
    params.ParamByName(QStringLiteral("CBTEDEF_ID")).SetValue(chosen(*cbCbteDef));
    params.ParamByName(QStringLiteral("FEC_FIELD")).SetValue(field);
    params.ParamByName(QStringLiteral("FEC_INI")).SetValue(Variant(range.FecIni));
    // The date of creation holds a time: its last day counts whole.
    params.ParamByName(QStringLiteral("FEC_FIN"))
        .SetValue(Variant(field == u"FEC_ALTA" ? range.FecFin.addDays(1) : range.FecFin));
}

#include "moc_CblCbtesFilter.cpp"

void DeclareCbtesCblFields(TFBClientDataSet& Vouchers, bool SelectionParams)
{
    struct Declared
    {
        const char* name;
        TFieldType type;
        int size;
    };
    // The size matters for the string columns only; the rest carry 0. Code that looks fields up by
    // name, such as the handlers below, relies on these spellings.
    static const Declared fields[] = {
        {"CBTE_ID", ftInteger, 0},        {"CBTEDEF_ID", ftSmallint, 0},     {"BZO_ID", ftSmallint, 0},
        {"OBJ_NAME", ftString, 50},       {"CBTETIPO_ID", ftSmallint, 0},    {"CBTE_DSCR", ftString, 50},
        {"CBTECLASIF_ID", ftSmallint, 0}, {"CBTE_CLASIF", ftString, 50},     {"CBTE_EST_ID", ftSmallint, 0},
        {"CBTE_ESTADO", ftString, 30},    {"CBTE_PTOVTA", ftSmallint, 0},    {"CBTE_NRO", ftInteger, 0},
        {"CBTE_LETRA", ftString, 1},      {"RZ_SOC", ftString, 170},         {"CUIT", ftString, 11},
        {"FEC_EMISION", ftDate, 0},       {"FEC_VENC", ftDate, 0},           {"FEC_IMPUT", ftDate, 0},
        {"FEC_CONFIRM", ftDate, 0},       {"FEC_INGRESO", ftDate, 0},        {"FEC_ALTA", ftDateTime, 0},
        {"USR_NAME", ftString, 50},       {"IMPORTE", ftBCD, 0},             {"SALDO", ftBCD, 0},
        {"FEC_ASI_FIELD", ftString, 20},  {"FEC_CBL", ftDate, 0},            {"GENERA_ASIENTO", ftString, 1},
        {"RECIBE_ASIENTO_PROP", ftString, 1}, {"TIENE_ASIENTO", ftString, 1}, {"TAL_ID", ftSmallint, 0},
        {"SELEC", ftString, 1},           {"LN_CRED_ID", ftSmallint, 0},     {"LN_DESCRIPCION", ftString, 75},
        {"CONV_CLI_DSCR", ftString, 100}, {"NRO_CBTE", ftString, 20},        {"GRP_DSCR", ftString, 50},
    };
    for (const Declared& field : fields)
        Vouchers.AddField(QString::fromLatin1(field.name), field.type, field.size);
    // An internally calculated field is stored with the record, and OnCalcFields below fills it.
    Vouchers.AddField(QStringLiteral("CbteDscr"), ftString, 150, fkInternalCalc);
    SetCblMoneyFormat(Vouchers, {"IMPORTE", "SALDO"});
    // The view names the voucher's date its entry takes: the clerk reads that date.
    Vouchers.FieldByName(QStringLiteral("FEC_ASI_FIELD"))->OnGetText = [](TField& Sender, QString& Text, bool) {
        // The field's value is the name of another column in the same row. A row holding
        // FEC_EMISION shows its issue date in that column's own format; a name that is unknown or
        // not a date column is shown as it is.
        const TField* date = Sender.DataSet()->FindField(Sender.AsString());
        const bool isDate = date && (date->DataType() == ftDate || date->DataType() == ftDateTime);
        Text = isDate ? date->DisplayText() : Sender.AsString();
    };
    Vouchers.OnCalcFields = [](TClientDataSet& voucher) {
        // The event can also fire for ordinary calculated fields, so the description is written
        // only in the state that computes internal ones.
        if (voucher.State() == dsInternalCalc)
            voucher.FieldByName(QStringLiteral("CbteDscr"))->SetAsString(CblAsiCbteDscr(voucher));
    };
    // Datasets declared without the selection get no parameters here, so they cannot be passed to
    // SetParams as they are.
    if (!SelectionParams)
        return;
    // These names, with the four below, are the seven that SetParams looks up, so a change to one
    // has to be made in both places.
    for (const char* name : {"CBTE_ID", "BZO_ID", "CBTEDEF_ID"})
        Vouchers.Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
    Vouchers.Params().CreateParam(ftString, QStringLiteral("FEC_FIELD"), TParamType::Input);
    Vouchers.Params().CreateParam(ftDate, QStringLiteral("FEC_INI"), TParamType::Input);
    Vouchers.Params().CreateParam(ftDate, QStringLiteral("FEC_FIN"), TParamType::Input);
    Vouchers.Params().CreateParam(ftString, QStringLiteral("INC_ANUL"), TParamType::Input);
}

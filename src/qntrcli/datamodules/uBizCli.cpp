#include "qntrcli/datamodules/uBizCli.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uExceptMsg.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/MessageDialogs.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>
#include <QStringList>

namespace BizCliUnit {

const QString Defecto = QStringLiteral("DEFECTO");
const QString Si = QStringLiteral("S");
const QString No = QStringLiteral("N");

void setDefecto(TClientDataSet& dataSet, const QString& value)
{
    dataSet.Edit();
    dataSet.FieldByName(Defecto)->SetAsString(value);
    dataSet.Post();
}

bool isDefault(TClientDataSet& dataSet) { return dataSet.FieldByName(Defecto)->AsString() == Si; }

// The rule of SetDefectoUnico over the rows the dataset shows, with Filter
// (when not empty) switched on for the walk and off again at the end.
void keepOneDefault(TField* KeyField, const QString& Filter)
{
    TClientDataSet& dataSet = *KeyField->DataSet();
    dataSet.CheckBrowseMode();
    const QString keyName = KeyField->FieldName();
    const Variant key = KeyField->Value();
    const bool postedAsDefault = isDefault(dataSet);
    // The filter is off again before the cursor returns, so the row's own
    // bookmark brings it back.
    const TBookmark bookmark = dataSet.GetBookmark();
    dataSet.DisableControls();
    bool otherIsDefault = false;
    const auto restore = [&] {
        const auto enable = qScopeGuard([&] { dataSet.EnableControls(); });
        if (dataSet.State() != dsBrowse)
            dataSet.Cancel();
        if (!Filter.isEmpty())
            dataSet.SetFiltered(false);
        if (dataSet.BookmarkValid(bookmark))
            dataSet.GotoBookmark(bookmark);
        if (!postedAsDefault && !otherIsDefault && dataSet.FieldByName(keyName)->Value() == key)
            setDefecto(dataSet, Si);
    };
    try {
        if (!Filter.isEmpty()) {
            dataSet.SetFilter(Filter);
            dataSet.SetFiltered(true);
        }
        dataSet.First();
        if (dataSet.RecordCount() == 1) {
            setDefecto(dataSet, Si);
            otherIsDefault = true;
        } else {
            for (; !dataSet.Eof(); dataSet.Next()) {
                if (dataSet.FieldByName(keyName)->Value() == key)
                    continue;
                if (postedAsDefault)
                    setDefecto(dataSet, No);
                else if (isDefault(dataSet))
                    otherIsDefault = true;
            }
        }
    } catch (...) {
        try {
            restore();
        } catch (...) {
            // The failure that interrupted the walk is the one reported.
        }
        throw;
    }
    restore();
}

class DisabledControls
{
public:
    explicit DisabledControls(TClientDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~DisabledControls() { m_dataSet.EnableControls(); }
    DisabledControls(const DisabledControls&) = delete;
    DisabledControls& operator=(const DisabledControls&) = delete;

private:
    TClientDataSet& m_dataSet;
};

} // namespace BizCliUnit

void InitBzoFiscalData(TBzoFiscalData& Rec)
{
    InitCbteData(Rec);
}

void ShowExceptMsg(const QString& Text)
{
    TdlgExceptMsg::ShowMessage(Text);
}

void ShowExceptText(const QString& Text)
{
    TdlgExceptMsg::ShowMessage(Text);
}

void SetDefectoUnico(TField* KeyField)
{
    BizCliUnit::keepOneDefault(KeyField, QString());
}

void SetDefectoUnicoPorCtaTipo(TField* KeyField, int CtaTipoId)
{
    BizCliUnit::keepOneDefault(KeyField, QStringLiteral("CTA_TIPO_ID = %1").arg(CtaTipoId));
}

int CountPorCtaTipo(TClientDataSet* DataSet, int CtaTipoId)
{
    if (!DataSet || !DataSet->Active())
        return -1;
    TClientDataSet clone;
    clone.CloneCursor(DataSet, true);
    int count = 0;
    const TField* type = CtaTipoId > 0 ? clone.FieldByName(QStringLiteral("CTA_TIPO_ID")) : nullptr;
    for (clone.First(); !clone.Eof(); clone.Next())
        if (!type || type->AsInteger() == CtaTipoId)
            ++count;
    return count == 0 ? -1 : count;
}

void DeleteCtaDefecto(TClientDataSet* DataSet, int CtaTipoId)
{
    using namespace BizCliUnit;
    const int count = CountPorCtaTipo(DataSet, CtaTipoId);
    if (count == -1)
        return;
    DataSet->Delete();
    if (count == 1)
        return;
    {
        DisabledControls disabled(*DataSet);
        if (DataSet->Locate(QStringLiteral("CTA_TIPO_ID"), Variant(CtaTipoId)))
            setDefecto(*DataSet, Si);
    }
    MsgInfo(QStringLiteral("La cuenta tipo [%1] predeterminada ha sido modificada.\r\r\nAhora la cuenta predeterminada "
                           "es:\r\r\n%2 - %3.")
                .arg(DataSet->FieldByName(QStringLiteral("CTA_TIPO"))->AsString(),
                     DataSet->FieldByName(QStringLiteral("NRO_CTA"))->AsString(),
                     DataSet->FieldByName(QStringLiteral("CUENTA"))->AsString()));
}

void DeleteDefectoRow(TClientDataSet* DataSet, const QString& FieldName, bool ShowMsg)
{
    using namespace BizCliUnit;
    if (!DataSet || !DataSet->Active())
        return;
    if (!isDefault(*DataSet)) {
        DataSet->Delete();
        return;
    }
    const int count = CountPorCtaTipo(DataSet, -1);
    if (count == -1)
        return;
    DataSet->Delete();
    if (count == 1)
        return;
    QString name;
    {
        DisabledControls disabled(*DataSet);
        if (!DataSet->IsEmpty())
            setDefecto(*DataSet, Si);
        if (ShowMsg) {
            const TField* field = DataSet->FindField(FieldName);
            if (field && !field->IsNull())
                name = field->AsString();
        }
    }
    if (ShowMsg)
        MsgInfo(QStringLiteral("El valor predeterminado ha cambiado.\r\r\nAhora es: %1.").arg(name));
}

bool HasPermisoBit(const TGroupSet& Groups, int Bit)
{
    const TGroupSet copy = Groups;
    return BitIsActive(copy, Bit);
}

bool IsValEstChqEditable(int ValEstId)
{
    return (ValEstId >= 2 && ValEstId <= 6) || ValEstId == 20;
}

void GetSelectedGridValues(GridTableView* View, const QString& KeyFieldName, const QString& CheckFieldName,
                           Variant& Values, QString Msg)
{
    Values = Variant();
    if (Msg.isEmpty())
        Msg = QStringLiteral("No ha seleccionado ningún registro.");
    if (View->SelectedRowCount() <= 0)
        MsgWarning(Msg, true);
    TClientDataSet& dataSet = *View->DataSet();
    const QList<TBookmark> selected = View->SelectedBookmarks();
    VariantArray keys;
    {
        const TBookmark current = dataSet.GetBookmark();
        BizCliUnit::DisabledControls disabled(dataSet);
        const auto back = qScopeGuard([&] {
            if (dataSet.BookmarkValid(current))
                dataSet.GotoBookmark(current);
        });
        const TField* check = dataSet.FieldByName(CheckFieldName);
        const TField* key = dataSet.FieldByName(KeyFieldName);
        for (const TBookmark& row : selected) {
            dataSet.GotoBookmark(row);
            if (check->IsNull() || key->IsNull())
                continue;
            keys.append(Variant(key->AsInteger()));
        }
    }
    if (!keys.isEmpty())
        Values = Variant(keys);
}

QString GetAuditOperDescr(int Oper)
{
    switch (Oper) {
    case 0:
        return QStringLiteral("Modificación");
    case 1:
        return QStringLiteral("Alta");
    case 2:
        return QStringLiteral("Eliminado");
    default:
        return QStringLiteral("No definido");
    }
}

namespace BizCliUnit {

// The line's own fields, which pricing never changes.
bool keptByLine(const QString& Name)
{
    static const QStringList kept{u"CBTEDET_ID"_qs, u"CBTE_ID"_qs, u"ART_ID"_qs, u"COD_ART"_qs, u"DESCRIPCION"_qs,
                                  u"DEP_ID"_qs,     u"CANT"_qs,    u"BORRAR_ITEM"_qs};
    return kept.contains(Name);
}

void copyMatching(const TClientDataSet& From, TClientDataSet& To, bool (*Skip)(const QString&))
{
    for (int index = 0; index < From.FieldCount(); ++index) {
        const TField* source = From.Fields(index);
        if (source->DataType() == ftDataSet || Skip(source->FieldName()))
            continue;
        if (TField* target = To.FindField(source->FieldName()); target && target->FieldKind() == fkData)
            target->SetValue(source->Value());
    }
}

} // namespace BizCliUnit

void CalcCbteDetLinea(TMDC& MDC, TClientDataSet& Lines, TClientDataSet& Taxes, int BzoID, int ArtID, int DepID,
                      Currency DtoRgoFactor, Currency Precio, int MetCalcID, int CantDec, double Cant, int LstPrID)
{
    using namespace BizCliUnit;
    TClientDataSet priced;
    priced.SetData(MDC.CalcCbteDet(BzoID, ArtID, DepID, LstPrID, -1, Cant, CantDec, MetCalcID, Precio, Currency(),
                                   Currency(), DtoRgoFactor, false));
    if (priced.IsEmpty())
        RaiseCliError(QStringLiteral("El servidor no devolvió el cálculo del artículo."));
    if (Lines.State() != dsEdit && Lines.State() != dsInsert)
        Lines.Edit();
    copyMatching(priced, Lines, keptByLine);
    Lines.Post();

    const Variant line = Lines.FieldByName(u"CBTEDET_ID"_qs)->Value();
    while (!Taxes.IsEmpty()) {
        Taxes.First();
        Taxes.Delete();
    }
    TClientDataSet* pricedTaxes =
        static_cast<TDataSetField*>(priced.FieldByName(u"qrCbteDetImptoAux"_qs))->NestedDataSet();
    for (pricedTaxes->First(); !pricedTaxes->Eof(); pricedTaxes->Next()) {
        Taxes.Append();
        copyMatching(*pricedTaxes, Taxes, [](const QString& name) { return name == u"CBTEDET_ID"_qs; });
        Taxes.FieldByName(u"CBTEDET_ID"_qs)->SetValue(line);
        Taxes.Post();
    }
}

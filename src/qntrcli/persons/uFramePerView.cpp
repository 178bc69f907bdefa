/*
 * Shows the result of a query whose columns are not known beforehand: a packet of rows in a grid
 * and, below it, a strip of up to two captioned values. LoadData puts the packet in tbData,
 * formats the fields by type, rebuilds the columns and then adds styles, hidden columns and
 * totals. LoadStrip does the same kind of work for the strip from a packet of its own. A double
 * click turns the current row's key into a target and hands it to one opener shared by all these
 * frames. KeyField and the style settings must be in place before LoadData, which uses them to
 * hide columns.
 */
#include "qntrcli/persons/uFramePerView.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsColors.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace FramePerViewUnit {

TPerViewOpener& opener()
{
    // A local static is built on first use, so the opener can be installed at any point of
    // start-up.
    static TPerViewOpener installed;
    return installed;
}

// The footer kinds by their position in "NONE, SUM, MIN, MAX, COUNT, AVG".
TcxSummaryKind summaryKind(const QString& word)
{
    static const QStringList kinds{u"NONE"_qs, u"SUM"_qs, u"MIN"_qs, u"MAX"_qs, u"COUNT"_qs, u"AVG"_qs};
    // The case numbers are positions in the list above, so the two must change together. "avg" is
    // raised to "AVG", found at 5 and gives the average; an unknown word gives -1 and ends as
    // skNone.
    switch (kinds.indexOf(word.toUpper())) {
    case 1: return TcxSummaryKind::skSum;
    case 2: return TcxSummaryKind::skMin;
    case 3: return TcxSummaryKind::skMax;
    case 4: return TcxSummaryKind::skCount;
    case 5: return TcxSummaryKind::skAverage;
    }
    return TcxSummaryKind::skNone;
}

void styleRow(TClientDataSet& row, const QString& styleField, GridCellStyle& style)
{
    // A result without the style column is left plain.
    const TField* field = row.FindField(styleField);
    if (!field)
        return;
    const QString value = field->AsString().trimmed();
    if (value.isEmpty())
        return;
    // The value is either the name of a font style or a colour. Text that is neither falls back to
    // clDefault.
    if (value == u"fsBold"_qs)
        style.bold = true;
    else if (value == u"fsStrikeOut"_qs)
        style.strikeOut = true;
    else if (value == u"fsItalic"_qs || value == u"fsUnderline"_qs)
        // The grid draws no underline: an underlined row stands out in italics.
        style.italic = true;
    else if (const auto colour = ColorToQColor(StrToColorDef(value, clDefault)))
        style.background = colour;
}

// The part after the semicolon is for negative amounts and puts the minus sign before the "$".
const QString MoneyFormat = u"$ #,##0.00;-$ #,##0.00"_qs;

// An amount the server sends as text ("1234.5") shows as the clerk reads one.
QString stripValue(const TClientDataSet& rows)
{
    const QString value = rows.FieldByName(u"VALOR"_qs)->AsString().trimmed();
    // Only rows whose TIPO is exactly "Currency" are formatted; others show their text as it came.
    if (rows.FieldByName(u"TIPO"_qs)->AsString() != u"Currency"_qs || value.isEmpty())
        return value;
    try {
        return FormatCurr(MoneyFormat, Currency::parse(value));
    } catch (const Exception&) {
        // An amount that cannot be parsed is still shown, as its raw text behind the "$".
        return u"$ %1"_qs.arg(value);
    }
}

} // namespace FramePerViewUnit

TPerViewTarget PerViewTargetOf(const QString& KeyField, int Value)
{
    // The key's name picks the kind of target and its value can rule it out. UIF_ID holds two
    // kinds told apart by sign: 15 gives UifMatriz 15, -15 gives PersonaPerfil 15 and 0 gives no
    // target. VAL_ID is passed on with any value.
    if (KeyField == u"CBTE_ID"_qs && Value > 0)
        return {TPerViewTarget::Cbte, Value};
    if (KeyField == u"VAL_ID"_qs)
        return {TPerViewTarget::Valor, Value};
    if (KeyField == u"UIF_ID"_qs && Value > 0)
        return {TPerViewTarget::UifMatriz, Value};
    if (KeyField == u"UIF_ID"_qs && Value < 0)
        return {TPerViewTarget::PersonaPerfil, -Value};
    return {};
}

TPerViewOpener SetPerViewOpener(TPerViewOpener Opener)
{
    // The opener that was installed is returned, so a caller can put it back later.
    return std::exchange(FramePerViewUnit::opener(), std::move(Opener));
}

TfrmPerView::TfrmPerView(QWidget* parent)
    : TFrame(parent)
    , tbData(CreateComponent<TClientDataSet>(u"tbData"_qs))
    , tbFooter(CreateComponent<TClientDataSet>(u"tbFooter"_qs))
    , dsData(CreateComponent<TDataSource>(u"dsData"_qs))
{
    dsData->SetDataSet(tbData);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = CreateComponent<QTabWidget>(u"tcView"_qs, this);
    layout->addWidget(m_tabs);
    auto* page = new QWidget(m_tabs);
    m_tabs->addTab(page, QString());
    auto* pageLayout = new QVBoxLayout(page);
    m_grid = CreateComponent<GridTableView>(u"tvData"_qs, page);
    m_grid->SetDataSource(dsData);
    // HasStyle and StyleField are read each time a cell is styled, so values set after
    // construction take effect.
    m_grid->DataController()->SetCellStyle([this](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        if (HasStyle)
            FramePerViewUnit::styleRow(row, StyleField, style);
    });
    // The index only shows that a row was hit; openCurrent works from the dataset's current row.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            openCurrent();
    });
    pageLayout->addWidget(m_grid, 1);
    m_pnlInf = CreateComponent<QWidget>(u"pnlInf"_qs, page);
    auto* strip = new QGridLayout(m_pnlInf);
    strip->setContentsMargins(0, 0, 0, 0);
    m_caption1 = CreateComponent<QLabel>(u"lbCaption1"_qs, m_pnlInf);
    m_valor1 = CreateComponent<QLabel>(u"lbValor1"_qs, m_pnlInf);
    m_caption2 = CreateComponent<QLabel>(u"lbCaption2"_qs, m_pnlInf);
    m_valor2 = CreateComponent<QLabel>(u"lbValor2"_qs, m_pnlInf);
    for (QLabel* value : {m_valor1, m_valor2}) {
        QFont font = value->font();
        font.setBold(true);
        value->setFont(font);
    }
    strip->addWidget(m_caption1, 0, 0);
    strip->addWidget(m_valor1, 0, 1);
    strip->addWidget(m_caption2, 0, 2);
    strip->addWidget(m_valor2, 0, 3);
    pageLayout->addWidget(m_pnlInf);
}

TfrmPerView::~TfrmPerView() = default;

void TfrmPerView::SetTabCaption(const QString& Caption)
{
    m_tabs->setTabText(0, Caption);
}

void TfrmPerView::formatFields(TClientDataSet& DataSet) const
{
    if (!FormatFields || DataSet.IsEmpty())
        return;
    for (int index = 0; index < DataSet.FieldCount(); ++index) {
        TField* field = DataSet.Fields(index);
        switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftDate:
        case ftDateTime:
            field->SetAlignment(FieldAlignment::Center);
            break;
        // The name test is case-sensitive: PORC must start the name, while TASA may stand anywhere
        // in it. PORC_IVA and IVA_TASA become rates, IMPORTE becomes money.
        case ftFloat:
            // A stored query's amounts come as floats: money, unless named a rate.
            if (field->FieldName().startsWith(u"PORC"_qs) || field->FieldName().contains(u"TASA"_qs))
                field->SetDisplayFormat(u"% #,##0.00"_qs);
            else
                field->SetDisplayFormat(FramePerViewUnit::MoneyFormat);
            break;
        case ftBCD:
            // Size is the number of decimals of a BCD field: two are shown as money, four as a
            // percentage, and other sizes keep their default format.
            if (field->Size() == 2) {
                field->SetDisplayFormat(FramePerViewUnit::MoneyFormat);
                field->SetEditFormat(u"0.00;-0.00"_qs);
            } else if (field->Size() == 4) {
                field->SetDisplayFormat(u"% #,##0.0000"_qs);
                field->SetEditFormat(u"% #,##0.0000"_qs);
            }
            break;
        default:
            break;
        }
    }
}

void TfrmPerView::LoadData(const Variant& Packet, const QString& FooterText)
{
    tbData->Close();
    tbData->SetData(Packet);
    // Formats are set on the fields before the grid builds its columns from them.
    formatFields(*tbData);
    // A COLOR column turns styling on by itself and replaces any StyleField set before. The
    // setting stays for later packets, where styleRow skips rows without that field.
    if (tbData->FindField(u"COLOR"_qs)) {
        StyleField = u"COLOR"_qs;
        HasStyle = true;
    }
    // The columns of the previous packet are dropped first, since the new one may have other
    // fields.
    m_grid->SetColumns({});
    m_grid->CreateAllItems();
    if (!KeyField.isEmpty() || !StyleField.isEmpty())
        HideKeyColumns();
    if (!FooterText.trimmed().isEmpty() && !tbData->IsEmpty())
        ApplyFooterSummaries(FooterText.trimmed());
    // Widths are fitted last, when formats, hidden columns and totals are settled.
    m_grid->ApplyBestFitAll();
}

void TfrmPerView::LoadStrip(const Variant& Packet)
{
    // Hidden at the start, so a null, empty or incomplete packet leaves no strip from an earlier
    // load.
    m_pnlInf->setVisible(false);
    tbFooter->Close();
    if (Packet.isEmptyOrNull())
        return;
    tbFooter->SetData(Packet);
    formatFields(*tbFooter);
    // The three fields are checked here because the code below reads them with FieldByName, which
    // raises an error for a missing one.
    const bool complete = tbFooter->FindField(u"CAPTION"_qs) && tbFooter->FindField(u"VALOR"_qs)
                          && tbFooter->FindField(u"TIPO"_qs);
    if (!complete || tbFooter->IsEmpty())
        return;
    m_pnlInf->setVisible(true);
    const int rows = tbFooter->RecordCount();
    if (rows > 2)
        return;
    tbFooter->First();
    m_caption1->setText(tbFooter->FieldByName(u"CAPTION"_qs)->AsString());
    m_valor1->setText(FramePerViewUnit::stripValue(*tbFooter));
    // The second pair is switched both ways, as an earlier packet may have had a different number
    // of rows.
    m_caption2->setVisible(rows == 2);
    m_valor2->setVisible(rows == 2);
    if (rows == 2) {
        tbFooter->Next();
        m_caption2->setText(tbFooter->FieldByName(u"CAPTION"_qs)->AsString());
        m_valor2->setText(FramePerViewUnit::stripValue(*tbFooter));
    }
}

void TfrmPerView::HideKeyColumns()
{
    const QList<GridColumn>& columns = m_grid->Columns();
    for (int column = 0; column < columns.size(); ++column) {
        // The comparison uses the caption, and the field name only where there is no caption; a
        // key column with another caption stays visible.
        const QString caption = columns[column].caption.isEmpty() ? columns[column].fieldName : columns[column].caption;
        if (caption.trimmed() == KeyField || caption.trimmed() == StyleField)
            m_grid->SetColumnVisible(column, false);
    }
}

void TfrmPerView::ApplyFooterSummaries(const QString& Text)
{
    using FramePerViewUnit::summaryKind;
    bool added = false;
    // "SUM:IMPORTE;COUNT:NRO" gives two totals. An item without exactly one colon, with an unknown
    // word or with a column the grid lacks is skipped, and the rest still apply.
    for (const QString& item : Text.split(u';')) {
        const QStringList parts = item.trimmed().split(u':');
        if (parts.size() != 2)
            continue;
        const TcxSummaryKind kind = summaryKind(parts[0].trimmed());
        const int column = m_grid->ColumnByFieldName(parts[1].trimmed());
        if (kind == TcxSummaryKind::skNone || column < 0)
            continue;
        try {
            m_grid->SetFooterSummary(column, kind);
            added = true;
        } catch (const Exception&) {
            // A total the column's type does not allow is left out.
        }
    }
    // The footer appears only if at least one total was accepted.
    if (added)
        m_grid->SetFooterVisible(true);
}

bool TfrmPerView::HasFooterFields() const
{
    for (const GridColumn& column : m_grid->Columns())
        if (column.footerSummary != TcxSummaryKind::skNone)
            return true;
    return false;
}

TPerViewTarget TfrmPerView::CurrentTarget() const
{
    // No key name, a closed or empty dataset, a missing field or a null key all give the empty
    // target, which openCurrent ignores.
    if (KeyField.isEmpty() || !tbData->Active() || tbData->IsEmpty())
        return {};
    const TField* key = tbData->FindField(KeyField);
    if (!key || key->IsNull())
        return {};
    return PerViewTargetOf(KeyField, key->AsInteger());
}

void TfrmPerView::openCurrent()
{
    const TPerViewTarget target = CurrentTarget();
    // Until an opener is installed, a double click does nothing.
    if (target.kind != TPerViewTarget::None && FramePerViewUnit::opener())
        FramePerViewUnit::opener()(target);
}

#include "moc_uFramePerView.cpp"

/*
 * Shows one stored execution of an alert, takes the user's note and marks the execution as read.
 * The row lives in a dataset of TMDG and has to be open before the dialog appears, because
 * BeforeShow reads its fields straight away. BeforeShow fills the labels and the read box, then
 * showResult has the RESULT text decoded into a packet and loads it into tbResult, which feeds the
 * grid. PostData puts the read date into the same row before handing over to the base class.
 */
#include "qntrcli/files/uAlertaDetLog.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "common/FieldTypes.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/grid/GridTableView.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace AlertaDetLogUnit {

constexpr int UnknownTypeSize = 255;
constexpr int BcdPrecision = 18;

// Returns TMDG's own dataset, not a copy, so the dialog and its caller work on the same row.
TFBClientDataSet& execution()
{
    return *RequireModule<TMDG>().tbAlertaDet;
}

// Turns one header entry into a field definition. For example, IMPORTE;Currency;4 gives a BCD
// column of size 4 and precision 18, while X;Unknown;10 gives a string of 255 and drops the 10.
// value() yields an empty string for a missing part, so a short entry never indexes past the list.
void addColumn(TClientDataSet& Rows, const QString& Entry)
{
    const QStringList parts = Entry.split(u';');
    const QString name = parts.value(0);
    TFieldType type = StrToFieldType(parts.value(1));
    bool sized = false;
    int size = parts.value(2).trimmed().toInt(&sized);
    if (!sized)
        size = 0;
    if (type == ftUnknown) {
        type = ftString;
        size = UnknownTypeSize;
    } else if (type == ftCurrency) {
        type = ftBCD;
    }
    TFieldDef& column = Rows.FieldDefs().Add(name, type, size);
    if (type == ftBCD)
        column.Precision = BcdPrecision;
}

} // namespace AlertaDetLogUnit

// tbResult has to stay declared before dsResult in the class: members are initialised in
// declaration order and dsResult is built from it.
TdlgAlertaDetLog::TdlgAlertaDetLog(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsAlertaDet(BoundControls::SourceOf(*this, QStringLiteral("dsAlertaDet"), &AlertaDetLogUnit::execution()))
    , tbResult(CreateComponent<TClientDataSet>(QStringLiteral("tbResult")))
    , dsResult(BoundControls::SourceOf(*this, QStringLiteral("dsResult"), tbResult))
{
    auto* main = new QVBoxLayout(ClientArea());
    lbDescripcion = new QLabel(ClientArea());
    lbDescripcion->setObjectName(QStringLiteral("lbDescripcion"));
    main->addWidget(lbDescripcion);
    tvResult = CreateComponent<GridTableView>(QStringLiteral("tvResult"), ClientArea());
    tvResult->SetDataSource(dsResult);
    main->addWidget(tvResult, 1);
    mmNota = BoundControls::Bound<TDBMemo>(*this, QStringLiteral("mmNota"), ClientArea(), dsAlertaDet, "NOTA");
    main->addWidget(BoundControls::BuddyLabel(ClientArea(), QStringLiteral("&Nota :"), mmNota));
    main->addWidget(mmNota);
    chkLeido = new QCheckBox(QStringLiteral(" Marcar como leído"), ClientArea());
    chkLeido->setObjectName(QStringLiteral("chkLeido"));
    main->addWidget(chkLeido);
    resize(720, 520);
}

TdlgAlertaDetLog::~TdlgAlertaDetLog() = default;

Variant TdlgAlertaDetLog::ResultToDataPacket(const QString& Result, QStringList* Refused)
{
    using namespace AlertaDetLogUnit;
    if (Result.isEmpty())
        return Variant();
    // CR LF stands first in the pattern so that the pair counts as one break. With CR first, it
    // would split twice and put an empty line between rows.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Result.split(lineBreak);
    // The break after the last line ends it; it starts no row.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    TClientDataSet rows;
    for (const QString& entry : lines.first().split(u'#'))
        addColumn(rows, entry);
    rows.CreateDataSet();
    const int columns = rows.FieldCount();
    for (int line = 1; line < lines.size(); ++line) {
        const QStringList values = lines[line].split(u'#');
        if (values.size() != columns) {
            if (Refused)
                Refused->append(QStringLiteral("La línea %1 del resultado tiene %2 valores y el encabezado %3 columnas.")
                                    .arg(line + 1)
                                    .arg(values.size())
                                    .arg(columns));
            continue;
        }
        // A conversion error leaves the function from this loop, so a partly filled packet is
        // never returned.
        rows.Append();
        for (int i = 0; i < columns; ++i) {
            if (values[i].isEmpty())
                rows.Fields(i)->Clear();
            else
                rows.Fields(i)->SetAsString(values[i]);
        }
        rows.Post();
    }
    return rows.Data();
}

void TdlgAlertaDetLog::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle de alerta"));
    SetDataSet(&AlertaDetLogUnit::execution());
    ExcludeMemosFromKeyControl();
}

void TdlgAlertaDetLog::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& row = *DataSet();
    SetCaption(QStringLiteral("Detalle de alerta - %1")
                   .arg(DateToStr(row.FieldByName(QStringLiteral("FEC_INI"))->AsDateTime())));
    lbDescripcion->setText(row.FieldByName(QStringLiteral("DESCRIPCION"))->AsString());
    // A NULL FEC_LEIDO is what counts as unread. Once it has a date the box is ticked and
    // disabled, so this dialog cannot take the mark back.
    const bool unread = row.FieldByName(QStringLiteral("FEC_LEIDO"))->IsNull();
    chkLeido->setChecked(!unread);
    chkLeido->setEnabled(unread);
    showResult();
    tvResult->setFocus();
}

// A result the grid cannot show leaves it empty; the note and the read mark
// still work.
void TdlgAlertaDetLog::showResult()
{
    // Rows and definitions of an earlier result go first, since an empty result loads nothing that
    // would replace them.
    tbResult->Close();
    tbResult->FieldDefs().Clear();
    QStringList refused;
    try {
        const Variant packet =
            ResultToDataPacket(DataSet()->FieldByName(QStringLiteral("RESULT"))->AsString(), &refused);
        if (!packet.isUnassigned())
            tbResult->SetData(packet);
    } catch (const Exception& error) {
        // This covers a failure in SetData as well as one in the decoding. Returning here also
        // skips the warning about refused lines.
        tbResult->Close();
        tvResult->SetColumns({});
        MsgError(error.message());
        return;
    }
    tvResult->SetColumns({});
    if (tbResult->Active())
        tvResult->CreateAllItems();
    if (!refused.isEmpty())
        MsgWarning(refused.join(u'\n'));
}

void TdlgAlertaDetLog::PostData()
{
    TFBClientDataSet& row = *DataSet();
    TField* readOn = row.FieldByName(QStringLiteral("FEC_LEIDO"));
    // The date is written only when there is none, so saving a note later keeps the first reading
    // date.
    if (chkLeido->isChecked() && readOn->IsNull()) {
        if (!row.IsEditing())
            row.Edit();
        readOn->SetAsDateTime(TDateTime::today());
    }
    TDataBaseDialog::PostData();
}

#include "moc_uAlertaDetLog.cpp"

/*
 * Turns the serial numbers of a line into a range of prefix, suffix, digit count and first number,
 * and keeps that range in one stock record per line. BeforeShow fills the boxes from the stored
 * record in edit mode, and leaving a box rebuilds the shown "first - last" text. TSerialRange does
 * the numbering from a snapshot of the boxes plus the line's quantity, so nothing derived is
 * stored. PostLineStock checks the range before it writes, then updates or appends the record
 * whose CBTEDET_ID matches the line.
 */
#include "qntrcli/purchases/uProvCbteDifDetNew.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uCbteSerialAutoNum.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QEvent>
#include <QFormLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QToolBar>

#include <cmath>

namespace ProvCbteDifDetNewUnit {

TField* field(const TClientDataSet& dataSet, const char* name) { return dataSet.FieldByName(QLatin1String(name)); }

TMDO& mdo()
{
    if (TMDO* module = TCustomDM::Find<TMDO>())
        return *module;
    throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
}

// The article's default prefix and suffix keep blanks as "*".
QString blanksForStars(QString text) { return text.replace(u'*', u' '); }

const QString SerialSubject = QStringLiteral(" del número de serie");

} // namespace ProvCbteDifDetNewUnit

// ---- the range ---------------------------------------------------------------------------

QString TSerialRange::FirstSerial(int) const
{
    // An empty result means "no range"; LastSerial, Text and ConcatSerials rely on that instead of
    // testing the boxes themselves.
    if (First.trimmed().isEmpty() || Digits.trimmed().isEmpty())
        return {};
    TSerialAutoNum numbering{Prefix.trimmed().toUpper(), Suffix.trimmed().toUpper(), short(Digits.toInt()), First};
    return SerialAutoNumber(numbering, 0);
}

QString TSerialRange::LastSerial(int Cant) const
{
    // One unit or fewer has no last serial, so Text then shows the first one alone. The same holds
    // for the 0 that quantity() returns for a fraction.
    if (Cant <= 1 || FirstSerial(Cant).isEmpty())
        return {};
    TSerialAutoNum numbering{Prefix.trimmed().toUpper(), Suffix.trimmed().toUpper(), short(Digits.toInt()), First};
    // The first unit is offset 0, hence Cant - 1. With prefix "a", 4 digits, first number 8 and 3
    // units, the range runs from A0008 to A0010.
    return SerialAutoNumber(numbering, Cant - 1);
}

QString TSerialRange::Text(int Cant) const
{
    const QString last = LastSerial(Cant);
    return last.isEmpty() ? FirstSerial(Cant) : FirstSerial(Cant) + u" - "_qs + last;
}

void TSerialRange::Check(int Cant) const
{
    CheckSerialAutoNum(Digits, First, Cant, ProvCbteDifDetNewUnit::SerialSubject);
}

// ---- the dialog ----------------------------------------------------------------------------

TdlgProvCbteDifDetNew::TdlgProvCbteDifDetNew(QWidget* owner)
    : TdlgProvCbteDetNew(owner)
{
    PicksSerials = false;
    tvArtNroSerie->setVisible(false);
    barNroSerie->setVisible(false);
    // The boxes' panel exists before its rows, so that the captions the rows
    // make are its children and show with it.
    auto* range = new QWidget(tsSeriales);
    range->setObjectName(QStringLiteral("pnlSerialRange"));
    auto* boxes = new QFormLayout(range);
    edPrefijo = CreateComponent<TTextEdit>(QStringLiteral("edPrefijo"), tsSeriales);
    boxes->addRow(QStringLiteral("Prefijo :"), edPrefijo);
    edSufijo = CreateComponent<TTextEdit>(QStringLiteral("edSufijo"), tsSeriales);
    boxes->addRow(QStringLiteral("Sufijo :"), edSufijo);
    edLongitud = CreateComponent<TMaskEdit>(QStringLiteral("edLongitud"), tsSeriales);
    edLongitud->SetEditMask(QStringLiteral("\\d{1,2}"));
    boxes->addRow(QStringLiteral("Nº dígitos :"), edLongitud);
    edNroDesde = CreateComponent<TTextEdit>(QStringLiteral("edNroDesde"), tsSeriales);
    boxes->addRow(QStringLiteral("Nº Desde :"), edNroDesde);
    edNroIniFin = CreateComponent<TTextEdit>(QStringLiteral("edNroIniFin"), tsSeriales);
    edNroIniFin->SetReadOnly(true);
    // The text is computed by ShowRange, so the box takes neither typing nor focus and the tab
    // order skips it.
    edNroIniFin->setFocusPolicy(Qt::NoFocus);
    boxes->addRow(QStringLiteral("Nº Inicio - Fin :"), edNroIniFin);
    auto* concat = new QToolBar(tsSeriales);
    concat->addAction(acArtConcatSerial);
    boxes->addRow(concat);
    tsSeriales->layout()->addWidget(range);
    // eventFilter must see these boxes lose focus to refresh the shown range. edNroIniFin is left
    // out because it is the result, not an input.
    for (QWidget* box : {static_cast<QWidget*>(edPrefijo), static_cast<QWidget*>(edSufijo),
                         static_cast<QWidget*>(edLongitud), static_cast<QWidget*>(edNroDesde)})
        box->installEventFilter(this);
}

void TdlgProvCbteDifDetNew::FormCreate()
{
    TdlgProvCbteDetNew::FormCreate();
    pcDatos->SetActivePage(tsImpuestosDet);
    btnNroSerie->setVisible(false);
    acInsNroSerie->SetVisible(false);
    acDelNroSerie->SetVisible(false);
    acArtConcatSerial->SetHint(QStringLiteral("Concatena a la descripción el primer y último número de serie"));
    // Evaluated on each update of the action, so it follows a change of article or of the
    // description's editability while the dialog is open.
    acArtConcatSerial->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(ArtSerial && frmArticulo().DscrEditable());
    });
}

TFBClientDataSet& TdlgProvCbteDifDetNew::LineStock() const { return *MDC().tbCbteStock; }

// The quantity as a whole number; 0 when it is not one.
int TdlgProvCbteDifDetNew::quantity() const
{
    const TFBClientDataSet* line = DataSet();
    if (!line || !line->Active())
        return 0;
    const double cant = ProvCbteDifDetNewUnit::field(*line, "CANT")->AsFloat();
    // The limit is tested before the cast because converting a double outside the int range is
    // undefined behaviour. A quantity of 2.5 gives 0, and so does one of 2147483647 or more.
    return cant == std::floor(cant) && std::abs(cant) < 2147483647.0 ? int(cant) : 0;
}

TSerialRange TdlgProvCbteDifDetNew::Range() const
{
    // Takes the raw texts of the boxes. Trimming and upper-casing happen later, when TSerialRange
    // builds a serial.
    return {edPrefijo->text(), edSufijo->text(), edLongitud->text(), edNroDesde->text()};
}

void TdlgProvCbteDifDetNew::ShowRange() { edNroIniFin->setText(Range().Text(quantity())); }

void TdlgProvCbteDifDetNew::BeforeShow()
{
    using namespace ProvCbteDifDetNewUnit;
    // Clearing comes before the base's BeforeShow, so anything that call writes into the boxes is
    // kept, while texts from an earlier showing are not.
    for (TTextEdit* box : {edPrefijo, edSufijo, static_cast<TTextEdit*>(edLongitud), edNroDesde, edNroIniFin})
        box->clear();
    TdlgProvCbteDetNew::BeforeShow();
    btnNroSerie->setVisible(false);
    if (!ArtSerial)
        return;
    edPrefijo->setMaxLength(5);
    edSufijo->setMaxLength(5);
    // The lower bound of 0 in both patterns lets the clerk empty the box while correcting it; a
    // blank is dealt with by the range itself.
    edLongitud->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), edLongitud));
    edNroDesde->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,50}")), edNroDesde));
    const TFBClientDataSet& record = LineStock();
    // Stored values are loaded only when an existing line is edited and has a stock record. The
    // null tests below keep an unset number blank instead of showing it as 0, which would read as
    // a real first number.
    if (Mode() == dmEdit && record.Active() && !record.IsEmpty()) {
        edPrefijo->setText(field(record, "SERIAL_PREF")->AsString());
        edSufijo->setText(field(record, "SERIAL_SUF")->AsString());
        if (!field(record, "SERIAL_LONG")->IsNull())
            edLongitud->setText(QString::number(field(record, "SERIAL_LONG")->AsInteger()));
        if (!field(record, "NRO_SERIE_INI")->IsNull())
            edNroDesde->setText(QString::number(field(record, "NRO_SERIE_INI")->AsInteger()));
        // Setting texts from code causes no focus change, so eventFilter would not refresh the
        // range here.
        ShowRange();
    }
}

void TdlgProvCbteDifDetNew::ArticleDefaults(int ArtID)
{
    using namespace ProvCbteDifDetNewUnit;
    TMDO& objects = mdo();
    objects.OpenMercaderia(ArtID);
    // The guard closes the goods on the early return below and also when reading a field throws.
    const auto close = qScopeGuard([&objects] { objects.CloseMercaderia(); });
    const TClientDataSet& goods = *objects.tbMercaderia;
    if (!goods.Active() || goods.IsEmpty())
        return;
    if (const int digits = field(goods, "SERIAL_LONG")->AsInteger(); digits > 0)
        edLongitud->setText(QString::number(digits));
    // A default of "AB*" fills the box with "AB ", and the serial built from it starts with "AB"
    // because the range trims the ends. A star inside, as in "A*B", survives as a blank.
    if (const QString prefix = field(goods, "SERIAL_PREFIX")->AsString(); !prefix.isEmpty())
        edPrefijo->setText(blanksForStars(prefix));
    if (const QString suffix = field(goods, "SERIAL_SUFFIX")->AsString(); !suffix.isEmpty())
        edSufijo->setText(blanksForStars(suffix));
}

void TdlgProvCbteDifDetNew::ConcatSerials()
{
    IArticleFrame& frame = frmArticulo();
    // The description is restored first so that a second run replaces the range appended by the
    // previous one instead of adding another. Without a first serial the method stops here,
    // leaving the restored description.
    frame.RestoreArtDscr();
    const TSerialRange range = Range();
    const QString first = range.FirstSerial(quantity());
    if (first.isEmpty())
        return;
    const QString last = range.LastSerial(quantity());
    frame.SetEditedDscr(frame.GetArtDscr() + u' ' + (last.isEmpty() ? first : first + u" - "_qs + last));
}

void TdlgProvCbteDifDetNew::PostLineStock()
{
    using namespace ProvCbteDifDetNewUnit;
    // The check precedes every write, so a refused range leaves both the line and its stock record
    // untouched. It also runs for a serial article that records no stock.
    if (ArtSerial)
        Range().Check(quantity());
    if (!ArtStock || Texto.isEmpty())
        return;
    // The sign turns the line's quantity into a stock direction: 3 units with "-" are recorded as
    // -3, with "+" as 3. Other texts give 0, and so a recorded quantity of 0.
    const int sign = Texto == u"+" ? 1 : Texto == u"-" ? -1 : 0;
    TFBClientDataSet& line = *DataSet();
    if (ArtSerial) {
        if (!line.IsEditing())
            line.Edit();
        field(line, "ART_ID")->SetAsInteger(frmArticulo().ArtID());
        field(line, "COD_ART")->SetAsString(frmArticulo().CodArt());
        field(line, "DESCRIPCION")->SetAsString(frmArticulo().GetArtDscr());
        field(line, "DEP_ID")->SetAsInteger(LineDepID());
    }
    TFBClientDataSet& record = LineStock();
    // Looking the record up by the line's id keeps one record per line: posting the same line
    // again edits the record it made before.
    if (record.Locate(QStringLiteral("CBTEDET_ID"), field(line, "CBTEDET_ID")->Value()))
        record.Edit();
    else
        record.Append();
    if (ArtSerial) {
        const TSerialRange range = Range();
        if (!range.Prefix.isEmpty())
            field(record, "SERIAL_PREF")->SetAsString(range.Prefix);
        if (!range.Suffix.isEmpty())
            field(record, "SERIAL_SUF")->SetAsString(range.Suffix);
        if (!range.Digits.isEmpty())
            field(record, "SERIAL_LONG")->SetAsInteger(range.Digits.toInt());
        if (!range.First.isEmpty())
            field(record, "NRO_SERIE_INI")->SetAsInteger(range.First.toInt());
    }
    field(record, "CBTEDET_ID")->SetValue(field(line, "CBTEDET_ID")->Value());
    field(record, "SERIAL_ENABLED")->SetAsString(ArtSerial ? QStringLiteral("S") : QStringLiteral("N"));
    field(record, "ART_ID")->SetAsInteger(frmArticulo().ArtID());
    field(record, "CANT")->SetAsFloat(field(line, "CANT")->AsFloat() * sign);
    field(record, "DEP_DST_ID")->SetAsInteger(LineDepID());
    record.Post();
}

bool TdlgProvCbteDifDetNew::eventFilter(QObject* watched, QEvent* event)
{
    const bool rangeBox = watched == edPrefijo || watched == edSufijo || watched == edLongitud || watched == edNroDesde;
    // The base handles the event first and its result is returned unchanged, so refreshing the
    // range neither swallows the event nor alters what the base decided.
    const bool result = TdlgProvCbteDetNew::eventFilter(watched, event);
    // The quantity moves the last serial just as the boxes do, but it matters here only for a
    // serial article.
    if (event->type() == QEvent::FocusOut && (rangeBox || (watched == edCant && ArtSerial)))
        ShowRange();
    return result;
}

#include "moc_uProvCbteDifDetNew.cpp"

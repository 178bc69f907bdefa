/*
 * Numbers a run of serials automatically: a dialog takes a prefix, a suffix, a digit count and a
 * first number, and two free functions check those entries and build the serials from them. Before
 * it shows, the dialog fills its boxes from the article's goods row. OK runs the check against the
 * row count received as a parameter and sets mrOk only when nothing was raised. The caller then
 * builds each serial from the returned values and a zero-based index.
 */
#include "qntrcli/vouchers/uCbteSerialAutoNum.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopeGuard>

namespace CbteSerialAutoNumUnit {

TMDO& mdo()
{
    if (TMDO* module = TCustomDM::Find<TMDO>())
        return *module;
    throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
}

// A whole number of digits only, as typed; nothing else reads as one.
bool wholeNumber(const QString& text, qint64& value)
{
    const QString trimmed = text.trimmed();
    // Eighteen digits is the greatest length sure to fit a qint64, so the conversion below cannot
    // overflow. On a refusal value stays as the caller set it.
    if (trimmed.isEmpty() || trimmed.size() > 18)
        return false;
    for (const QChar c : trimmed)
        if (!c.isDigit())
            return false;
    value = trimmed.toLongLong();
    return true;
}

QString blanksForStars(QString text) { return text.replace(u'*', u' '); }

} // namespace CbteSerialAutoNumUnit

void CheckSerialAutoNum(const QString& DigitsText, const QString& FirstText, int Rows, const QString& Subject)
{
    using namespace CbteSerialAutoNumUnit;
    qint64 digits = 0;
    if (!wholeNumber(DigitsText, digits) || digits <= 0)
        RaiseCliError(QStringLiteral("Debe ingresar la cantidad de dígitos del número de serie (sin considerar "
                                     "prefijo ni sufijo)."));
    // The text is measured as typed, so leading zeros count: with 3 digits, 0007 is refused
    // although its value is short enough.
    if (FirstText.size() > digits)
        RaiseCliError(QStringLiteral("El largo del número inicial (Nº Desde)%1 es mayor al número de dígitos definido.")
                          .arg(Subject));
    qint64 first = 0;
    if (!wholeNumber(FirstText, first) || first > 2147483647)
        RaiseCliError(QStringLiteral("El número inicial (Nº Desde)%1 debe estar comprendido entre 0 y 2147483647.")
                          .arg(Subject));
    // The first number is itself one of the rows: from 95, 10 rows end at 104, which is refused
    // when only 2 digits were given. The sum runs in 64 bits, so a first number close to the upper
    // limit does not overflow.
    const qint64 last = first + Rows - 1;
    if (QString::number(last).size() > digits)
        RaiseCliError(QStringLiteral("El largo del número final (%1)%2 es mayor al número de dígitos definido.")
                          .arg(last)
                          .arg(Subject));
}

QString SerialAutoNumber(const TSerialAutoNum& Rec, int Index)
{
    qint64 first = 1;
    if (!CbteSerialAutoNumUnit::wholeNumber(Rec.First, first))
        first = 1;
    // The width is a minimum: prefix A, suffix B, 4 digits and first number 98 give A0100B for
    // index 2. A longer number comes out whole, so staying within the width depends on
    // CheckSerialAutoNum having passed.
    return Rec.Prefix + QStringLiteral("%1").arg(first + Index, Rec.Digits, 10, QChar(u'0')) + Rec.Suffix;
}

TdlgCbteSerialAutoNum::TdlgCbteSerialAutoNum(QWidget* owner)
    : TBaseDialog(owner)
{
    auto* layout = new QFormLayout(ClientArea());
    edPrefijo = CreateComponent<TTextEdit>(QStringLiteral("edPrefijo"), ClientArea());
    edPrefijo->setMaxLength(5);
    layout->addRow(QStringLiteral("Prefijo :"), edPrefijo);
    edSufijo = CreateComponent<TTextEdit>(QStringLiteral("edSufijo"), ClientArea());
    edSufijo->setMaxLength(5);
    layout->addRow(QStringLiteral("Sufijo :"), edSufijo);
    edDigitos = CreateComponent<TMaskEdit>(QStringLiteral("edDigitos"), ClientArea());
    edDigitos->SetEditMask(QStringLiteral("\\d{1,2}"));
    // Unlike the mask's pattern, this one also matches an empty box; the OK action's update
    // handles that case by staying disabled.
    edDigitos->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), edDigitos));
    layout->addRow(QStringLiteral("Nº dìgitos :"), edDigitos);
    edDesde = CreateComponent<TTextEdit>(QStringLiteral("edDesde"), ClientArea());
    edDesde->setMaxLength(50);
    layout->addRow(QStringLiteral("Nº Desde :"), edDesde);
}

void TdlgCbteSerialAutoNum::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Autonumeración"));
    acOk()->SetOnExecute([this](TAction&) {
        CheckSerialAutoNum(edDigitos->text(), edDesde->text(), m_rows);
        SetModalResult(mrOk);
    });
    acOk()->SetOnUpdate([this](TAction& sender) {
        sender.SetEnabled(!edDesde->text().isEmpty() && !edDigitos->text().isEmpty());
    });
}

void TdlgCbteSerialAutoNum::SetParams(const Variant& Params)
{
    m_artID = GetParam(Params, 0, -1).toInt();
    m_rows = GetParam(Params, 1, 0).toInt();
}

void TdlgCbteSerialAutoNum::BeforeShow()
{
    using namespace CbteSerialAutoNumUnit;
    TBaseDialog::BeforeShow();
    TMDO& objects = mdo();
    // The guard closes the goods row on the early return and on an exception too.
    const auto close = qScopeGuard([&objects] { objects.CloseMercaderia(); });
    objects.OpenMercaderia(m_artID);
    TClientDataSet& goods = *objects.tbMercaderia;
    if (!goods.Active() || goods.IsEmpty())
        return;
    // Zero digits means no proposal: the box stays empty, and OK stays disabled until the clerk
    // types a count.
    if (const int digits = goods.FieldByName(u"SERIAL_LONG"_qs)->AsInteger(); digits > 0)
        edDigitos->setText(QString::number(digits));
    if (const QString prefix = goods.FieldByName(u"SERIAL_PREFIX"_qs)->AsString(); !prefix.isEmpty())
        edPrefijo->setText(blanksForStars(prefix));
    if (const QString suffix = goods.FieldByName(u"SERIAL_SUFFIX"_qs)->AsString(); !suffix.isEmpty())
        edSufijo->setText(blanksForStars(suffix));
}

void TdlgCbteSerialAutoNum::GetResult(Variant& Result)
{
    // The caller reads these by position, so the order must stay. The digits travel as a number,
    // the first number as the typed text.
    Result = Variant::arrayOf({edPrefijo->text(), edSufijo->text(), edDigitos->text().toInt(), edDesde->text()});
}

#include "moc_uCbteSerialAutoNum.cpp"

/*
 * Shows one month of an entity's account as read-only amounts and lets the clerk move to another
 * month. The host sets the public members and the three actions change Fecha; Load then zeroes the
 * boxes, copies the members into a fresh TBzoInfo and writes its amounts out, so a changed member
 * shows nothing until Load runs again. A double click on one of four boxes goes through the event
 * filter to ShowDetalle, which uses the same members.
 */
#include "qntrcli/vouchers/uFrameBzoInfo.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uBzoInfo.h"
#include "qntrcli/vouchers/uSelectComprobantes.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

#include <QEvent>
#include <QFormLayout>
#include <QPalette>
#include <QToolBar>
#include <QVBoxLayout>

namespace FrameBzoInfoUnit {

TAction* action(TfrmBzoInfo& frame, const QString& name, const QString& hint)
{
    auto* made = frame.CreateComponent<TAction>(name, &frame);
    made->SetCaption(hint);
    made->SetHint(hint);
    return made;
}

} // namespace FrameBzoInfoUnit

// The initializers run in the header's declaration order: pcBzoInfo must come before tsResumen,
// which is built on it, and tsResumen before the tool bar.
TfrmBzoInfo::TfrmBzoInfo(QWidget* parent)
    : TFrame(parent)
    , pcBzoInfo(CreateComponent<TPageControl>(u"pcBzoInfo"_qs, this))
    , tsResumen(CreateComponent<TTabSheet>(u"tsResumen"_qs, pcBzoInfo, u"Resumen"_qs))
    , edPeriodo(box(u"edPeriodo"_qs, u"Período"_qs))
    , edCtaLimiteMens(box(u"edCtaLimiteMens"_qs, u"Límite Mensual en Cuenta"_qs))
    , edCtaSdoMax(box(u"edCtaSdoMax"_qs, u"Saldo Máximo en Cuenta"_qs))
    , edCtaSaldo(box(u"edCtaSaldo"_qs, u"Saldo Actual en Cuenta"_qs))
    , edSdoVencido(box(u"edSdoVencido"_qs, u"Saldo Vencido"_qs))
    , edSdoMes(box(u"edSdoMes"_qs, u"Consumos del Mes"_qs))
    , edPagosPeriodo(box(u"edPagosPeriodo"_qs, u"Pagos del Mes"_qs))
    , edSdoAVenc(box(u"edSdoAVenc"_qs, u"Saldo a Vencer"_qs))
    , edSdoDispMes(box(u"edSdoDispMes"_qs, u"Saldo Disponible en el Mes"_qs))
    , acPrev(FrameBzoInfoUnit::action(*this, u"acPrev"_qs, u"Mes anterior"_qs))
    , acMesActual(FrameBzoInfoUnit::action(*this, u"acMesActual"_qs, u"Mes actual"_qs))
    , acNext(FrameBzoInfoUnit::action(*this, u"acNext"_qs, u"Mes próximo"_qs))
    , m_toolBar(new QToolBar(tsResumen))
{
    pcBzoInfo->setTabPosition(QTabWidget::East);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcBzoInfo);

    auto* page = new QVBoxLayout(tsResumen);
    page->setContentsMargins(2, 2, 2, 2);
    m_toolBar->addAction(acPrev);
    m_toolBar->addAction(acMesActual);
    m_toolBar->addAction(acNext);
    auto* boxes = new QFormLayout;
    // Each box's hint doubles as its row label, so box() must have set the tool tip by now.
    for (TTextEdit* edit : {edPeriodo, edCtaLimiteMens, edCtaSdoMax, edCtaSaldo, edSdoVencido, edSdoMes, edPagosPeriodo,
                            edSdoAVenc, edSdoDispMes})
        boxes->addRow(edit->toolTip() + u" :"_qs, edit);
    page->addWidget(m_toolBar);
    page->addLayout(boxes);
    page->addStretch();

    // These four must match the table in eventFilter; a box missing here would not have its double
    // clicks seen there.
    for (TTextEdit* edit : {edSdoVencido, edSdoMes, edPagosPeriodo, edSdoAVenc})
        edit->installEventFilter(this);
    acNext->SetOnExecute([this](TAction&) {
        Fecha = Fecha.addMonths(1);
        Load();
    });
    acPrev->SetOnExecute([this](TAction&) {
        Fecha = Fecha.addMonths(-1);
        Load();
    });
    acMesActual->SetOnExecute([this](TAction&) {
        Fecha = UserSession().GetWorkDate();
        Load();
    });
    SetTabCaptionNumbers(pcBzoInfo, 0);
    clearBoxes();
}

TTextEdit* TfrmBzoInfo::box(const QString& name, const QString& hint)
{
    auto* edit = CreateComponent<TTextEdit>(name, this);
    edit->SetReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    edit->setToolTip(hint);
    return edit;
}

void TfrmBzoInfo::setSaldoColor(bool overMaximum)
{
    // Starts from the current palette so that only the text colour changes.
    QPalette colours = edCtaSaldo->palette();
    colours.setColor(QPalette::Text, overMaximum ? Qt::red : Qt::black);
    edCtaSaldo->setPalette(colours);
}

void TfrmBzoInfo::clearBoxes()
{
    const QString zero = CurrToStr(Currency());
    // edPeriodo is left out of the zeroing because it shows the month of Fecha, even when there is
    // no entity.
    for (TTextEdit* edit : {edCtaLimiteMens, edCtaSdoMax, edCtaSaldo, edSdoVencido, edSdoMes, edPagosPeriodo,
                            edSdoAVenc, edSdoDispMes})
        edit->setText(zero);
    setSaldoColor(false);
    edPeriodo->setText(FormatDateTime(u"mmmm yyyy"_qs, Fecha));
}

void TfrmBzoInfo::Load()
{
    clearBoxes();
    if (ID <= 0)
        return;
    TBzoInfo info;
    info.BZO_ID = BzoID;
    info.ID = ID;
    info.Fecha = Fecha;
    info.Param = Param;
    info.CtaTipoFilter = CtaTipoFilter;
    info.Load();
    edCtaLimiteMens->setText(CurrToStr(info.LimiteMensual));
    edCtaSdoMax->setText(CurrToStr(info.SaldoMax));
    edCtaSaldo->setText(CurrToStr(info.Saldo));
    edSdoVencido->setText(CurrToStr(info.SaldoVencido));
    edSdoMes->setText(CurrToStr(info.SaldoMes));
    edPagosPeriodo->setText(CurrToStr(info.PagosPeriodo));
    edSdoAVenc->setText(CurrToStr(info.SaldoAVencer));
    // What is left of the limit may be negative: a limit of 1000 with 1200 consumed shows -200,
    // with 300 it shows 700.
    edSdoDispMes->setText(CurrToStr(info.LimiteMensual - info.SaldoMes));
    // Reaching the maximum is enough for red: 5000 against a maximum of 5000 turns red, 4999 stays
    // black.
    setSaldoColor(info.Saldo >= info.SaldoMax);
}

void TfrmBzoInfo::Clear()
{
    BzoID = -1;
    // An ID of -1 makes Load and ShowDetalle return early until the host sets another;
    // CtaTipoFilter keeps its value.
    ID = -1;
    Fecha = UserSession().GetWorkDate();
    Param = -1;
    clearBoxes();
}

void TfrmBzoInfo::ShowDetalle(int Kind)
{
    if (ID <= 0)
        return;
    Execute<TdlgSelectComprobantes>({BzoID, ID, Fecha, Kind, CtaTipoFilter});
}

bool TfrmBzoInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The kinds don't follow the boxes' order on screen: edPagosPeriodo stands before
        // edSdoAVenc there but sends 3, not 2.
        const std::pair<QObject*, int> kinds[] = {{edSdoVencido, 0}, {edSdoMes, 1}, {edSdoAVenc, 2}, {edPagosPeriodo, 3}};
        for (const auto& [edit, kind] : kinds)
            if (watched == edit) {
                ShowDetalle(kind);
                // Consumed even when ShowDetalle found no entity, so the edit itself doesn't get
                // this double click.
                return true;
            }
    }
    return TFrame::eventFilter(watched, event);
}

#include "moc_uFrameBzoInfo.cpp"

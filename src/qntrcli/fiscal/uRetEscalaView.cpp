/*
 * Shows the withholding scale in force at a date, read through "prRetEscView" into a dataset the
 * dialog owns. ShowEscala packs its arguments into a parameter array, SetParams unpacks them into
 * members and BeforeShow runs the first query through openAt. The Consultar action calls openAt
 * again with the date typed. One result feeds both halves of the form: the labels take the scale's
 * data from the current row and the grid lists the brackets.
 */
#include "qntrcli/fiscal/uRetEscalaView.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/FieldText.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/fiscal/RetEscalaRules.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TdlgRetEscalaView::TdlgRetEscalaView(QWidget* owner)
    : TBaseDialog(owner)
    , tbRetEscView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRetEscView")))
    , dsRetEscView(CreateComponent<TDataSource>(QStringLiteral("dsRetEscView")))
{
    tbRetEscView->SetRemoteServer(&RequireModule<TMDA>().shcMDA());
    tbRetEscView->SetProviderName(QStringLiteral("prRetEscView"));
    // openAt looks both parameters up by name before it opens the dataset, so they have to exist
    // from the constructor on.
    tbRetEscView->Params().CreateParam(ftInteger, QStringLiteral("RET_TIPO_ID"), TParamType::Input);
    tbRetEscView->Params().CreateParam(ftDate, QStringLiteral("FECHA"), TParamType::Input);
    dsRetEscView->SetDataSet(tbRetEscView);
    auto* rows = new QVBoxLayout(ClientArea());
    pnlQuery = new QWidget(ClientArea());
    auto* query = new QHBoxLayout(pnlQuery);
    query->setContentsMargins(0, 0, 0, 0);
    edFecha = CreateComponent<TDateEdit>(QStringLiteral("edFecha"), pnlQuery);
    query->addWidget(new QLabel(QStringLiteral("Fecha :"), pnlQuery));
    query->addWidget(edFecha);
    acConsultar = CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar"));
    acConsultar->SetHint(QStringLiteral("Obtener escala activa a fecha"));
    acConsultar->SetOnExecute([this](TAction&) { consultar(); });
    // The lambda reads m_allowQuery when the action is updated, not now; the value that SetParams
    // stores later is therefore the one that counts.
    acConsultar->SetOnUpdate([this](TAction& action) { action.SetEnabled(m_allowQuery); });
    auto* button = new QToolButton(pnlQuery);
    button->setDefaultAction(acConsultar);
    query->addWidget(button);
    query->addStretch();
    rows->addWidget(pnlQuery);
    auto* header = new QFormLayout();
    // These labels are not bound to the dataset. openAt fills them after an open, so a new way of
    // loading rows has to go through it.
    lbTipo = new QLabel(ClientArea());
    header->addRow(QStringLiteral("Tipo :"), lbTipo);
    lbDescripcion = new QLabel(ClientArea());
    header->addRow(QStringLiteral("Descripción :"), lbDescripcion);
    lbFecIni = new QLabel(ClientArea());
    header->addRow(QStringLiteral("Fec. Desde :"), lbFecIni);
    lbFecFin = new QLabel(ClientArea());
    header->addRow(QStringLiteral("Fec. Hasta :"), lbFecFin);
    rows->addLayout(header);
    auto* tabs = new QTabWidget(ClientArea());
    grdTramos = ArticleGrids::Grid(*this, QStringLiteral("grdTramos"), tabs, dsRetEscView,
                                   {{"IMP_DESDE", "Desde ($)"},
                                    {"IMP_HASTA", "Hasta ($)"},
                                    {"MONTO_RET", "A retener ($)"},
                                    {"PORC_ADIC", "Porc. adic. (%)"},
                                    {"MONTO_EXCED", "Monto Exced. ($)"},
                                    {"RET_ABREV", "Abrev."}});
    grdTramos->SetColumnAutoWidth(true);
    tabs->addTab(grdTramos, QStringLiteral("Tramos"));
    rows->addWidget(tabs, 1);
    // Wide enough for the amounts of a bracket side by side.
    resize(640, 420);
}

void TdlgRetEscalaView::ShowEscala(int RetTipoID, const QString& RetTipo, bool AllowQuery, TDateTime Fecha)
{
    // The order is that of the indexes in SetParams, with the date at 2 and the query flag at 3,
    // the reverse of this method's own last two arguments.
    Execute<TdlgRetEscalaView>({RetTipoID, RetTipo, Fecha, AllowQuery});
}

void TdlgRetEscalaView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Vista de Escala"));
    SetViewOnly(true);
}

void TdlgRetEscalaView::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    m_retTipoID = GetParam(Params, 0, -1).toInt();
    m_retTipo = GetParam(Params, 1, QString()).toString();
    const Variant date = GetParam(Params, 2, Variant::null());
    // A missing or null date means today, so a caller without a date gets the scale in force now.
    m_fecha = date.isEmptyOrNull() ? TDateTime::today() : date.toDateTime();
    m_allowQuery = GetParam(Params, 3, false).toBool();
}

void TdlgRetEscalaView::BeforeShow()
{
    TBaseDialog::BeforeShow();
    pnlQuery->setVisible(m_allowQuery);
    // The box gets the date before the query runs, so that it agrees with the rows shown at the
    // start.
    edFecha->setText(DateToStr(m_fecha));
    openAt(m_fecha);
}

void TdlgRetEscalaView::AfterShow()
{
    // The rows are of no use once the dialog has run; openAt fetches them afresh the next time.
    tbRetEscView->Close();
    TBaseDialog::AfterShow();
}

void TdlgRetEscalaView::openAt(TDateTime Fecha)
{
    // The parameters take effect on opening, so the dataset is closed first; a second query would
    // otherwise keep the rows of the earlier date.
    tbRetEscView->Close();
    tbRetEscView->Params().ParamByName(QStringLiteral("RET_TIPO_ID")).SetAsInteger(m_retTipoID);
    // The time of day is dropped: a value of 14:30 on some day is sent as midnight of that day,
    // which compares properly with a period given in whole dates.
    tbRetEscView->Params().ParamByName(QStringLiteral("FECHA")).SetAsDateTime(Fecha.datePart());
    tbRetEscView->Open();
    // Comes after Open because this dialog declares no fields of its own for the dataset.
    RetEscalaRules::FormatBracketFields(*tbRetEscView);
    // Without a row the whole header is blanked, the type's name included, so the data of the
    // scale shown before does not stay above an empty grid.
    const bool found = !tbRetEscView->IsEmpty();
    const auto text = [this, found](const char* name) {
        return found ? tbRetEscView->FieldByName(QString::fromLatin1(name))->AsString() : QString();
    };
    lbTipo->setText(found ? m_retTipo : QString());
    lbDescripcion->setText(text("DESCRIPCION"));
    lbFecIni->setText(found ? DateToStr(tbRetEscView->FieldByName(QStringLiteral("FEC_INI"))->AsDateTime()) : QString());
    lbFecFin->setText(found ? DateToStr(tbRetEscView->FieldByName(QStringLiteral("FEC_FIN"))->AsDateTime()) : QString());
}

void TdlgRetEscalaView::consultar()
{
    TDateTime date;
    // Text that does not parse, or a day number of 0 or below, ends the query silently and leaves
    // the scale on screen as it was.
    if (!TryTypedTextToDate(edFecha->text(), date) || date.value() <= 0)
        return;
    {
        // The block ends the snapshot's life with the query, also on an error, so it is gone
        // before the message box opens.
        const auto busy = NewCursorSnapshot();
        openAt(date);
    }
    // The notice belongs to a query asked for by the clerk; the first open in BeforeShow shows an
    // empty form without it.
    if (tbRetEscView->IsEmpty())
        MsgInfo(QStringLiteral("No se encontró una escala de [%1] vigente a la fecha ingresada.").arg(m_retTipo));
}

#include "moc_uRetEscalaView.cpp"

/*
 * Shows four pre-annexes of one month, each in its own tab. The arrays Anexos, m_anexos,
 * m_sources, m_grids and m_tabs run in parallel: one index stands for the same tab in all of them,
 * and tabOf and AnexoActual convert between index and annex number. FormCreate presets the period,
 * and Generar and Consultar act on the visible tab's annex through TMDQ. Consultar may generate a
 * missing annex first, then loads the rows and has showColumns rebuild the grid.
 */
#include "qntrcli/fiscal/uInaesAnexos.h"

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "midas/FieldText.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QTabBar>

namespace InaesAnexosUnit {

// An annex number, not a tab index. Generar returns at once for it and Consultar fetches it
// without asking whether to generate it.
constexpr int ServerOnlyAnexo = 7;

const char* const Months[] = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",
                              "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// Amounts show as money; the annex's rate (TEM) keeps its own decimals.
bool isMoney(const TField& Field)
{
    return (Field.DataType() == ftCurrency || Field.DataType() == ftBCD) && Field.FieldName() != u"TEM";
}

} // namespace InaesAnexosUnit

TwndInaesAnexos::TwndInaesAnexos(QWidget* owner)
    : TSearchBrowser(owner)
    , tbInaesAnexo1(CreateComponent<TClientDataSet>(QStringLiteral("tbInaesAnexo1")))
    , tbInaesAnexo2(CreateComponent<TClientDataSet>(QStringLiteral("tbInaesAnexo2")))
    , tbInaesAnexo4(CreateComponent<TClientDataSet>(QStringLiteral("tbInaesAnexo4")))
    , tbInaesAnexo7(CreateComponent<TClientDataSet>(QStringLiteral("tbInaesAnexo7")))
    , cbMes(CreateComponent<TComboBox>(QStringLiteral("cbMes")))
    , seAnio(CreateComponent<TSpinEdit>(QStringLiteral("seAnio")))
    , acGenerar(CreateAction(QStringLiteral("acGenerar"), QStringLiteral("Generar Pre Anexo")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar Pre Anexo")))
    , m_anexos{tbInaesAnexo1, tbInaesAnexo2, tbInaesAnexo4, tbInaesAnexo7}
{
    // The data sets in m_anexos must keep the order of Anexos: tab 2 joins annex 4 with
    // tbInaesAnexo4. A new annex needs its place in both, and the arrays' size of 4 changes with
    // it.
    for (int tab = 0; tab < int(Anexos.size()); ++tab) {
        const QString number = QString::number(Anexos[tab]);
        m_sources[tab] = CreateComponent<TDataSource>(QStringLiteral("dsInaesAnexo") + number);
        m_sources[tab]->SetDataSet(m_anexos[tab]);
        const QString caption = QStringLiteral("Pre Anexo ") + number;
        // The first annex takes over the page and grid the browser already has; the others get a
        // sheet and a grid of their own.
        if (tab == 0) {
            tsData()->SetCaption(caption);
            m_tabs[tab] = tsData();
            m_grids[tab] = grdBrowser();
        } else {
            auto* sheet = new TTabSheet(pcData(), caption);
            sheet->setObjectName(QStringLiteral("tsAnexo") + number);
            auto* layout = new QVBoxLayout(sheet);
            layout->setContentsMargins(0, 0, 0, 0);
            m_grids[tab] = CreateComponent<GridTableView>(QStringLiteral("tvAnexo") + number, sheet);
            layout->addWidget(m_grids[tab], 1);
            m_tabs[tab] = sheet;
        }
        m_grids[tab]->SetDataSource(m_sources[tab]);
    }
    pcData()->tabBar()->show();

    // The months go in calendar order because the combo's index is used as the month number less
    // one.
    for (const char* month : InaesAnexosUnit::Months)
        cbMes->addItem(QString::fromUtf8(month));
    seAnio->SetRange(1900, 2100);
    acGenerar->SetOnExecute([this](TAction&) { Generar(); });
    // The action follows the tab shown. Generar repeats the test because it is public and can be
    // called without the action.
    acGenerar->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(AnexoActual() != InaesAnexosUnit::ServerOnlyAnexo); });
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });

    TNavBarGroup* period = nbNavBar()->AddGroup(QStringLiteral("Período"));
    InsertComponent(period, QStringLiteral("nbPeriodo"));
    QFormLayout* fields = AddNavGroupFields(period);
    fields->addRow(QStringLiteral("Mes :"), cbMes);
    fields->addRow(QStringLiteral("Año :"), seAnio);
    period->AddLink(acGenerar);
    period->AddLink(acConsultar);
    EnterMovesThroughNavFields();
}

void TwndInaesAnexos::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Pre Anexos INAES"));
    SetReadOnly(true);
    SetHideDataGroup(true);
    SetHideSearch(true);
    int year = 0, month = 0, day = 0;
    MD().GetServerDate().decodeDate(year, month, day);
    // One day before the first of the server's month lies in the month before, also across a year:
    // 15 January 2024 becomes 1 January, then 31 December 2023, so December and 2023 are preset.
    TDateTime::encodeDate(year, month, 1).addDays(-1).decodeDate(year, month, day);
    cbMes->setCurrentIndex(month - 1);
    seAnio->setValue(year);
}

void TwndInaesAnexos::FormClose(TCloseAction& action)
{
    for (TClientDataSet* anexo : m_anexos)
        anexo->Close();
    TSearchBrowser::FormClose(action);
}

TDateTime TwndInaesAnexos::Periodo() const
{
    // Needs a month selected in the combo. The index counts from zero: March is index 2 and gives
    // month 3.
    return TDateTime::encodeDate(seAnio->value(), cbMes->currentIndex() + 1, 1);
}

int TwndInaesAnexos::tabOf(int Anexo) const
{
    for (int tab = 0; tab < int(Anexos.size()); ++tab)
        if (Anexos[tab] == Anexo)
            return tab;
    // Annex 7 gives tab 3, while 3, which is not in the list, gives -1; ShowAnexo then leaves the
    // tab as it is.
    return -1;
}

int TwndInaesAnexos::AnexoActual() const
{
    for (int tab = 0; tab < int(Anexos.size()); ++tab)
        if (pcData()->currentWidget() == m_tabs[tab])
            return Anexos[tab];
    // Falling back to the first annex keeps the result within Anexos, so Consultar can use tabOf's
    // answer as an index without testing for -1.
    return Anexos[0];
}

void TwndInaesAnexos::ShowAnexo(int Anexo)
{
    if (const int tab = tabOf(Anexo); tab >= 0)
        pcData()->setCurrentWidget(m_tabs[tab]);
}

void TwndInaesAnexos::generate(int Anexo) { RequireModule<TMDQ>().GenInaesAnexo(Anexo, Periodo()); }

void TwndInaesAnexos::Generar()
{
    const int anexo = AnexoActual();
    if (anexo == InaesAnexosUnit::ServerOnlyAnexo)
        return;
    const auto hourglass = NewCursorSnapshot();
    // The question is asked only when the annex already exists for the period; otherwise the
    // generation starts straight away.
    if (RequireModule<TMDQ>().IsInaesAnexoGenerado(anexo, Periodo())
        && AskWarning(QStringLiteral("El Pre Anexo %1 ya ha sido generado en el período.\r\r\n¿Desea continuar "
                                     "igualmente?")
                          .arg(anexo))
               == mrNo)
        return;
    generate(anexo);
}

void TwndInaesAnexos::Consultar()
{
    const int anexo = AnexoActual();
    const int tab = tabOf(anexo);
    const auto hourglass = NewCursorSnapshot();
    TMDQ& mdq = RequireModule<TMDQ>();
    // Declining the generation does not end the query: the rows are still requested below, and the
    // grid shows whatever the server returns.
    if (anexo != InaesAnexosUnit::ServerOnlyAnexo && !mdq.IsInaesAnexoGenerado(anexo, Periodo())
        && AskConfirm(QStringLiteral("El Pre Anexo %1 no ha sido generado en el período.\r\r\n¿Desea generarlo?")
                          .arg(anexo))
               == mrYes)
        generate(anexo);
    TClientDataSet& rows = *m_anexos[tab];
    // The rows of the earlier query are dropped before the new ones are set, and the columns
    // follow last because they are built from the loaded fields.
    rows.Close();
    rows.SetData(mdq.GetInaesAnexo(anexo, Periodo()));
    showColumns(tab);
}

void TwndInaesAnexos::showColumns(int Tab)
{
    TClientDataSet& rows = *m_anexos[Tab];
    for (int i = 0; i < rows.FieldCount(); ++i)
        if (InaesAnexosUnit::isMoney(*rows.Fields(i)))
            rows.Fields(i)->SetDisplayFormat(CurrencyDisplayFormat());
    // The columns of the earlier query are cleared before new ones are created from the data set.
    // The best fit comes last, as it needs the columns in place.
    m_grids[Tab]->SetColumns({});
    m_grids[Tab]->CreateAllItems();
    m_grids[Tab]->ApplyBestFitAll();
}

#include "moc_uInaesAnexos.cpp"

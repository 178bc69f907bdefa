/*
 * Builds a view-only dialog about one entity from panel definitions that are rows of a dataset.
 * The parameters must be set first; showing the dialog then reads the visible definitions, picks a
 * one-column or two-column page, and adds one frame per row, filled with what that row's SQL text
 * returns for the ids and date. The contact lists stand apart from this: they are opened for a
 * person id on request and stay closed until then.
 */
#include "qntrcli/persons/uCustomPerView.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uFramePerView.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace CustomPerViewUnit {

// The closing stretch keeps panels at the top when they don't fill the height. buildPanels counts
// on it being the last item, and columnLayout on the content having a QVBoxLayout.
QScrollArea* scrollBox(TCustomWinForm& form, const QString& name, QWidget* parent)
{
    auto* box = form.CreateComponent<QScrollArea>(name, parent);
    box->setWidgetResizable(true);
    auto* content = new QWidget(box);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    box->setWidget(content);
    return box;
}

// Runs in the dialog's initializer list, when only the TBaseDialog part of the form is ready.
// PER_ID is created here because openContacts later looks it up by name.
TFBClientDataSet* contactList(TCustomWinForm& form, const QString& name, const QString& provider)
{
    auto* list = form.CreateComponent<TFBClientDataSet>(name);
    list->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    list->SetProviderName(provider);
    list->Params().CreateParam(ftInteger, u"PER_ID"_qs, TParamType::Input);
    return list;
}

// Closing first lets the same list be reopened for another person, and clearing the order keeps
// repeated calls from piling up sort fields.
void openContacts(TFBClientDataSet& list, int perID, const QString& order)
{
    list.Close();
    list.ClearOrderBy();
    list.AddOrderBy(order, true);
    list.Params().ParamByName(u"PER_ID"_qs).SetAsInteger(perID);
    list.Open();
}

} // namespace CustomPerViewUnit

TdlgCustomPerView::TdlgCustomPerView(QWidget* owner)
    : TBaseDialog(owner)
    , tbPerDom(CustomPerViewUnit::contactList(*this, u"tbPerDom"_qs, u"prPerDomView"_qs))
    , tbPerTel(CustomPerViewUnit::contactList(*this, u"tbPerTel"_qs, u"prPerTelView"_qs))
    , tbPerMail(CustomPerViewUnit::contactList(*this, u"tbPerMail"_qs, u"prPerMailView"_qs))
{
    using CustomPerViewUnit::scrollBox;
    auto* layout = new QVBoxLayout(ClientArea());
    m_header = CreateComponent<QWidget>(u"pnlViewHeader"_qs, ClientArea());
    m_header->setVisible(false);
    layout->addWidget(m_header);
    m_pages = CreateComponent<QStackedWidget>(u"pcData"_qs, ClientArea());
    layout->addWidget(m_pages, 1);
    m_single = scrollBox(*this, u"sbData"_qs, m_pages);
    // Page order matters: this becomes index 0 and the two-column page index 1, the numbers
    // buildPanels switches between.
    m_pages->addWidget(m_single);
    auto* twoColumns = new QWidget(m_pages);
    auto* columns = new QHBoxLayout(twoColumns);
    columns->setContentsMargins(0, 0, 0, 0);
    m_column1 = scrollBox(*this, u"sbDataCol1"_qs, twoColumns);
    m_column2 = scrollBox(*this, u"sbDataCol2"_qs, twoColumns);
    columns->addWidget(m_column1);
    columns->addWidget(m_column2);
    m_pages->addWidget(twoColumns);
    resize(900, 600);
}

void TdlgCustomPerView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetViewOnly(true);
}

// Params is [BZO_ID, entity id, date]. A missing id becomes -1, and a missing or null date becomes
// the server's current date.
void TdlgCustomPerView::SetParams(const Variant& Params)
{
    m_bzoID = GetParam(Params, 0, -1).toInt();
    m_entityID = GetParam(Params, 1, -1).toInt();
    const Variant date = GetParam(Params, 2, Variant());
    m_fecha = date.isEmptyOrNull() ? MD().GetServerDate() : date.toDateTime();
}

void TdlgCustomPerView::BeforeShow()
{
    TBaseDialog::BeforeShow();
    // A date of value 0 also counts as not given, so the panels' queries get a real date.
    if (m_fecha.value() == 0)
        m_fecha = MD().GetServerDate();
    buildPanels();
}

// Valid only once m_twoColumns is decided. On the single page the number is ignored; otherwise 1
// means the first column and any other number, such as 3, the second.
QVBoxLayout* TdlgCustomPerView::columnLayout(int NroColumna) const
{
    QScrollArea* box = !m_twoColumns ? m_single : NroColumna == 1 ? m_column1 : m_column2;
    return static_cast<QVBoxLayout*>(box->widget()->layout());
}

void TdlgCustomPerView::buildPanels()
{
    // This dataset belongs to the shared data module, so conditions and order left from an earlier
    // use are cleared before opening, and it is closed again on both ways out.
    TFBClientDataSet& views = *PersonsModules::MDP().tbPerView;
    views.Close();
    views.ClearConditions();
    views.ClearOrderBy();
    views.Params().ParamByName(u"BZO_ID"_qs).SetAsInteger(m_bzoID);
    views.AddCondition(u"PER_VIEW.VISIBLE"_qs, u"S"_qs, coEqual, false);
    views.AddOrderBy(u"PER_VIEW.NRO_ORDEN"_qs, false);
    views.Open();
    if (views.IsEmpty()) {
        views.Close();
        return;
    }
    // A full first pass, since the page must be known before the first panel is placed. Rows with
    // columns 1, 1, 2 give two columns; 1, 1 give the single page.
    m_twoColumns = false;
    for (views.First(); !views.Eof(); views.Next())
        if (views.FieldByName(u"NRO_COLUMNA"_qs)->AsInteger() != 1)
            m_twoColumns = true;
    m_pages->setCurrentIndex(m_twoColumns ? 1 : 0);
    TMDP& mdp = PersonsModules::MDP();
    int n = 0;
    for (views.First(); !views.Eof(); views.Next()) {
        const auto text = [&views](const QString& name) { return views.FieldByName(name)->AsString(); };
        ++n;
        auto* panel = CreateComponent<TfrmPerView>(u"frmPerView%1"_qs.arg(n), this);
        m_panels.append(panel);
        panel->SetTabCaption(text(u"CAPTION"_qs));
        panel->setFixedHeight(views.FieldByName(u"PANEL_HEIGHT"_qs)->AsInteger());
        // With two panels already in the column, count() is 3 including the stretch, so the new
        // one goes in at index 2.
        QVBoxLayout* column = columnLayout(views.FieldByName(u"NRO_COLUMNA"_qs)->AsInteger());
        // Before the closing stretch, so panels stack in their order.
        column->insertWidget(column->count() - 1, panel);
        panel->FormatFields = true;
        panel->KeyField = text(u"KEY_FIELD_VIEW"_qs).trimmed();
        panel->LoadData(mdp.GetPerViewData(text(u"SQL_TEXT"_qs), m_bzoID, m_entityID, m_fecha),
                        text(u"CUSTOM_GRID_FOOT"_qs));
        const QString stripSql = text(u"PANEL_INF_SQL_TEXT"_qs);
        // Any value but N, even an empty one, lets the strip show, provided its SQL isn't blank;
        // otherwise the frame gets an empty Variant.
        if (text(u"PANEL_INF_VISIBLE"_qs) != u"N"_qs && !stripSql.trimmed().isEmpty())
            panel->LoadStrip(mdp.GetPerViewData(stripSql, m_bzoID, m_entityID, m_fecha));
        else
            panel->LoadStrip(Variant());
    }
    views.Close();
}

void TdlgCustomPerView::OpenPerContacts(int PerID)
{
    using CustomPerViewUnit::openContacts;
    openContacts(*tbPerDom, PerID, u"PER_DOM.DEFECTO"_qs);
    openContacts(*tbPerTel, PerID, u"PER_TEL.DEFECTO"_qs);
    openContacts(*tbPerMail, PerID, u"PER_MAIL.DEFECTO"_qs);
}

void TdlgCustomPerView::ClosePerContacts()
{
    tbPerDom->Close();
    tbPerTel->Close();
    tbPerMail->Close();
}

#include "moc_uCustomPerView.cpp"

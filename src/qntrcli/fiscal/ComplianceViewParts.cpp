#include "qntrcli/fiscal/ComplianceViewParts.h"

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uBaseDialog.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QBoxLayout>
#include <QFormLayout>

namespace ComplianceViewParts {

void BindObject(TFBClientDataSet& DataSet, const char* Provider, std::initializer_list<const char*> Params)
{
    DataSet.SetRemoteServer(&TCustomDM::Find<TMDO>()->shcMDO());
    DataSet.SetProviderName(QString::fromLatin1(Provider));
    for (const char* name : Params)
        DataSet.Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
}

TTextEdit* ReadOnlyBox(TBaseDialog& Dialog, const char* Name)
{
    auto* box = Dialog.CreateComponent<TTextEdit>(QString::fromLatin1(Name));
    box->SetReadOnly(true);
    return box;
}

void AddPrintButton(TBaseDialog& Dialog, TAction* Print)
{
    auto* buttons = Dialog.pnlBottom()->findChild<QWidget*>(QStringLiteral("pnlButtons"));
    auto* button = Dialog.CreateComponent<TButton>(QStringLiteral("btnPrint"), buttons);
    button->SetAction(Print);
    if (auto* bar = qobject_cast<QBoxLayout*>(buttons->layout()))
        bar->insertWidget(0, button);
}

void AddFooterPages(TPageControl& Pages, TMemo& Nota, TTextEdit& Usuario, TTextEdit& FecHora)
{
    auto* nota = new TTabSheet(&Pages, QStringLiteral("Nota"));
    auto* notaLayout = new QVBoxLayout(nota);
    Nota.setReadOnly(true);
    notaLayout->addWidget(&Nota);
    auto* audit = new TTabSheet(&Pages, QStringLiteral("Auditoría"));
    auto* auditLayout = new QFormLayout(audit);
    auditLayout->addRow(QStringLiteral("Usuario :"), &Usuario);
    auditLayout->addRow(QStringLiteral("Fecha y hora :"), &FecHora);
    Pages.setMaximumHeight(120);
    Pages.setCurrentIndex(0);
}

QString Text(const TClientDataSet& Row, const char* Name)
{
    const TField* field = Row.FindField(QString::fromLatin1(Name));
    return field ? field->AsString() : QString();
}

QString DomFull(const TClientDataSet& Row)
{
    const QString locality = Text(Row, "LOCALIDAD").trimmed();
    return locality.isEmpty() ? Text(Row, "DOMICILIO")
                              : QStringLiteral("%1 - %2").arg(Text(Row, "DOMICILIO"), Text(Row, "LOCALIDAD"));
}

} // namespace ComplianceViewParts

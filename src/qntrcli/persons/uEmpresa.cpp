/*
 * Adds the company role to the shared person dialog. The constructor hands the role and link
 * tables to the base class and puts one extra page, bound to the company row, among the person's
 * data pages. NewEmpresa and EditEmpresa are the entry points, and both work on the same shared
 * company dataset.
 */
#include "qntrcli/persons/uEmpresa.h"

#include "midas/FBSnap.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"

#include <QFormLayout>

namespace EmpresaUnit {

// Passed for insert and edit alike; the base dialog's own m_bzoID starts at 7, not 5.
constexpr int CompanyBzoID = 5;

} // namespace EmpresaUnit

TdlgEmpresa::TdlgEmpresa(QWidget* owner)
    : TdlgRolPersona(owner, PersonsModules::MDP().tbEmpresa, PersonsModules::MDP().tbEmpPer, QStringLiteral("EMP_ID"))
    , dsEmpresa(BoundControls::SourceOf(*this, QStringLiteral("dsEmpresa"), PersonsModules::MDP().tbEmpresa))
{
    using namespace BoundControls;
    tsEmpresa = CreateComponent<TTabSheet>(QStringLiteral("tsEmpresa"), pcDatos, QStringLiteral("Empresa"));
    auto* layout = new QFormLayout(tsEmpresa);
    // Binding needs dsEmpresa, which the initializer list has already set.
    edCodEmp = Bound<TDBTextEdit>(*this, QStringLiteral("edCodEmp"), tsEmpresa, dsEmpresa, "COD_EMP");
    layout->addRow(QStringLiteral("Código :"), edCodEmp);
    edNomFantasia = Bound<TDBTextEdit>(*this, QStringLiteral("edNomFantasia"), tsEmpresa, dsEmpresa, "NOM_FANTASIA");
    layout->addRow(QStringLiteral("Nom. Fantasía :"), edNomFantasia);
}

void TdlgEmpresa::FormCreate()
{
    TdlgRolPersona::FormCreate();
    SetCaption(QStringLiteral("Empresa"));
    // With CodEmpEdit off, the code stays visible but can't be typed in.
    edCodEmp->setEnabled(ParamSys().CodEmpEdit);
}

int NewEmpresa()
{
    return NewRolPersona<TdlgEmpresa>(*PersonsModules::MDP().tbEmpresa, EmpresaUnit::CompanyBzoID);
}

// EmpID is an EMP_ID value, not a PER_ID.
int EditEmpresa(int EmpID)
{
    return EditRolPersona<TdlgEmpresa>(*PersonsModules::MDP().tbEmpresa, QStringLiteral("EMP_ID"), EmpID,
                                       EmpresaUnit::CompanyBzoID);
}

#include "moc_uEmpresa.cpp"

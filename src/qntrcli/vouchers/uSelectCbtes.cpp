/*
 * Turns the picker's parameters into conditions on tbCbtes: SetParams keeps the ids, and
 * AddFixedConditions asks the voucher service which definitions and states the process accepts and
 * adds them to the base class's dataset. The conditions read the stored process and the books
 * flag, so SetParams has to run first.
 */
#include "qntrcli/vouchers/uSelectCbtes.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uCbteService.h"

namespace SelectCbtesUnit {

constexpr int DefinitionsList = 14;
constexpr int StatesList = 10;

} // namespace SelectCbtesUnit

TdlgSelectCbtes::TdlgSelectCbtes(QWidget* owner)
    : TCustomSelectCbte(owner, QStringLiteral("prVwCbtes"), QStringLiteral("Selección de Comprobantes"))
{
}

void TdlgSelectCbtes::SetParams(const Variant& Params)
{
    m_bzoID = GetParam(Params, 0, -1).toInt();
    m_id = GetParam(Params, 1, -1).toInt();
    m_prcID = GetParam(Params, 2, -1).toInt();
    m_onlyUserBooks = GetParam(Params, 3, true).toBool();
}

void TdlgSelectCbtes::AddFixedConditions()
{
    using namespace SelectCbtesUnit;
    TCbteService& service = GetCbteService();
    // A process that allows no definition lists nothing.
    const Variant definitions = service.GetPrcFilterIds(m_prcID, DefinitionsList);
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTEDEF_ID"),
                          definitions.isEmptyOrNull() ? Variant::arrayOf({-1}) : definitions, coInList, false);
    // Unlike the definitions, an empty list of states adds no condition, so vouchers in any state
    // stay in.
    const Variant states = service.GetPrcFilterIds(m_prcID, StatesList);
    if (!states.isEmptyOrNull())
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTE_EST_ID"), states, coInList, false);
    if (m_onlyUserBooks)
        AddUserBooksCondition();
}

#include "moc_uSelectCbtes.cpp"

// After a logout, a lost connection and a second login, every numbered-call
// wrapper and every lookup list of the data modules reaches the server under
// the new session.

#include "InProcessServerFixture.h"
#include "common/Exceptions.h"
#include "midas/ConnectionErrors.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/datamodules/uMDU.h"

#include <functional>

namespace SecondLoginTest {

// Keeps the same five data modules alive across both sessions, so that whatever they took up in
// the first one is still there when the second begins. Modules created after the second login
// would have nothing old to carry over and the test would prove little.
class SecondLogin : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since creating the modules and the call on md rely on it.
        // The session is handed out last, once all five modules exist.
        InProcessServerFixture::SetUp();
        mdu.reset(CreateDataModule<TMDU>(nullptr));
        mdg.reset(CreateDataModule<TMDG>(nullptr));
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        mds.reset(CreateDataModule<TMDS>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        // The modules go in the reverse order of their creation and before the base tear-down.
        // Left to their destructors they would outlive it, because gtest runs TearDown() before it
        // destroys the fixture's members.
        mds.reset();
        mdo.reset();
        mdl.reset();
        mdg.reset();
        mdu.reset();
        InProcessServerFixture::TearDown();
    }

    // Logs out, loses the connection as a dead server would, and logs in again.
    void loginAgain()
    {
        // Logout() comes before Close(), so it still has its connection to use. Nothing here opens
        // the connection again: CallLogin() has to bring it back by itself.
        md->Logout();
        md->SharedConnectionParent()->Close();
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        const Variant session = md->CallLogin(u"admin"_qs, AdminPassword, info);
        // Compared while UserSession() still holds the first SID, which the next line overwrites.
        // If both were equal, the second pass would run under the old session and show nothing.
        ASSERT_NE(session[0].toString(), UserSession().SID);
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
        // The modules are told again after UserSession() has taken the new SID and user; until
        // then they were last set up for the first session.
        md->SetSessionOnModules();
    }

    // Pairs a call with the name printed when it fails, since a failed comparison of texts would
    // not tell which wrapper was at fault.
    struct Wrapper
    {
        const char* name;
        std::function<void()> call;
    };

    // Every wrapper, with arguments the server answers or refuses on their
    // merits; only a session or connection failure means it missed the server.
    QList<Wrapper> wrappers()
    {
        const int set = scalar(u"SELECT MIN(CONJ_ID) FROM CONJUNTOS"_qs).toInt();
        const int document = scalar(u"SELECT MIN(DOC_FILE_ID) FROM BZO_DOC_FILES"_qs).toInt();
        const TDateTime day = TDateTime::encodeDate(2026, 3, 2);
        // The list is run twice, so its calls must bear repeating. What CreateCbteLiqFiltro
        // returns goes straight to DeleteCbteLiqFiltro, and OpenSucursal is followed by
        // CloseSucursal. ChangeUsrPsw gives a wrong current password and ResetUsrPsw the user -1,
        // because loginAgain() still needs the admin password to be the one it was.
        return {
            {"TMDU.GetFrmID", [&] { mdu->GetFrmID(u"TwndMainForm"_qs); }},
            {"TMDU.CanUsrViewTab", [&] { mdu->CanUsrViewTab(u"TwndMainForm"_qs, u"tsGeneral"_qs); }},
            {"TMDU.GetParamValue", [&] { mdu->GetParamValue(u"MonedaBase"_qs); }},
            {"TMDU.ChangeUsrPsw", [&] { mdu->ChangeUsrPsw(u"no es la clave"_qs, u"Otra clave de prueba 2"_qs); }},
            {"TMDU.ResetUsrPsw", [&] { mdu->ResetUsrPsw(-1, u"Otra clave de prueba 2"_qs); }},
            {"TMDU.GetUsrGrupos", [&] { TGroupSet groups; mdu->GetUsrGrupos(UserSession().UsrID, groups); }},
            {"TMDG.GetNextConvNro", [&] { mdg->GetNextConvNro(); }},
            {"TMDG.GetNextNroChequera", [&] { mdg->GetNextNroChequera(); }},
            {"TMDG.GetAlertaDet", [&] { mdg->GetAlertaDet(-1); }},
            {"TMDG.GetConjuntoElementos", [&] { mdg->GetConjuntoElementos(set); }},
            {"TMDG.AddConjuntoElementos", [&] { mdg->AddConjuntoElementos(set, {}); }},
            {"TMDG.DeleteConjuntoElementos", [&] { mdg->DeleteConjuntoElementos(set, {}); }},
            {"TMDG.HasConjuntoElementos", [&] { mdg->HasConjuntoElementos(set); }},
            {"TMDG.GetConjuntoSqlDefault", [&] { mdg->GetConjuntoSqlDefault(u"LOCALIDADES"_qs); }},
            {"TMDG.GetNextNroGtia", [&] { mdg->GetNextNroGtia(); }},
            {"TMDG.CheckInmuebleUnidadDisp", [&] { mdg->CheckInmuebleUnidadDisp(1, 1, day, day); }},
            {"TMDG.IsConvCodigoUsado", [&] { mdg->IsConvCodigoUsado(1, 1); }},
            {"TMDG.IsPlanUsado", [&] { mdg->IsPlanUsado(1); }},
            {"TMDG.IsConvCategUsada", [&] { mdg->IsConvCategUsada(1, 1); }},
            {"TMDG.CompressBzoDoc", [&] { mdg->CompressBzoDoc(document); }},
            {"TMDG.DeleteBzoDocFile", [&] { mdg->DeleteBzoDocFile(-1); }},
            {"TMDG.GetNextNroSuc", [&] { mdg->GetNextNroSuc(); }},
            {"TMDG.GetUsrSucID", [&] { mdg->GetUsrSucID(UserSession().UsrID); }},
            {"TMDG.CreateCbteLiqFiltro", [&] { mdg->DeleteCbteLiqFiltro(mdg->CreateCbteLiqFiltro({1, 2}, u"1"_qs)); }},
            {"TMDO.GetBzoPropValue", [&] { mdo->GetBzoPropValue(6, 18, 1, true); }},
            {"TMDO.GetBzoPropValues", [&] { TCbtePropRecord properties(*mdo, 1); }},
            {"TMDO.CheckValCode", [&] { mdo->CheckValCode(1, 33); }},
            {"TMDO.CheckValCodeEdit", [&] { mdo->CheckValCodeEdit(1, 43); }},
            {"TMDO.GetConvGrillaID", [&] { mdo->GetConvGrillaID(1); }},
            {"TMDO.OpenSucursal", [&] { mdo->OpenSucursal(1); mdo->CloseSucursal(); }},
            {"TMDS.GetSqlAsInteger", [&] { mds->GetSqlAsInteger(u"SELECT COUNT(*) FROM MONEDAS"_qs, -999); }},
            {"TMDS.GetSqlAsCurrency", [&] { mds->GetSqlAsCurrency(u"SELECT 1.5"_qs, -999); }},
            {"TMDS.GetCountPerRelByRangoEdad", [&] { mds->GetCountPerRelByRangoEdad(1, 0, 99, day, -1); }},
            {"TMDS.GetRetEscalaData", [&] { mds->GetRetEscalaData(1, day, Currency::fromInt(1000)); }},
            {"TMDS.GetRetAntPeriodo", [&] { mds->GetRetAntPeriodo(2, 1, 1, day, day); }},
            {"TMDS.GetRetPagosPeriodo", [&] { mds->GetRetPagosPeriodo(2, 1, 1, day, day); }},
            {"TMDS.GetLineaArtFuncion", [&] { mds->GetLineaArtFuncion(1, 1); }},
            {"TMDS.LoadExtFunction", [&] { mds->LoadExtFunction(1); }},
            {"TMDL.tbMonedas", [&] { mdl->GetMonedaName(1); }},
        };
    }

    // The failure of a call that never reached the server's module, empty
    // when it did (answered or refused on its merits).
    static QString missedServer(const std::function<void()>& call)
    {
        // A connection error counts whatever its text says, so its handler stands first. Other
        // exceptions count only when their text has "sesión" in it, in upper or lower case; a new
        // server message with that word would therefore be taken for a miss.
        try {
            call();
        } catch (const EConnectionError& error) {
            return error.message();
        } catch (const Exception& error) {
            if (error.message().contains(u"sesión"_qs, Qt::CaseInsensitive))
                return error.message();
        }
        // Reached both when the call returned and when it was refused for another reason, whose
        // exception is swallowed here on purpose.
        return QString();
    }

    std::unique_ptr<TMDU> mdu;
    std::unique_ptr<TMDG> mdg;
    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<TMDS> mds;
};

// Runs the whole list under each session and ends with a counter-check under the session that is
// over.
TEST_F(SecondLogin, EveryWrapperReachesTheServerUnderTheNewSession)
{
    // The first session fills whatever a module keeps.
    for (const Wrapper& wrapper : wrappers())
        EXPECT_EQ(missedServer(wrapper.call), QString()) << wrapper.name;
    // Copied now, because loginAgain() replaces the SID in UserSession().
    const QString firstSession = UserSession().SID;
    loginAgain();
    for (const Wrapper& wrapper : wrappers())
        EXPECT_EQ(missedServer(wrapper.call), QString()) << wrapper.name;
    // The first session is over: a call still under it would have failed.
    VariantArray stale{firstSession, 1};
    // Calls the module by number with the old SID as first argument, going round the TMDG
    // wrappers. The non-empty result shows that missedServer() does notice a dead session, without
    // which the empty texts above would mean nothing.
    EXPECT_NE(missedServer([&] { md->GetChildServer(ChildModuleProperty(u"rdmMDG"_qs)).Call(18, stale); }), QString());
}

} // namespace SecondLoginTest

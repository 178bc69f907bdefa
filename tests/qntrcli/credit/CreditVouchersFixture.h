#pragma once

#include "qntrcli/services/ClientNeighboursFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDQ.h"

#include <memory>

// A loan voucher being entered: MDC's empty voucher with one header row,
// its concept lines nested under it; the plan module created too. The demo's
// personal loan line 2 has capital, a service rate taxed 21 %, life insurance
// (360.00) charged in the instalments, granting expenses (600.00) financed
// and membership dues (0) written in every instalment.
class CreditVouchersFixture : public ClientNeighboursFixture
{
protected:
    static constexpr int LoanLine = 2;

    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
        TFBClientDataSet& cbte = *mdc->tbCbte;
        cbte.Close();
        cbte.Params().ParamByName(u"CBTE_ID"_qs).SetAsInteger(-1);
        cbte.Open();
        cbte.Append();
        cbte.FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(33);
        cbte.FieldByName(u"CBTE_EST_ID"_qs)->SetAsInteger(1);
        cbte.FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(TDateTime::encodeDate(2025, 3, 10));
        cbte.FieldByName(u"FEC_VENC"_qs)->SetAsDateTime(TDateTime::encodeDate(2025, 4, 10));
        cbte.FieldByName(u"LN_CRED_ID"_qs)->SetAsInteger(LoanLine);
        cbte.FieldByName(u"COND_VTA_ID"_qs)->SetAsInteger(2);
        cbte.FieldByName(u"ID"_qs)->SetAsInteger(scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt());
        cbte.Post();
        cbte.Edit();
    }

    void TearDown() override
    {
        mdc->tbCbte->Close();
        mdc->tbCbteAux->Close();
        mdc->tbAyudasDet->Close();
        mdq.reset();
        ClientNeighboursFixture::TearDown();
    }

    int article(const QString& code) const
    {
        return scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code}).toInt();
    }

    // A line concept of line 2 with its own formula amount.
    int addConcept(const QString& code, int articleClass, int action, const QVariant& relation = QVariant(),
                   const QVariant& definition = QVariant(), const QString& formulaAmount = QString())
    {
        exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
             "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) SELECT ?, ?, "
             "ART_GRP_ID, ?, ART_CATEG_ID, ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, 0, 0, AFIP_ART_TIPO_ID, "
             "FEC_ALTA FROM ARTICULOS WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
             {code, u"Concepto "_qs + code, articleClass});
        const int id = article(code);
        QVariant function;
        if (!formulaAmount.isEmpty()) {
            exec(u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED) VALUES (?, ?, 1, 'S')"_qs,
                 {u"var\n  Importe: Currency;\nbegin\n  Importe := %1;\nend."_qs.arg(formulaAmount), code});
            function = scalar(u"SELECT MAX(EXT_FUNC_ID) FROM EXT_FUNCTIONS"_qs);
        }
        exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, CBTEDEF_ID, CBTEREL_CLASIF_ID, REQUERIDO, "
             "ENABLED, NRO_ORDEN, EXT_FUNC_ID) VALUES (?, ?, ?, ?, ?, 'S', 'S', 10, ?)"_qs,
             {LoanLine, id, action, definition, relation, function});
        return id;
    }

    void taxWith(int articleId, const QString& name, const QString& rate) const
    {
        exec(u"INSERT INTO IMPUESTOS (IMPUESTO, IMPTOCLASIF_ID, ALICUOTA, MONTO_IMPTO) SELECT ?, MIN(IMPTOCLASIF_ID), "
             "?, 0 FROM IMPUESTOS"_qs,
             {name, rate});
        exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) SELECT ?, MAX(IMPTO_ID), 1 FROM IMPUESTOS"_qs,
             {articleId});
    }

    bool locate(int articleId) { return mdc->tbCbteDet->Locate(u"ART_ID"_qs, Variant(articleId)); }
    Currency lineAmount(int articleId, const char16_t* name)
    {
        EXPECT_TRUE(locate(articleId)) << articleId;
        return mdc->tbCbteDet->FieldByName(QString::fromUtf16(name))->AsCurrency();
    }
    QString lineText(int articleId, const char16_t* name)
    {
        EXPECT_TRUE(locate(articleId)) << articleId;
        return mdc->tbCbteDet->FieldByName(QString::fromUtf16(name))->AsString();
    }

    static Currency amount(const char16_t* text) { return Currency::parse(text); }

    std::unique_ptr<TMDQ> mdq;
};

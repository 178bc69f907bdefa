#pragma once

#include "AnnulmentFixture.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uCliCbteViews.h"
#include "qntrcli/vouchers/uCliCreditViews.h"
#include "qntrcli/vouchers/uEmpCbteViews.h"
#include "qntrcli/vouchers/uCliCbteLiqView.h"
#include "qntrcli/vouchers/uProvCbteViews.h"
#include "qntrcli/vouchers/uBcoCbteViews.h"
#include "qntrcli/vouchers/uEmpCbteLiqViews.h"
#include "vcl/PageControl.h"

#include <QTabBar>
#include <QTest>

#include <functional>

// Client vouchers of March 2026 opened through the viewer dispatch, with
// the definitions of the kinds the demo has none of.
class ClientViewerFixture : public AnnulmentFixture
{
protected:
    void SetUp() override
    {
        AnnulmentFixture::SetUp();
        if (HasFatalFailure())
            return;
        mda.reset(CreateDataModule<TMDA>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        RegisterCliCbteViews();
        RegisterCliCreditViews();
        RegisterEmpCbteViews();
        RegisterCliCbteLiqView();
        RegisterProvCbteViews();
        RegisterBcoCbteViews();
        RegisterEmpCbteLiqViews();
    }
    void TearDown() override
    {
        // The dispatch is the process's: later suites find it as it was.
        for (const QString& viewer : CbteViewClasses())
            UnregisterCbteView(viewer);
        mdr.reset();
        mda.reset();
        AnnulmentFixture::TearDown();
    }

    // The definition of that key as business object, type and class 1.
    void definition(int id, int bzo, int type)
    {
        exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) SELECT ?, ?, 1 "
             "WHERE NOT EXISTS (SELECT 1 FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?)"_qs,
             {type, u"Tipo %1"_qs.arg(type), type});
        exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) SELECT ?, ?, ?, 1, ? "
             "WHERE NOT EXISTS (SELECT 1 FROM CBTE_DEF WHERE CBTEDEF_ID = ?)"_qs,
             {id, bzo, type, u"Def %1"_qs.arg(id), id});
        exec(u"UPDATE CBTE_DEF SET BZO_ID = ?, CBTETIPO_ID = ? WHERE CBTEDEF_ID = ?"_qs, {bzo, type, id});
    }

    // A line of the voucher on the demo's first article.
    void line(int cbteId, const QString& description, double amount)
    {
        exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, ART_CLASIF_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, SALDO) "
             "SELECT ?, ART_ID, ART_CLASIF_ID, COD_ART, ?, 1, ?, 0 FROM ARTICULOS "
             "WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
             {cbteId, description, amount});
    }

    void imputation(int owner, int cancelled, int applying, double amount)
    {
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
             "VALUES (?, ?, ?, ?, 1, ?, '2026-03-11')"_qs,
             {owner, cancelled, applying, amount, client});
    }

    // Opens the voucher through the dispatch, lets look() read the viewer,
    // and closes it with Esc; answers the class that opened.
    QString view(int cbteId, const std::function<void(TdlgCustomCbteView&)>& look = {})
    {
        const auto kind = [&](const char* column) {
            return scalar(u"SELECT d.%1 FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                          "WHERE c.CBTE_ID = ?"_qs.arg(QLatin1String(column)),
                          {cbteId})
                .toInt();
        };
        QString opened;
        DriveModal([&] { ShowCbte(cbteId, kind("BZO_ID"), kind("CBTETIPO_ID"), kind("CBTEDEF_ID")); },
                   [](QWidget* w) { return qobject_cast<TdlgCustomCbteView*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& viewer = *qobject_cast<TdlgCustomCbteView*>(w);
                       opened = QString::fromLatin1(viewer.metaObject()->className());
                       if (look)
                           look(viewer);
                       QTest::keyClick(&viewer, Qt::Key_Escape);
                   });
        return opened;
    }

    // Loads rows into a list as its server would send them: a packet of the
    // list's own data fields, each row filled by fill(row, index).
    static void loadPacket(TClientDataSet& list, int rows, const std::function<void(TClientDataSet&, int)>& fill)
    {
        TClientDataSet packet;
        for (int index = 0; index < list.FieldCount(); ++index) {
            const TField* field = list.Fields(index);
            if (field->FieldKind() == fkData)
                packet.AddField(field->FieldName(), field->DataType(), field->Size());
        }
        packet.CreateDataSet();
        for (int row = 0; row < rows; ++row) {
            packet.Append();
            fill(packet, row);
            packet.Post();
        }
        packet.MergeChangeLog();
        list.SetData(packet.Data());
    }

    template <class Viewer> static Viewer& as(TdlgCustomCbteView& viewer) { return *qobject_cast<Viewer*>(&viewer); }

    static QStringList visiblePages(TPageControl* pages)
    {
        QStringList captions;
        for (TTabSheet* page : pages->Pages())
            if (page->TabVisible())
                captions.append(page->Caption());
        return captions;
    }

    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDR> mdr;
};

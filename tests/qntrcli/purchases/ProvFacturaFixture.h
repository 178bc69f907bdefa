#pragma once

#include "qntrcli/purchases/uProvFactura.h"
#include "qntrcli/vouchers/RecordingServer.h"
#include "qntrcli/vouchers/VoucherEngineFixture.h"
#include "vcl/WidgetTestSupport.h"

#include "common/Exceptions.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/persons/uLocalidades.h"
#include "qntrcli/purchases/uProvCbteDetNew.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/stock/uFrameDeposito.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScopeGuard>

#include <functional>

// A provider voucher dialog as the menu opens it, shown without its own
// modal loop so that the dialogs it opens can be driven.
template <class Dialog>
class OpenProvCbte : public Dialog
{
public:
    using Dialog::Dialog;

    void open(int prcID)
    {
        this->SetParams(Variant::arrayOf({int(dmInsert), 1, prcID}));
        this->InitForm();
        this->BeforeShow();
        this->show();
    }
    // OK as the modal loop would end it.
    void ok()
    {
        this->acOk()->Execute();
        if (this->ModalResult() == mrOk)
            this->done(mrOk);
    }
    void finish()
    {
        this->hide();
        this->AfterShow();
    }
    using Dialog::PostData;
};
using OpenProvFactura = OpenProvCbte<TdlgProvFactura>;

// The provider vouchers of the demo on the in-process server: providers 1
// (registered VAT payer, a previous invoice 0003-00001234-A with its CAI),
// 2 (small taxpayer, yerba), 3 (exempt, serial tablets) and 4 (not
// responsible for VAT). The computer's deposits come from a recorder.
class ProvFacturaFixture : public VoucherEngineFixture
{
protected:
    static constexpr int Mate = 1;
    static constexpr int Yerba = 4;
    static constexpr int Tableta = 6;
    static constexpr int DepositoCentral = 1;
    static constexpr int Distribuidora = 1;

    // Whole lines the voucher's grid shows on a 1366x768 screen below the title bar.
    static int lineRowsInSight(TdlgProvFactura& shown)
    {
        shown.resize(1366, 748);
        QApplication::processEvents();
        return shown.tvCbteDet->viewport()->height() / shown.tvCbteDet->verticalHeader()->defaultSectionSize();
    }

    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        if (HasFatalFailure())
            return;
        // These are the windows' tests, not their entries': the accounting
        // module is not made here, and the demo's first half is closed.
        exec(u"UPDATE BZO_PROP_DEF SET VALOR = 'N' WHERE BZO_ID = 6 AND ID IN (116, 134, 8201) AND BZOPROP_ID IN "
             "(SELECT BZOPROP_ID FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = 'GEN_ASI_ONLINE')"_qs);
        mda.reset(CreateDataModule<TMDA>(nullptr));
        mdp.reset(CreateDataModule<TMDP>(nullptr));
        mdu.reset(CreateDataModule<TMDU>(nullptr));
        md->SetSessionOnModules();
        RegisterTreasuryServices();
        RegisterArticleFrameServices();
        RegisterStockServices();
        RegisterLocalityServices();
        lists = std::make_unique<RecordingServer>(&mdl->shcMDL());
        lists->Packets = [](const QString& provider, const Variant&) -> Variant {
            if (provider == u"prPcUsrDepositos")
                return PacketOf({{u"PC_USR_DEP_ID"_qs, ftInteger}, {u"DEP_ID"_qs, ftInteger},
                                 {u"DEP_DSCR"_qs, ftString}, {u"DEFECTO"_qs, ftString}},
                                {{1, DepositoCentral, u"Depósito Central"_qs, u"S"_qs}});
            return Variant();
        };
        mdl->List(u"tbPcUsrDepositos"_qs)->SetRemoteServer(lists.get());
        const auto provider = [this](const char* code) {
            return scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE COD_PROV = ?"_qs, {QString::fromLatin1(code)}).toInt();
        };
        donTito = provider("2");
        cooperativa = provider("3");
        serviciosVarios = provider("4");
        dialog = CreateUnownedForm<OpenProvFactura>();
    }
    void TearDown() override
    {
        dialog.reset();
        mdu.reset();
        mdp.reset();
        mda.reset();
        VoucherEngineFixture::TearDown();
    }

    void run(int prcID, const std::function<void(OpenProvFactura&)>& act)
    {
        dialog->open(prcID);
        act(*dialog);
        dialog->finish();
    }

    // A line of the article through the line dialog; at the net price given
    // when there is one, else at the provider's purchase price.
    void addLine(TdlgProvFactura& shown, int artID, const char* neto = nullptr, double cant = 1)
    {
        shown.UpdateActions();
        DriveModal([&] { shown.acInsert->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgProvCbteDetNew*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgProvCbteDetNew*>(window);
                       line.frmArticulo().SetArtID(artID);
                       TField* quantity = MDC().tbCbteDet->FieldByName(u"CANT"_qs);
                       if (cant != 1) {
                           quantity->SetAsFloat(cant);
                           line.edCantExit();
                       }
                       if (neto) {
                           MDC().tbCbteDet->FieldByName(u"PR_NETO"_qs)->SetAsCurrency(money(neto));
                           line.edPrNetoExit();
                       }
                       line.acOk()->Execute();
                       if (line.isVisible()) {
                           ADD_FAILURE() << "the line was refused: "
                                         << (boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text).toStdString();
                           line.acCancel()->Execute();
                       }
                   });
    }

    // The global discounts, as their dialog leaves them, in their order.
    static void globalDiscounts(TdlgProvFactura& shown, std::initializer_list<const char*> percents)
    {
        TClientDataSet& rows = *MDC().tbCbteDtoRgo;
        int clasif = 2;
        for (const char* porc : percents) {
            rows.Append();
            rows.FieldByName(u"DTO_RGO_CLASIF_ID"_qs)->SetAsInteger(clasif);
            rows.FieldByName(u"PORC"_qs)->SetAsCurrency(money(porc));
            rows.Post();
            clasif = 1;
        }
        shown.DtoRgoChanged();
    }

    // A perception (row 1) or global tax (100 on) typed on the footer.
    static void typedRow(TdlgProvFactura& shown, int order, int imptoID, const char* amount)
    {
        TClientDataSet& footer = *MDC().tbCbtePie;
        footer.Append();
        footer.FieldByName(u"NRO_ORDEN"_qs)->SetAsInteger(order);
        footer.FieldByName(u"BZO_ID"_qs)->SetAsInteger(17);
        footer.FieldByName(u"ID"_qs)->SetAsInteger(imptoID);
        footer.FieldByName(u"TEXTO"_qs)->SetAsString(u"Tipeado"_qs);
        footer.FieldByName(u"MONTO_IMPTO"_qs)->SetAsCurrency(money(amount));
        footer.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency());
        footer.FieldByName(u"DEL"_qs)->SetAsString(u"S"_qs);
        footer.Post();
        shown.Pie().RecalcTotales();
    }

    // OK on the voucher; the text of the refusal or of the last box shown, empty when none.
    template <class Dialog>
    QString pressOk(OpenProvCbte<Dialog>& shown)
    {
        const qsizetype before = boxes.boxes.size();
        try {
            shown.ok();
        } catch (const Exception& error) {
            return error.message();
        }
        return boxes.boxes.size() > before ? boxes.boxes.last().text : QString();
    }

    // The headers of a grid's columns in sight, in their order.
    static QStringList visibleHeaders(const GridTableView& grid)
    {
        QStringList headers;
        for (int column = 0; column < grid.model()->columnCount(); ++column)
            if (!grid.isColumnHidden(column))
                headers << grid.model()->headerData(column, Qt::Horizontal).toString();
        return headers;
    }

    // Every data row of the grid shows the field's whole text, bold rows too.
    static void expectWholeTexts(const GridTableView& grid, const char* fieldName)
    {
        QApplication::processEvents();
        const int column = grid.ColumnByFieldName(QString::fromLatin1(fieldName));
        ASSERT_GE(column, 0);
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            if (grid.DataController()->PositionOfRow(row) < 0)
                continue;
            const QModelIndex cell = grid.model()->index(row, column);
            const QVariant font = cell.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : grid.font());
            const QString text = cell.data().toString();
            EXPECT_GT(grid.columnWidth(column), metrics.horizontalAdvance(text)) << text.toStdString();
        }
        // The other columns share the rest: the imputed amount stays in sight.
        for (int other = 0; other < grid.model()->columnCount(); ++other)
            if (!grid.isColumnHidden(other)) {
                EXPECT_LE(grid.columnViewportPosition(other) + grid.columnWidth(other), grid.viewport()->width())
                    << grid.model()->headerData(other, Qt::Horizontal).toString().toStdString();
            }
    }

    static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
    static TField* field(TClientDataSet* dataSet, const char* name)
    {
        return dataSet->FieldByName(QString::fromLatin1(name));
    }
    // "NRO_ORDEN:BASE/MONTO/IMPORTE" of every footer row, DEL "S" ones marked.
    static QStringList footerRows()
    {
        QStringList rows;
        TClientDataSet copy;
        copy.CloneCursor(MDC().tbCbtePie, true);
        copy.SetFiltered(false);
        for (copy.First(); !copy.Eof(); copy.Next())
            rows.append(QStringLiteral("%1%2:%3/%4/%5")
                            .arg(copy.FieldByName(u"DEL"_qs)->AsString() == u"S" ? u"*"_qs : QString())
                            .arg(copy.FieldByName(u"NRO_ORDEN"_qs)->AsInteger())
                            .arg(copy.FieldByName(u"BASE_IMPONIBLE"_qs)->AsCurrency().toString(),
                                 copy.FieldByName(u"MONTO_IMPTO"_qs)->AsCurrency().toString(),
                                 copy.FieldByName(u"IMPORTE"_qs)->AsCurrency().toString()));
        rows.sort();
        return rows;
    }
    static Currency importe() { return MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(); }

    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDP> mdp;
    std::unique_ptr<TMDU> mdu;
    std::unique_ptr<RecordingServer> lists;
    RecordingMessageBoxes boxes;
    TFormPtr<OpenProvFactura> dialog;
    int donTito = 0;         // small taxpayer
    int cooperativa = 0;     // exempt
    int serviciosVarios = 0; // not responsible for VAT
};

#pragma once

#include "LiquidationFixture.h"

#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/services/uArchPreview.h"
#include "qntrcli/services/uCliCbteLiqEdit.h"
#include "qntrcli/services/uCliCbteLiqEditBase.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/WidgetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

// A saved edit dialog shown without its own modal loop, as the browser opens it.
template <class Dialog>
class OpenLiqEdit : public Dialog
{
public:
    using Dialog::Dialog;

    void open(int liquidation)
    {
        this->SetParams(Variant::arrayOf({int(dmEdit), 1, liquidation}));
        this->InitForm();
        this->BeforeShow();
        this->show();
        this->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this, WidgetTestSupport::SafetyLimitMs))
            << "the dialog did not become active";
        opened = true;
    }
    void ok()
    {
        this->acOk()->Execute();
        if (this->ModalResult() == mrOk)
            this->done(mrOk);
    }
    void finish()
    {
        if (!opened)
            return;
        opened = false;
        this->hide();
        this->AfterShow();
    }
    bool opened = false;
};

// A saved liquidation of the demo's agreement asking its members for their
// fees of June to August (5,000 each), edited member by member.
class LiqEditFixture : public LiquidationFixture
{
public:
    using OpenEdit = OpenLiqEdit<TdlgCliCbteLiqEdit>;
    using OpenEditBase = OpenLiqEdit<TdlgCliCbteLiqEditBase>;
protected:
    void TearDown() override
    {
        if (edit)
            edit->finish();
        edit.reset();
        if (editBase)
            editBase->finish();
        editBase.reset();
        ParamSys().ApiPagoDigitalID = -1;
        LiquidationFixture::TearDown();
    }

    // The agreement as a party that returns files and may close partially.
    void withoutDigitalPayment(const char* partialClose = "N")
    {
        exec(u"UPDATE CONVENIOS SET PAGO_DIGITAL = 'N', CIERRE_PARC_ENABLED = ? WHERE CONV_ID = ?"_qs,
             {QString::fromLatin1(partialClose), agreement});
    }

    void openEdit(int liquidation)
    {
        edit = CreateUnownedForm<OpenEdit>();
        edit->open(liquidation);
    }

    void toMember(const char* code)
    {
        ASSERT_TRUE(edit->tbCbteLiqEdit->Locate(u"COD_BZO"_qs, QString::fromLatin1(code)));
    }

    // The member's voucher rows' imputations, in due order.
    QList<Currency> imputations(const char* code)
    {
        QList<Currency> amounts;
        TClientDataSet clone;
        clone.CloneCursor(MDC().tbCbteLiquidacion, true);
        clone.AddIndex(u"Due"_qs, u"FEC_VENC"_qs);
        clone.SetIndexName(u"Due"_qs);
        const int id = member(code);
        for (clone.First(); !clone.Eof(); clone.Next())
            if (clone.FieldByName(u"ID"_qs)->AsInteger() == id)
                amounts.append(clone.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency());
        return amounts;
    }

    Currency memberAmount(const char* field) { return edit->tbCbteLiqEdit->FieldByName(QLatin1String(field))->AsCurrency(); }

    void type(const char* field, int amount)
    {
        edit->tbCbteLiqEdit->Edit();
        edit->tbCbteLiqEdit->FieldByName(QLatin1String(field))->SetAsCurrency(Currency::fromInt(amount));
        edit->tbCbteLiqEdit->Post();
    }

    void key(Qt::Key pressed)
    {
        QKeyEvent event(QEvent::KeyPress, pressed, Qt::NoModifier);
        QApplication::sendEvent(edit->tvCbtes, &event);
    }

    // A row of the member's first fee saved with an imputation (and applied part).
    void saveFirstFee(int liquidation, const char* code, int saved, int applied = 0)
    {
        exec(u"UPDATE CBTE_LIQ SET MONTO_IMPUT = ?, IMPUT_GUARDADA = ?, MONTO_APLIC = ? WHERE CBTE_LIQ_ID = "
             "(SELECT MIN(L.CBTE_LIQ_ID) FROM CBTE_LIQ L JOIN CBTES C ON C.CBTE_ID = L.CBTE_CANCEL_ID "
             "JOIN CLIENTES K ON K.CLI_ID = C.ID WHERE L.CBTE_ID = ? AND K.COD_CLI = ?)"_qs,
             {saved, saved, applied, liquidation, QString::fromLatin1(code)});
    }

    static Currency money(int amount) { return Currency::fromInt(amount); }

    // An input format of the agreement: one delimited section whose key
    // is SearchField (and Field2 after it when given), then the amount with
    // two decimals after a comma, then the code, "OK" accepted.
    int inputFormat(const QString& SearchField, const QString& Field2 = QString())
    {
        const int archivo = scalar(u"SELECT COALESCE(MAX(ARCH_ID), 0) + 1 FROM ARCHIVOS"_qs).toInt();
        exec(u"INSERT INTO ARCHIVOS (ARCH_ID, ARCH_DSCR, ARCH_TIPO_ID) SELECT ?, 'Pagos del convenio', ARCH_TIPO_ID "
             "FROM ARCH_TIPO WHERE COD_TIPO = 'txt'"_qs,
             {archivo});
        const bool pair = !Field2.isEmpty();
        exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN, DELIMITADOR, SEARCH_FIELD, SEARCH_FIELD_POS, "
             "SEARCH_FIELD_2, SEARCH_FIELD_2_POS, MONTO_IMPUT_POS, MONTO_IMPUT_DEC, MONTO_IMPUT_DEC_SEP, COD_ACEPTADO, "
             "COD_ACEPTADO_POS) VALUES (?, 'Pagos', 1, ';', ?, '1', ?, ?, ?, 2, ',', 'OK', ?)"_qs,
             {archivo, SearchField, pair ? QVariant(Field2) : QVariant(), pair ? QVariant(u"2"_qs) : QVariant(),
              pair ? u"3"_qs : u"2"_qs, pair ? u"4"_qs : u"3"_qs});
        exec(u"INSERT INTO CONV_ARCH (CONV_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, 1, 'pagos.txt')"_qs,
             {agreement, archivo});
        return archivo;
    }

    // A draft liquidation of the agreement asking for every voucher owed to it.
    int liquidateAgreement()
    {
        const int id = insertLiquidation({});
        exec(u"INSERT INTO CBTE_LIQ (CBTE_ID, CBTE_CANCEL_ID, SALDO_CBTE, IMPORTE) SELECT ?, CBTE_ID, SALDO, SALDO "
             "FROM CBTES WHERE CONV_CLI_ID = ? AND CBTE_ID <> ?"_qs,
             {id, agreement, id});
        return id;
    }

    QString writeFile(const QByteArray& Lines)
    {
        const QString path = files.filePath(u"pagos%1.txt"_qs.arg(++written));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Lines);
        return path;
    }

    // Runs Import through its preview, which Drive looks at and accepts
    // (true) or cancels.
    void throughPreview(const std::function<void()>& Import, const std::function<bool(TdlgArchPreview&)>& Drive)
    {
        driveModal<TdlgArchPreview>(Import, [&](TdlgArchPreview& preview) {
            const bool accept = Drive(preview);
            preview.UpdateActions();
            (accept ? preview.acOk() : preview.acCancel())->trigger();
        });
    }

    static TMDS& MDS() { return RequireModule<TMDS>(); }

    TFormPtr<OpenEdit> edit;
    TFormPtr<OpenEditBase> editBase;
    QTemporaryDir files;
    int written = 0;
};


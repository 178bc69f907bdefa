#pragma once

#include "AidDialogFixture.h"
#include "qntrcli/credit/uCliCbteAyudaEcon.h"
#include "qntrcli/persons/uFrameCliente.h"

#include <QTest>

#include <functional>
#include <memory>

// The economic aid of process 5 on the demo: member A000002, line 2 with its
// rate in force. The dialog is shown without its own modal loop, as the menu
// opens it.
class AyudaEconFixture : public AidDialogFixture
{
public:
    class OpenAyuda : public OpenAid<TdlgCliCbteAyudaEcon>
    {
    public:
        using OpenAid<TdlgCliCbteAyudaEcon>::OpenAid;

        void open(int solicID = -1) { OpenAid::open(5, solicID > 0 ? Variant(solicID) : Variant()); }
    };

    static constexpr int Line = 2;

protected:
    void SetUp() override
    {
        AidDialogFixture::SetUp();
        if (HasFatalFailure())
            return;
        dialog = CreateUnownedForm<OpenAyuda>();
    }

    void TearDown() override
    {
        dialog.reset();
        AidDialogFixture::TearDown();
    }

public:
    // Picks the member, the line and types capital and instalments as the
    // clerk does; Enter in the instalments computes.
    void fill(const QString& capital, const QString& cuotas, int line = Line)
    {
        OpenAyuda& shown = *dialog;
        shown.frmCliente->SetCliID(member);
        pick(shown.cbLineas, line);
        typeInto(shown.edImporte, capital);
        QTest::keyClick(shown.edImporte, Qt::Key_Tab);
        typeInto(shown.edCuotas, cuotas);
        QTest::keyClick(shown.edCuotas, Qt::Key_Return);
    }

    // OK; the refusal's text, or the last box shown, empty when none.
    QString pressOk() { return AidDialogFixture::pressOk(*dialog); }

    int savedAid() const { return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 33"_qs).toInt(); }

    TFormPtr<OpenAyuda> dialog;
};

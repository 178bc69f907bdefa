#pragma once

#include "qntrcli/vouchers/SmartSearchHostFixture.h"

#include "common/Exceptions.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "vcl/Actions.h"

#include <QString>

#include <functional>

// A voucher being entered, as a voucher dialog holds it for its line dialogs:
// the header with its lines, line taxes, stock movements and global
// discounts, priced by the real voucher module, and the article frame of the
// stock library.
class LineDialogHostFixture : public SmartSearchHostFixture
{
protected:
    static constexpr int GastosAdm = 3; // a concept
    static constexpr int Yerba = 4;     // 10.5 %

    void SetUp() override
    {
        SmartSearchHostFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterArticleFrameServices();
        mdc->CreateEmpty(*mdc->tbCbteDtoRgo);
        // The voucher dialog names its header in each new line.
        auto lineDefaults = mdc->tbCbteDet->OnNewRecord;
        mdc->tbCbteDet->OnNewRecord = [this, lineDefaults](TClientDataSet& line) {
            if (lineDefaults)
                lineDefaults(line);
            set(&line, "CBTE_ID", get(mdc->tbCbte, "CBTE_ID"));
        };
    }

    static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
    static Currency amount(TClientDataSet* dataSet, const char* name)
    {
        return dataSet->FieldByName(QString::fromLatin1(name))->AsCurrency();
    }

    // Runs the dialog's OK; the refusal's text (shown by the application's
    // handler), empty when it closed.
    template <class Dialog>
    QString pressOk(Dialog& dialog)
    {
        const qsizetype shown = quietBoxes.boxes.size();
        try {
            dialog.acOk()->Execute();
        } catch (const Exception& error) {
            return error.message();
        }
        return quietBoxes.boxes.size() > shown ? quietBoxes.boxes.last().text : QString();
    }

    // Runs show on a dialog of the class and lets drive act on it.
    template <class Dialog>
    static void drive(const std::function<void()>& show, const std::function<void(Dialog&)>& act)
    {
        DriveModal(show, [](QWidget* window) { return qobject_cast<Dialog*>(window) != nullptr; },
                   [&](QWidget* window) { act(*qobject_cast<Dialog*>(window)); });
    }

    // A line of the article already in the voucher, posted.
    void addLine(int artId, double cant, const char* price)
    {
        TClientDataSet& lines = *mdc->tbCbteDet;
        lines.Append();
        set(&lines, "ART_ID", artId);
        set(&lines, "COD_ART", QStringLiteral("ART-%1").arg(artId));
        set(&lines, "DESCRIPCION", u"Línea cargada"_qs);
        set(&lines, "ART_CLASIF_ID", 1);
        set(&lines, "CANT", cant);
        set(&lines, "PR_NETO", money(price));
        set(&lines, "DEP_ID", DepositoCentral);
        lines.Post();
    }
};
